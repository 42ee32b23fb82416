// The long-run distribution: long runs from the initial marking, each
// until the time fractions of its states settle, averaged over the runs.
#pragma once

#include <cmath>
#include <cstdint>

#include "analyser/simulation/SimulativeAnalysis.h"

namespace kelvor::simulation {

template <class Model, class Formula>
class SimulativeSteadyState : public SimulativeAnalysis<SimulativeSteadyState<Model, Formula>, Model, Formula> {
  using Base = SimulativeAnalysis<SimulativeSteadyState<Model, Formula>, Model, Formula>;
  using Index = typename Base::Index;

 public:
  using Base::Base;

  void Implementation() {
    this->init();
    auto& store = this->store_;
    auto& sim = *this->simulator_;
    vesk::aux::ProgressTimer progress(this->os_, this->runsPerState_);
    uint64_t convergedRuns = 0;
    sim.resetInitialMarking();
    sim.resetInitialTime();
    for (uint64_t run = 0; run < this->runsPerState_; ++run) {
      converged_ = false;
      ++this->runCounter_;
      const StepRecord* r = &sim.next(true);
      double entered = 0;
      uint64_t steps = 0;
      for (;;) {
        const Index i = this->storeState(*r->marking);
        // A dead marking keeps the run for good: it converged, all its
        // time in that state.
        if (r->ended) {
          for (uint64_t k = 0; k < store.highWater(); ++k) store.node(static_cast<Index>(k)).valueNext = 0;
          store.node(i).valueNext = 1;
          converged_ = true;
          break;
        }
        if (pastTime(r->time, this->endTime_)) break;
        store.node(i).prob += r->time - entered;
        if (steps > 0 && (steps & 1023u) == 0 && settled(r->time)) {
          converged_ = true;
          break;
        }
        entered = r->time;
        r = &sim.next(false);
        ++steps;
      }
      for (uint64_t k = 0; k < store.highWater(); ++k) {
        analysis::Node& n = store.node(static_cast<Index>(k));
        if (converged_) n.probNext += n.valueNext;
        n.prob = 0;
        n.valueNext = 0;
      }
      ++progress;
      vesk::exc::pollInterrupt({"simulation/steadystate_sim", 77});
      if (converged_) ++convergedRuns;
    }
    if (convergedRuns == 0)
      throw vesk::exc::Exc(VESK_HERE, "steady-state analysis: no simulation run converged (sim-runs, sim-accuracy)");
    for (uint64_t k = 0; k < store.highWater(); ++k) {
      analysis::Node& n = store.node(static_cast<Index>(k));
      n.prob = n.probNext / static_cast<double>(convergedRuns);
      n.probNext = 0;
    }
    this->notify(this->endTime_);
  }

 private:
  // Every state's time fraction moved by at most sim-accuracy since the
  // last test; the fractions become the new estimates. Before any time has
  // passed (a recorded run whose rows share one time) there are no
  // fractions yet: 0/0 passed every test.
  bool settled(double T) {
    if (!(T > 0)) return false;
    const double accuracy = this->options_.simAccuracy.getValue();
    bool stable = true;
    auto& store = this->store_;
    for (uint64_t k = 0; k < store.highWater(); ++k) {
      analysis::Node& n = store.node(static_cast<Index>(k));
      const double est = n.prob / T;
      const double change = std::fabs(est - n.valueNext);
      if (change > accuracy && !closeTo(change, accuracy)) stable = false;
      n.valueNext = est;
    }
    return stable;
  }

  bool converged_ = false;
};

}  // namespace kelvor::simulation
