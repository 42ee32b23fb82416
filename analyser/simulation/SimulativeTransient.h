// The state distribution at every point of the output grid.
#pragma once

#include "analyser/simulation/SimulativeAnalysis.h"

namespace kelvor::simulation {

// Estimates the distribution from where the runs end: intervalAnalysis in the base drives the runs
// through the hooks below, and atEnd adds each run's share to the node of its last marking.
template <class Model, class Formula>
class SimulativeTransient : public SimulativeAnalysis<SimulativeTransient<Model, Formula>, Model, Formula> {
  using Base = SimulativeAnalysis<SimulativeTransient<Model, Formula>, Model, Formula>;
  // The hooks are private, so the base can call them only as a friend.
  friend Base;

 public:
  using Base::Base;
  void Implementation() { this->intervalAnalysis({"simulation/transient_sim", 103}); }

 private:
  static int kind() { return 0; }
  void beginRun() {}
  void onRecord(const StepRecord&, int32_t, double, double, double) {}
  void atEnd(typename Base::Index end, typename Base::Index, double share, uint64_t) {
    this->store_.node(end).probNext += share;
  }
  static void closeInterval(analysis::Node& n) { n.value = n.valueNext; }
};

}  // namespace kelvor::simulation
