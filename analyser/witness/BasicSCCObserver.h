// Observer that prints every piece of a decomposition with its size.
#pragma once

#include <ostream>

#include "analyser/witness/SCCObserver.h"
#include "common/auxi/Conversions.h"
#include "common/longint/LongInt.h"

namespace kelvor::witness {

// Writes a labelled line with sizes for each non-terminal, terminal and dead piece a decomposer
// reports, and only a dot for transient states. Every callback returns true, so this observer
// never withdraws, and while it listens BaseSCCDecomposer does not raise StopRecursion, even after
// the other observers have dropped out.
template <class NetDD>
class BasicSCCObserver : public SCCObserver<NetDD> {
 public:
  using DD = typename NetDD::DD;

  explicit BasicSCCObserver(std::ostream& out) : out(out) {}

  bool onSCCFound(const DD& scc, SCCDecomposer<NetDD>&) override {
    out << "\n-> Found SCC: ";
    sizes(scc);
    return true;
  }
  bool onTermSCCFound(const DD& scc, SCCDecomposer<NetDD>&) override {
    out << "\n-> Found terminal SCC: ";
    sizes(scc);
    return true;
  }
  bool onTrivialTermSCCsFound(const DD& states, SCCDecomposer<NetDD>&) override {
    out << "\n-> Found trivial terminal SCCs: ";
    sizes(states);
    return true;
  }
  // The decomposer's loop can report transient states in every round, so a piece gets a dot and no
  // count.
  bool onTrivialSCCsFound(const DD&, SCCDecomposer<NetDD>&) override {
    out << ".";
    return true;
  }

 private:
  // Completes the line its caller began. The node count appears twice, plain and through Sci.
  void sizes(const DD& s) {
    const auto n = getNodeNr(s);
    out << "#nodes " << n << " (" << vesk::aux::Sci(n, 1) << ") #states " << getStateNr(s) << "\n\n";
  }

  // Held by reference, so the stream must outlive the observer.
  std::ostream& out;
};

}  // namespace kelvor::witness

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "common/idd/Shape.h"
#include "common/idd/StateNr.h"

namespace kelvor::witness {
extern template class BasicSCCObserver<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}  // namespace kelvor::witness
