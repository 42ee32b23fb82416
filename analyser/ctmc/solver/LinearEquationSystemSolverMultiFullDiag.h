// Linear systems over the reward levels of a reward-level model: the
// vectors hold one copy of the states per level (state s of level j at
// j * S + s), the exit rates included. A is the Jacobi configuration, RS
// the row-sum configuration of its exit rates; both share the partition.
#pragma once

#include <cstdint>

#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/solver/SolverB.h"

namespace kelvor::ctmc {

template <class A, class RS>
class LinearEquationSystemSolverMultiFullDiag : public SolverB {
 public:
  // Sets the multi-level extraction for the solver's life.
  LinearEquationSystemSolverMultiFullDiag(FiniteMarkovRewardModel* model, uint32_t threads,
                                          ComputationVectors& vectors);

  // Refuses the sparse engine.
  bool checkEngineSupport() override;
  // Level 0 from the states, then copied into every further level.
  void setTrivialStates(vesk::idd::Idd& states) override;
  void setInitialStates(vesk::idd::Idd& states) override;
  void prepareSolving() override {}
  void solve(double t) override;
  Vector* initialDistribution() override { return &vectors->initialVector(); }
  Vector* sum() override { return &vectors->own; }
  Vector* tmp() override { return &tmpVector; }
  Vector* b() override { return &bVector; }
  // The exit rates of every level; keeps the extraction and cache level.
  void createDiag() override;
  virtual uint32_t iterations(double) { return 0; }

 private:
  void copyFirstLevel(Vector& v) const;

  Vector tmpVector;
  Vector bVector;
  uint32_t levels;
};

// The multi-level transient partition and the one beyond the reward bound.
extern template class LinearEquationSystemSolverMultiFullDiag<C21, C22>;
extern template class LinearEquationSystemSolverMultiFullDiag<C20, C23>;

}  // namespace kelvor::ctmc
