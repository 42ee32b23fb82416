// The probability of each state at time t jointly with an accumulated
// reward of at most y over [0, t].
#pragma once

#include <algorithm>
#include <cmath>

#include "analyser/simulation/FiringReplay.h"
#include "analyser/simulation/SimulativeAnalysis.h"

namespace kelvor::simulation {

template <class Model, class Formula>
class SimulativePerformability : public SimulativeAnalysis<SimulativePerformability<Model, Formula>, Model, Formula> {
  using Base = SimulativeAnalysis<SimulativePerformability<Model, Formula>, Model, Formula>;
  friend Base;

 public:
  SimulativePerformability(Model& model, SimulationOptions& options, typename Base::Element& element, std::ostream& os,
                           const kelvor::rewards::RewardEntries* reward, double bound)
      : Base(model, options, element, os), reward_(reward), bound_(bound) {}

  // The reward of a run is compared with y over the whole path; restarting
  // at grid points would compare one interval's reward only.
  void Implementation() {
    if (this->options_.getIntervalSplit().size() > 1)
      throw vesk::exc::Exc(VESK_HERE,
                           "the simulative performability analysis needs a single interval: do not split it "
                           "(split-interval)");
    resolved_ = this->evaluator_.resolve(reward_);
    withFirings_ = this->evaluator_.hasTransitionRewards(resolved_);
    firings_.readMarkings(this->evaluator_.firingsReadMarkings(resolved_));
    this->intervalAnalysis({"simulation/performability_sim", 119});
  }

 private:
  static int kind() { return 0; }
  void beginRun() {
    accumulated_ = 0;
    if (withFirings_) records_ = &this->simulator_->getStepAlgorithm().getTransitions();
  }
  // State rewards for the time spent up to tau, and the impulses of every
  // firing of the step that produced the marking (none for the start),
  // each where it fired.
  void onRecord(const StepRecord& r, int32_t transition, double entered, double tau, double) {
    const double left = std::min(r.time, tau);
    accumulated_ += this->evaluator_.evalReward(resolved_, *r.marking, entered, std::max(left, entered),
                                                kelvor::rewards::RewardEvaluator<Model, Formula>::kNoFiring);
    if (!withFirings_) return;
    if (transition >= 0)
      firings_.replay(*records_, r.fired, *r.marking,
                      [&](const Firing& f, const vesk::functions::FunctionArgument& at) {
                        accumulated_ +=
                            static_cast<double>(f.times) * this->evaluator_.evalFiring(resolved_, at, f.transition);
                      });
    // The marking the next step fires in.
    firings_.keep(*r.marking);
  }
  void atEnd(typename Base::Index end, typename Base::Index source, double share, uint64_t K) {
    analysis::Node& n = this->store_.node(end);
    if (accumulated_ < bound_ || closeTo(accumulated_, bound_)) n.probNext += share;
    n.valueNext += accumulated_ / static_cast<double>(K) + this->store_.node(source).value;
  }
  static void closeInterval(analysis::Node& n) { n.value = n.valueNext; }

  const kelvor::rewards::RewardEntries* reward_;
  // The structure's names looked up once, before the runs.
  typename kelvor::rewards::RewardEvaluator<Model, Formula>::Resolved resolved_;
  double bound_;
  double accumulated_ = 0;
  bool withFirings_ = false;
  FiringReplay firings_;
  const std::vector<SimTrans>* records_ = nullptr;
};

}  // namespace kelvor::simulation
