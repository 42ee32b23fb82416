// The expected time spent in every state from 0 to every point of the
// output grid; the probabilities follow the transient rule.
#pragma once

#include <algorithm>

#include "analyser/simulation/SimulativeAnalysis.h"

namespace kelvor::simulation {

template <class Model, class Formula>
class SimulativeCumulative : public SimulativeAnalysis<SimulativeCumulative<Model, Formula>, Model, Formula> {
  using Base = SimulativeAnalysis<SimulativeCumulative<Model, Formula>, Model, Formula>;
  friend Base;

 public:
  using Base::Base;
  void Implementation() { this->intervalAnalysis({"simulation/cumulative_sim", 123}); }

 private:
  static int kind() { return 1; }
  void beginRun() {}
  // Each marking's stay up to tau, the start marking's too, weighted by the
  // run's share of the source state's probability.
  void onRecord(const StepRecord& r, int32_t, double entered, double tau, double share) {
    const double left = std::min(r.time, tau);
    if (left <= entered) return;
    this->store_.node(this->storeState(*r.marking, kind())).valueNext += share * (left - entered);
  }
  void atEnd(typename Base::Index end, typename Base::Index, double share, uint64_t) {
    this->store_.node(end).probNext += share;
  }
  // Accumulated over the intervals: the value is the time from 0 on.
  static void closeInterval(analysis::Node& n) { n.value += n.valueNext; }
};

}  // namespace kelvor::simulation
