// The saturation choice with its two switches: whether to keep the driver's
// transition ordering instead of the saturation ordering, and whether to
// fire single steps (SingleFireSatReach) rather than to each transition's
// fixpoint (SatReach). The switches are registered with the choice,
// whichever algorithm is chosen, and rejected when another one is.
#pragma once

#include <ostream>

#include "analyser/dd_alg/ReachAlgoGen.h"
#include "analyser/dd_alg/SatReach.h"
#include "analyser/dd_alg/SingleFireSatReach.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"

namespace kelvor::dd_alg {

// Turns two switches into the two decisions a run asks of this choice: which transition ordering
// the net interface is built on, and which saturation class then works on it. NetInterfaces asks
// hasOwnTrOrdering first and calls calcTransOrdering only when that is true. getReachAlgorithm
// comes last, takes the finished interface and does not reorder it.
template <class NetDD>
class RAlgSat : public ReachAlgoGen<NetDD> {
 public:
  using typename ReachAlgoGen<NetDD>::PlaceOrdering;
  using typename ReachAlgoGen<NetDD>::TransOrdering;

  RAlgSat(const std::string& id, uint32_t defaultShowIt, const std::string& noOwnName, const std::string& noOwnHelp,
          bool noOwnDefault, const std::string& singleName, const std::string& singleHelp, bool singleDefault)
      : ReachAlgoGen<NetDD>(id, defaultShowIt),
        noOwnOpt(noOwnName, noOwnHelp, noOwnDefault, noOwnHelp),
        singleOpt(singleName, singleHelp, singleDefault, singleHelp) {}

  std::string getDesc() const override {
    return "Saturation-based algorithm, algorithm's specific options\n\tare --" + noOwnOpt.getShortcut() + " and --" +
           singleOpt.getShortcut();
  }
  void onRegister(kelvor::options::OptionsRegistry& registry) override {
    registry.registerOption(&noOwnOpt);
    registry.registerOption(&singleOpt);
  }
  void onUnRegister(kelvor::options::OptionsRegistry& registry) override {
    registry.unRegisterOption(&noOwnOpt);
    registry.unRegisterOption(&singleOpt);
  }
  // Fails only when another choice is selected and a switch was given explicitly; a switch left at
  // its default passes silently. If both were given, the message names only noOwnOpt, because it
  // is tested first.
  bool onCheck(std::ostream& out, std::vector<kelvor::options::Option*>& missing, bool selected) override {
    (void)missing;
    if (selected) return true;
    const kelvor::options::BasicOption<bool>* given =
        noOwnOpt.explicitlySet() ? &noOwnOpt : (singleOpt.explicitlySet() ? &singleOpt : nullptr);
    if (given == nullptr) return true;
    out << "--" << given->getShortcut() << " would be ignored\n";
    return false;
  }
  // The switch is a negation: off means the saturation ordering is used, on makes forChoice fall
  // back to the run's ordering.
  bool hasOwnTrOrdering() const override { return !noOwnOpt.getValue(); }
  std::shared_ptr<TransOrdering> calcTransOrdering(const kelvor::ptnet::PTNet& net, const PlaceOrdering& placeOrdering,
                                                   const TransOrdering&) const override {
    // The run's ordering is ignored here, since the new one is derived from the net and the places
    // alone. Shared ownership lets NetInterfaces keep it next to the interface built on it.
    return std::shared_ptr<TransOrdering>(kelvor::ptnet::genSaturationTrOrder(net, placeOrdering));
  }
  std::unique_ptr<kelvor::dd_alg::ReachAlgo<NetDD>> getReachAlgorithm(NetDD& netDD, uint32_t showIt) const override {
    // The switch is read at creation, so changing it later does not affect an algorithm already
    // handed out.
    if (singleOpt.getValue()) return std::make_unique<kelvor::dd_alg::SingleFireSatReach<NetDD>>(netDD, showIt);
    return std::make_unique<kelvor::dd_alg::SatReach<NetDD>>(netDD, showIt);
  }

 private:
  kelvor::options::BasicOption<bool> noOwnOpt;
  kelvor::options::BasicOption<bool> singleOpt;
};

}  // namespace kelvor::dd_alg
