/*
 * Runs a transient pass over a reward-level model and keeps its vectors alive afterwards. The
 * constructor builds the model, sizes three vectors by it and lends them to the caller's bundle
 * through its slots; the call operator runs the pass and copies level 0 out; the destructor takes
 * the slots back. The bundle is shared, so an evaluator must run while its own vectors are still
 * in the slots.
 */
#include "analyser/csl/checker/CslUntilEvaluators.h"

#include <memory>

#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"

namespace kelvor::csl {

// Compares addresses, so a slot that has since been pointed at someone else's vector is left
// alone, and empty slots stay empty.
void releaseSlots(kelvor::ctmc::ComputationVectors& cv,
                  std::initializer_list<const kelvor::ctmc::ComputationVectors::Vector*> gone) {
  for (kelvor::ctmc::ComputationVectors::Vector** slot : {&cv.initial, &cv.result, &cv.diag, &cv.tmp, &cv.b})
    for (const kelvor::ctmc::ComputationVectors::Vector* v : gone)
      if (*slot == v) *slot = nullptr;
}

template <class Model, class Atom>
CslModelChecker<Model, Atom>::UntilEvaluator_t_0_r::UntilEvaluator_t_0_r(
    const Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, const DD& absorbing,
    const DD& nonZero, double t, double l, double u, uint32_t s, Vector& result, Vectors& cv, bool)
    : MRMEvaluator(std::make_unique<RewardModel>(model, rewards, u, s, l)),
      cv_(cv),
      phi_(phi),
      psi_(psi),
      absorbing_(absorbing),
      nonZero_(nonZero),
      t_(t),
      x_(this->rewardModel().levels * this->rewardModel().getStateIndex().getStateNr(), true),
      y_(x_.getSize(), true),
      w_(x_.getSize(), true),
      result_(result) {
  // The start value is 1 in all levels; which states and levels count is left to the pass, through
  // nonZero_ and the lower level.
  y_ = 1.0;
  cv.initial = &y_;
  cv.result = &x_;
  cv.tmp = &w_;
}

template <class Model, class Atom>
CslModelChecker<Model, Atom>::UntilEvaluator_t_0_r::~UntilEvaluator_t_0_r() {
  releaseSlots(cv_, {&x_, &y_, &w_});
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::UntilEvaluator_t_0_r::operator()() {
  RewardModel& m = this->rewardModel();
  evalUntil_t_r1_r2_aux(m, phi_, psi_, absorbing_, nonZero_, cv_.initialVector(), t_, x_, cv_, m.lowerLevel, false);
  // The first n entries are level 0, where no reward has been earned yet.
  result_.copySubRange(cv_.resultVector(), 0, 0, m.getStateIndex().getStateNr());
}

// States outside phi are absorbing and states in both sets may count. With tangible states {a, b,
// c}, phi = {a, b} and psi = {b, c}, c is absorbing and b counts; b is not absorbing, as psi
// matters at time t alone.
template <class Model, class Atom>
CslModelChecker<Model, Atom>::UntilEvaluator_t_t_0_r::UntilEvaluator_t_t_0_r(const Chain& model,
                                                                             const RewardBlocks& rewards,
                                                                             const DD& phi, const DD& psi, double t,
                                                                             double r, uint32_t s, Vector& result,
                                                                             Vectors& cv, bool flag)
    : UntilEvaluator_t_0_r(model, rewards, phi, psi, vesk::idd::diff(model.getTangibleStates(), phi),
                           vesk::idd::intsec(psi, phi), t, 0, r, s, result, cv, flag) {}

template class CslModelChecker<kelvor::ctmc::FiniteCTMCModel, vesk::il::ILFormula>::UntilEvaluator_t_0_r;
template class CslModelChecker<kelvor::ctmc::FiniteCTMCModel, vesk::il::ILFormula>::UntilEvaluator_t_t_0_r;
template class CslModelChecker<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>,
                               vesk::il::ILFormula>::UntilEvaluator_t_0_r;
template class CslModelChecker<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>,
                               vesk::il::ILFormula>::UntilEvaluator_t_t_0_r;

}  // namespace kelvor::csl
