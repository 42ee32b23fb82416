// One product with the embedded jump matrix: afterwards the result holds,
// per state i, the sum over j of R(i, j) / E(i) x(j) for the x written by
// setInitialStates. The caller sets initial, result, diag and tmp, with
// initial and result on one vector.
#pragma once

#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/solver/SolverB.h"

namespace kelvor::ctmc {

template <class A>
class NextSolver : public SolverB {
 public:
  NextSolver(FiniteCTMCModel* model, uint32_t threads, ComputationVectors& vectors);

  bool checkEngineSupport() override { return true; }
  void setTrivialStates(vesk::idd::Idd&) override {}
  void setInitialStates(vesk::idd::Idd& states) override;
  void prepareSolving() override {}
  // Leaves the diagonal inverted.
  void solve(double t) override;
  Vector* initialDistribution() override { return &vectors->resultVector(); }
  Vector* sum() override { return &vectors->own; }
  Vector* tmp() override { return &vectors->tmpVector(); }
  Vector* b() override { return &vectors->own; }
};

extern template class NextSolver<C11>;

}  // namespace kelvor::ctmc
