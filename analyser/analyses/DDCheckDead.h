// dead-check: whether reachable dead states exist; optionally the dead
// states and a shortest trace to one of them, each written to a file
// (naming either file switches the check on).
#pragma once

#include "analyser/analyses/DDAnalysisOption.h"
#include "analyser/net/ptnet/Trans.h"
#include "analyser/options/BasicOption.h"
#include "analyser/witness/BasicEUWitnessGen.h"
#include "common/auxi/OutputFile.h"

namespace kelvor::analyses {

// Asks the net interface for the reachable dead states, prints whether there are some and, on
// request, writes the states and a trace from the initial marking to files. onCheck switches the
// analysis on when a file is named, and analyze reads the same two options to decide what to
// write. An empty dead set ends the run before either file is opened, so an existing file of that
// name is then left untouched.
template <class NetDD>
class DDCheckDead : public DDAnalysisOption<NetDD> {
 public:
  using DD = typename NetDD::DD;
  // States the state file shows at most.
  static constexpr uint32_t kPrintLimit = 500;

  DDCheckDead(const std::string& name, const std::string& deadStatesName, const std::string& deadTraceName)
      : DDAnalysisOption<NetDD>(name),
        deadStatesOpt(deadStatesName, "file to write dead states"),
        deadTraceOpt(deadTraceName, "file to write a trace to dead states") {
    // The base class registers and explains the options through these pointers into the object, in
    // the order they are pushed.
    this->depOptions.push_back(&deadStatesOpt);
    this->depOptions.push_back(&deadTraceOpt);
  }

  std::string getDesc() const override { return "check if the net has reachable dead states"; }
  bool onCheck(std::ostream&, std::vector<kelvor::options::Option*>&) override {
    // isSet is only ever raised here, so a switch given without any file keeps its effect.
    if (deadStatesOpt.hasValue() || deadTraceOpt.hasValue()) this->isSet = true;
    return true;
  }

  void analyze(const DD& initial, const DD& reachable, kelvor::dd_alg::ReachAlgo<NetDD>& algo,
               std::ostream& out) override {
    const DD dead = algo.getNetDD().getReachableDeadStates();
    if (empty(dead)) {
      out << "-> no reachable dead states\n\n";
      return;
    }
    out << "-> dead states are reachable\n\n";
    if (deadStatesOpt.hasValue()) {
      const std::string file = deadStatesOpt.getValue();
      vesk::aux::OutputFile f(file);
      // A failure here is only reported; the trace below is independent of this file and is still
      // attempted.
      if (!f.isOpen()) {
        out << "could not write dead states to the file: " << file << "\n";
      } else {
        // With 2000 dead states, for example, the file shows no more than 500 of them.
        printStates(dead, f.stream(), kPrintLimit);
        f.close();
      }
    }
    if (deadTraceOpt.hasValue()) {
      const std::string file = deadTraceOpt.getValue();
      vesk::aux::OutputFile f(file);
      if (!f.isOpen()) {
        out << "could not write a trace to dead states to the file: " << file << "\n";
        return;
      }
      // Built only once the file is open, so an unusable path does not cost a trace search. The
      // dead set is the target, and it is known to be non-empty at this point.
      kelvor::witness::BasicEUWitnessGen<NetDD, const kelvor::ptnet::Trans*> gen(algo, initial, reachable, dead);
      f.stream() << gen.getWitness();
      f.close();
    }
  }

 private:
  kelvor::options::BasicOption<std::string> deadStatesOpt;
  kelvor::options::BasicOption<std::string> deadTraceOpt;
};

}  // namespace kelvor::analyses

// The interval instance is compiled once, in the module.
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "common/idd/PrintStates.h"

namespace kelvor::analyses {
// Defined in IddAnalysisOptions.cc; units that use this instance link against that definition.
extern template class DDCheckDead<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}  // namespace kelvor::analyses
