// The CTL step of the analysis pipeline: the pre-check of the formula list
// and the model-checking run on a fresh net interface and algorithm of the
// ctl-rs-algorithm choice.
#pragma once

#include <cstdint>
#include <iostream>
#include <list>
#include <memory>

#include "analyser/ctl/CTLTransformations.h"
#include "analyser/ctl/checker/CtlModelChecker.h"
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

// The net interface (on the choice's own transition ordering when it has
// one) and the choice's algorithm for one model-checking step, with the
// reachability set assigned. Everything is freed with the object.
template <class NetDD>
class CtlStepSetup {
 public:
  using DD = typename NetDD::DD;
  using Choice = kelvor::options::ReachAlgoGen<NetDD>;
  using PlaceOrdering = typename Choice::PlaceOrdering;
  using TransOrdering = typename Choice::TransOrdering;

  // showIt: ctl-show-it when given, else the choice's default; at least 1.
  CtlStepSetup(const Choice& choice, const kelvor::ptnet::PTNet& net, const PlaceOrdering& plOrder,
               const TransOrdering& trOrder, vesk::functions::AbstractFunctionBuilder& builder, uint32_t showIt,
               const DD& rs) {
    if (choice.hasOwnTrOrdering()) own_ = choice.calcTransOrdering(net, plOrder, trOrder);
    netDD_ = std::make_unique<NetDD>(net, plOrder, own_ ? *own_ : trOrder, builder, true);
    algorithm_ = choice.getReachAlgorithm(*netDD_, showIt);
    netDD_->assignRS(rs);
  }
  CtlStepSetup(const CtlStepSetup&) = delete;
  CtlStepSetup& operator=(const CtlStepSetup&) = delete;

  kelvor::dd_alg::ReachAlgo<NetDD>& algorithm() { return *algorithm_; }
  NetDD& netDD() { return *netDD_; }

 private:
  // Declared in the order of construction; destroyed in reverse.
  std::shared_ptr<TransOrdering> own_;
  std::unique_ptr<NetDD> netDD_;
  std::unique_ptr<kelvor::dd_alg::ReachAlgo<NetDD>> algorithm_;
};

// The plain CTL run: one checker over the initial set and the reachability
// set, every formula of the list reported on out.
template <class NetDD, class Atom>
void modelCheckCTL(const kelvor::options::ReachAlgoGen<NetDD>& choice, const kelvor::ptnet::PTNet& net,
                   const typename CtlStepSetup<NetDD>::PlaceOrdering& plOrder,
                   const typename CtlStepSetup<NetDD>::TransOrdering& trOrder,
                   vesk::functions::AbstractFunctionBuilder& builder, uint32_t showIt, const typename NetDD::DD& m0,
                   const typename NetDD::DD& rs, const std::list<CTLFormula<Atom>>& formulas, std::ostream& out) {
  CtlStepSetup<NetDD> setup(choice, net, plOrder, trOrder, builder, showIt, rs);
  CtlModelChecker<NetDD, Atom> checker(m0, rs, setup.algorithm(), out);
  checker.check(formulas);
}

}  // namespace kelvor::ctl
