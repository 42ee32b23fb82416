/*
 * Runs one iterative engine solve over the chain and falls back to elimination when the iteration
 * stops unsettled on a small system. The constructor hooks this object's product and
 * right-hand-side vectors into the shared ComputationVectors and makes the result vector the start
 * vector, so the set methods come after construction and before solve. solve then works on that
 * start vector, the exit rates and b, and ends the run if no settled result is reached. The free
 * functions at the top also serve the other solvers.
 */
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"

#include "analyser/ctmc/chain/ChainOptions.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/ctmc/solver/DirectSolve.h"
#include "analyser/sidd/SumVector.h"
#include "common/auxi/Timer.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

// Walks the state set and the state index together from offset 0, so just the members of states
// are written. Entries outside the set keep their old value, which is why callers clear a vector
// first.
void assignStates(FiniteCTMCModel& chain, const vesk::idd::Idd& states, ComputationVectors::Vector& v, double value) {
  FiniteCTMCModel::AssignValue<ConstantExpression> f(v, ConstantExpression{value});
  chain.getStateIndex().indexedTraverse_(states.getRoot(), chain.getStateIndex().getRoot(), 0, f);
}

double sumOver(FiniteCTMCModel& chain, const vesk::idd::Idd& states, ComputationVectors::Vector& v) {
  kelvor::sidd::SumVector<ComputationVectors::Vector> f;
  f.vector = &v;
  chain.getStateIndex().indexedTraverse_(states.getRoot(), chain.getStateIndex().getRoot(), 0, f);
  return f.sum;
}

bool sparseEngine() { return boolOption("sparse"); }

// With a bound of 100, a settled run of 99 steps passes, while one of 100 steps is refused even if
// it settled on the last.
void requireConvergence(uint64_t count, uint32_t bound, bool settled) {
  // The bound of this run, not the option's raw value.
  if (!settled || count >= (bound == 0 ? runBound() : bound))
    ERROR("Solver reached no steady state but the specified maximum of iterations!\n");
}

template <class A>
auto LinearEquationSystemSolver<A>::makeTmp(FiniteCTMCModel* model, ComputationVectors& vectors) -> Vector {
  if constexpr (Traits::inPlace) {
    // Built from the result vector, which therefore has to be set in vectors before the solver is
    // constructed.
    return Vector(vectors.resultVector(), true);
  } else if constexpr (Traits::ownProduct) {
    return Vector(model->getStateIndex().getStateNr(), true);
  } else {
    (void)model;
    (void)vectors;
    // Block sweeps get no storage here, hence the null test on content() before the constructor
    // clears tmpVector.
    return Vector(0, false);
  }
}

template <class A>
LinearEquationSystemSolver<A>::LinearEquationSystemSolver(FiniteCTMCModel* m, uint32_t threads, ComputationVectors& v)
    : SolverB(m, workersFor(threads, Traits::workerCap), v),
      tmpVector(makeTmp(m, v)),
      bVector(Traits::homogeneous ? 0 : m->getStateIndex().getStateNr(), true) {
  // Periodic jump chains make the plain homogeneous step oscillate for ever.
  if constexpr (Traits::homogeneous) engine.setRelaxation(0.9);
  // The shared vectors now point at members of this object, so tmp and b must not be reached
  // through them after it is destroyed.
  vectors->tmp = &tmpVector;
  vectors->b = &bVector;
  vectors->initial = &vectors->resultVector();
  if (tmpVector.content() != nullptr) tmpVector = 0.0;
  bVector = 0.0;
}

template <class A>
bool LinearEquationSystemSolver<A>::checkEngineSupport() {
  // A block configuration returns false even with the option off. The refusal itself is the ERROR,
  // and solve ignores the return value.
  if constexpr (!Traits::supportsSparse) {
    if (sparseEngine()) ERROR("Linear equation solver does not support the sparse engine!");
    return false;
  }
  return true;
}

template <class A>
void LinearEquationSystemSolver<A>::setTrivialStates(vesk::idd::Idd& states) {
  if constexpr (!Traits::homogeneous) {
    assignStates(*model, states, bVector, 1.0);
    // Has to come second: a vanishing state that is also in states must end with 0 in b, not 1.
    assignStates(*model, model->getVanishingStates(), bVector, 0.0);
  } else {
    (void)states;
  }
}

template <class A>
void LinearEquationSystemSolver<A>::setInitialStates(vesk::idd::Idd& states) {
  Vector& x = *initialDistribution();
  // The start vector is the result vector and may hold older values, so it is cleared before the
  // ones are written. Vanishing states come last so that they end at 0 even if they are in states.
  assignStates(*model, model->getReachableStates(), x, 0.0);
  assignStates(*model, states, x, 1.0);
  assignStates(*model, model->getVanishingStates(), x, 0.0);
}

template <class A>
void LinearEquationSystemSolver<A>::solve(double) {
  vesk::aux::Timer timer;
  checkEngineSupport();
  Vector& diag = vectors->diagVector();
  // Overwrites the exit rates: 4 becomes 0.25. A further solve on the same vector would flip it
  // back to 4, so the rates must be computed afresh in between.
  if constexpr (Traits::inverts) invertNonZero(diag);
  const uint32_t bound = iterations(0.0);
  Vector& x = *initialDistribution();
  // A system of few unknowns that the iteration does not bring to its
  // digits is solved by elimination instead.
  const uint64_t unknowns = Traits::homogeneous ? steadyStateUnknowns(*model, x) : linearSystemUnknowns(*model, diag);
  // A count of 0 rules elimination out just as one above kDirectUnknowns does.
  const bool eliminates = unknowns > 0 && unknowns <= kDirectUnknowns;
  engine.handOver(eliminates);
  const uint64_t count = engine.solve<A, SteadyStateCheck>(x, *tmp(), model, diag, *sum(), *b(), bound, 1, false,
                                                           sparseEngine(), nullptr, true, true);
  bool settled = engine.settled();
  // Elimination is tried only if the engine gave up before its bound. After a used-up bound it
  // would be wasted, since requireConvergence looks at the same count and refuses it regardless of
  // settled.
  if (!settled && eliminates && count < (bound == 0 ? runBound() : bound)) {
    settled =
        Traits::homogeneous ? solveSteadyStateDirectly(*model, x) : solveLinearSystemDirectly(*model, diag, *b(), x);
    if (settled) MESSAGE("solved by elimination over %lu states\n", static_cast<unsigned long>(unknowns));
  }
  requireConvergence(count, bound, settled);
  MESSAGE("finished (%f secs)\n\n", timer.elapsedSeconds());
}

template class LinearEquationSystemSolver<C09>;
template class LinearEquationSystemSolver<C10>;
template class LinearEquationSystemSolver<C14>;
template class LinearEquationSystemSolver<C15>;
template class LinearEquationSystemSolver<C16>;
template class LinearEquationSystemSolver<C17>;
template class LinearEquationSystemSolver<C18>;

}  // namespace kelvor::ctmc
