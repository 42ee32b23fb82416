// Linear systems and steady states on the chain, one engine run to
// convergence. A is the configuration of the run; the homogeneous ones
// solve x Q = 0 and take their start vector from setInitialStates, the
// others x = P x + b with b from setTrivialStates.
#pragma once

#include <cstdint>
#include <type_traits>

#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/solver/SolverB.h"

namespace kelvor::ctmc {

template <class A>
struct LinearSolverTraits {
  static constexpr bool homogeneous =
      std::is_same_v<typename A::Gather, GatherJacobiHOM_<gather_arg_t>> ||
      std::is_same_v<typename A::Gather, GatherGaussSeidelHOM_<gather_arg_t>>;
  // The sweeps update the caller's vector in place, the block sweeps
  // their block products; Jacobi needs a product vector of its own.
  static constexpr bool inPlace = std::is_same_v<typename A::Extraction, ExtractionLINE>;
  static constexpr bool ownProduct = std::is_same_v<typename A::Extraction, ExtractionALL>;
  static constexpr bool inverts = std::is_same_v<typename A::Diag, InvertDiag>;
  static constexpr bool supportsSparse = !std::is_same_v<typename A::Extraction, ExtractionBLOCK>;
  static constexpr uint32_t workerCap = inPlace ? 1 : 256;
};

template <class A>
class LinearEquationSystemSolver : public SolverB {
 public:
  using Traits = LinearSolverTraits<A>;

  LinearEquationSystemSolver(FiniteCTMCModel* model, uint32_t threads, ComputationVectors& vectors);
  ~LinearEquationSystemSolver() override = default;

  bool checkEngineSupport() override;
  // A steady-state instance has no right-hand side: nothing to write.
  void setTrivialStates(vesk::idd::Idd& states) override;
  void setInitialStates(vesk::idd::Idd& states) override;
  void prepareSolving() override {}
  void solve(double t) override;
  Vector* initialDistribution() override { return &vectors->initialVector(); }
  Vector* sum() override { return &vectors->own; }
  Vector* tmp() override { return &tmpVector; }
  Vector* b() override { return &bVector; }
  // 0: the engine's bound is the option max-iterations.
  virtual uint32_t iterations(double) { return 0; }

 private:
  static Vector makeTmp(FiniteCTMCModel* model, ComputationVectors& vectors);

  Vector tmpVector;
  Vector bVector;
};

// Configurations run by the choices: C09/C16 Jacobi steady state
// (lexicographic / states partition), C10 Jacobi linear system, C14/C15
// pseudo Gauss-Seidel, C17/C18 Gauss-Seidel.
extern template class LinearEquationSystemSolver<C09>;
extern template class LinearEquationSystemSolver<C10>;
extern template class LinearEquationSystemSolver<C14>;
extern template class LinearEquationSystemSolver<C15>;
extern template class LinearEquationSystemSolver<C16>;
extern template class LinearEquationSystemSolver<C17>;
extern template class LinearEquationSystemSolver<C18>;

// The states' entries of v set to value.
void assignStates(FiniteCTMCModel& chain, const vesk::idd::Idd& states, ComputationVectors::Vector& v, double value);
// The sum of v over the states.
double sumOver(FiniteCTMCModel& chain, const vesk::idd::Idd& states, ComputationVectors::Vector& v);
// Whether the option sparse is set.
bool sparseEngine();
// Ends the run when a solve with the given bound (0: the option
// max-iterations) used all of it, converged or not, or when its result is
// not settled.
void requireConvergence(uint64_t count, uint32_t bound, bool settled);

}  // namespace kelvor::ctmc
