// The CTL step of the analysis pipeline: the pre-check of the formula list
// and the model-checking run with an algorithm of the ctl-rs-algorithm
// choice.
#pragma once

#include <cstdint>
#include <iostream>
#include <list>
#include <memory>

#include "analyser/ctl/CTLTransformations.h"
#include "analyser/ctl/checker/CtlModelChecker.h"
#include "analyser/dd_alg/NetInterfaces.h"
#include "analyser/dd_alg/ReachAlgoGen.h"

namespace kelvor::ctl {

// Walks the list until a formula names an unknown place (reported on the
// error stream) or holds a forward operator (reported on out). Checking
// follows in any case.
template <class NetDD, class Atom>
void preCheckFormulas(const std::list<CTLFormula<Atom>>& formulas, std::ostream& out) {
  if (formulas.empty()) {
    out << "no ctl formulas?\n";
    return;
  }
  for (const CTLFormula<Atom>& f : formulas) {
    if (!CtlModelChecker<NetDD, Atom>::namesCheck_(f, out)) return;
    if (hasFwdOp(f)) {
      out << "forward operators are not supported in this version\n";
      return;
    }
  }
}

// The choice's algorithm for one model-checking step on a net interface,
// with the reachability set assigned: either the run's shared interface or
// one of the setup's own (on the choice's own transition ordering when it
// has one), freed with the object.
template <class NetDD>
class CtlStepSetup {
 public:
  using DD = typename NetDD::DD;
  using Choice = kelvor::dd_alg::ReachAlgoGen<NetDD>;
  using PlaceOrdering = typename Choice::PlaceOrdering;
  using TransOrdering = typename Choice::TransOrdering;

  // showIt: ctl-show-it when given, else the choice's default; at least 1.
  CtlStepSetup(const Choice& choice, const kelvor::ptnet::PTNet& net, const PlaceOrdering& plOrder,
               const TransOrdering& trOrder, vesk::functions::AbstractFunctionBuilder& builder, uint32_t showIt,
               const DD& rs)
      : own_(std::make_unique<kelvor::dd_alg::NetInterfaces<NetDD>>(net, plOrder, trOrder, builder)),
        netDD_(&own_->forChoice(choice)) {
    start(choice, showIt, rs);
  }
  // netDD: the run's interface for the choice; it must outlive the object.
  CtlStepSetup(const Choice& choice, NetDD& netDD, uint32_t showIt, const DD& rs) : netDD_(&netDD) {
    start(choice, showIt, rs);
  }
  CtlStepSetup(const CtlStepSetup&) = delete;
  CtlStepSetup& operator=(const CtlStepSetup&) = delete;

  kelvor::dd_alg::ReachAlgo<NetDD>& algorithm() { return *algorithm_; }
  NetDD& netDD() { return *netDD_; }

 private:
  void start(const Choice& choice, uint32_t showIt, const DD& rs) {
    algorithm_ = choice.getReachAlgorithm(*netDD_, showIt);
    netDD_->assignRS(rs);
  }

  // Declared in the order of construction; destroyed in reverse.
  std::unique_ptr<kelvor::dd_alg::NetInterfaces<NetDD>> own_;
  NetDD* netDD_;
  std::unique_ptr<kelvor::dd_alg::ReachAlgo<NetDD>> algorithm_;
};

// The plain CTL run on the run's interface for the choice: one checker over
// the initial set and the reachability set, every formula of the list
// reported on out.
template <class NetDD, class Atom>
void modelCheckCTL(const kelvor::dd_alg::ReachAlgoGen<NetDD>& choice, NetDD& netDD, uint32_t showIt,
                   const typename NetDD::DD& m0, const typename NetDD::DD& rs,
                   const std::list<CTLFormula<Atom>>& formulas, std::ostream& out) {
  CtlStepSetup<NetDD> setup(choice, netDD, showIt, rs);
  CtlModelChecker<NetDD, Atom> checker(m0, rs, setup.algorithm(), out);
  checker.check(formulas);
}

}  // namespace kelvor::ctl
