/*
 * Solves one linear system across all reward levels at once. Construction sizes the vectors and
 * publishes the level layout to the process-wide extraction; createDiag then fills the exit rates,
 * the set methods write b and the start vector, and solve inverts the rates and iterates.
 * createDiag must therefore run before each solve. The base destructor resets the shared
 * extraction, so another solver that relies on it must not be in use when this one is destroyed.
 */
#include "analyser/ctmc/solver/LinearEquationSystemSolverMultiFullDiag.h"

#include "analyser/ctmc/engine/ModelOperations.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/RewardLevels.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/auxi/Timer.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

namespace {

uint64_t levelLength(FiniteMarkovRewardModel* model) {
  // The cast keeps the product in 64 bits: 70000 levels of 100000 states give 7000000000 entries,
  // more than 32 bits hold.
  return static_cast<uint64_t>(model->levels) * model->getStateIndex().getStateNr();
}

}  // namespace

// A thread count of 0 becomes 1, and no upper cap is applied here.
template <class A, class RS>
LinearEquationSystemSolverMultiFullDiag<A, RS>::LinearEquationSystemSolverMultiFullDiag(FiniteMarkovRewardModel* m,
                                                                                        uint32_t threads,
                                                                                        ComputationVectors& v)
    : SolverB(m, threads == 0 ? 1 : threads, v),
      tmpVector(levelLength(m), true),
      bVector(levelLength(m), true),
      levels(m->levels) {
  // An earlier solver's end dropped the model's threshold: without it no
  // transition leads to the next level and the levels never fill.
  publishLevels(*m, false);
  vectors->tmp = &tmpVector;
  vectors->b = &bVector;
  vectors->initial = &vectors->resultVector();
  tmpVector = 0.0;
  bVector = 0.0;
}

template <class A, class RS>
bool LinearEquationSystemSolverMultiFullDiag<A, RS>::checkEngineSupport() {
  if (sparseEngine()) ERROR("Linear equation solver does not support the sparse engine!");
  return false;
}

template <class A, class RS>
void LinearEquationSystemSolverMultiFullDiag<A, RS>::copyFirstLevel(Vector& v) const {
  const unsigned long n = model->getStateIndex().getStateNr();
  // With n = 3 and two levels, entries 0 to 2 are copied to 3 to 5. Level 0 must be complete
  // before the call, and with a single level nothing is copied.
  for (uint32_t level = 1; level < levels; ++level)
    for (unsigned long i = 0; i < n; ++i) v[level * n + i] = v[i];
}

template <class A, class RS>
void LinearEquationSystemSolverMultiFullDiag<A, RS>::setTrivialStates(vesk::idd::Idd& states) {
  // Nothing is cleared first: the zeros come from the constructor, so a second call adds its
  // states to those already marked.
  assignStates(*model, states, bVector, 1.0);
  copyFirstLevel(bVector);
}

template <class A, class RS>
void LinearEquationSystemSolverMultiFullDiag<A, RS>::setInitialStates(vesk::idd::Idd& states) {
  Vector& x = *initialDistribution();
  // Clearing level 0 is enough, because copyFirstLevel overwrites the further levels afterwards.
  assignStates(*model, model->getReachableStates(), x, 0.0);
  assignStates(*model, states, x, 1.0);
  copyFirstLevel(x);
}

template <class A, class RS>
void LinearEquationSystemSolverMultiFullDiag<A, RS>::createDiag() {
  vesk::aux::Timer timer;
  MESSAGE("Computing exit rates  ...");
  // The downcast holds because the constructor accepts nothing but a FiniteMarkovRewardModel.
  fullExitRates<RS>(engine, *static_cast<FiniteMarkovRewardModel*>(model), vectors->diagVector(), false, true);
  // Comes before solve inverts the vector, since an infinite rate would turn into a plain 0 there
  // and pass unnoticed.
  refuseInfiniteExitRates(this->vectors->diagVector());
  MESSAGE("finished (%f secs)\n\n", timer.elapsedSeconds());
}

template <class A, class RS>
void LinearEquationSystemSolverMultiFullDiag<A, RS>::solve(double) {
  vesk::aux::Timer timer;
  checkEngineSupport();
  Vector& diag = vectors->diagVector();
  invertNonZero(diag);
  const uint32_t bound = iterations(0.0);
  const uint64_t count = engine.solve<A, SteadyStateCheck>(*initialDistribution(), *tmp(), model, diag, *sum(), *b(),
                                                           bound, 1, false, false, nullptr, true, true);
  // There is no elimination to fall back on here, so an unsettled run ends at this call.
  requireConvergence(count, bound, engine.settled());
  MESSAGE("finished (%f secs)\n\n", timer.elapsedSeconds());
}

template class LinearEquationSystemSolverMultiFullDiag<C21, C22>;
template class LinearEquationSystemSolverMultiFullDiag<C20, C23>;

}  // namespace kelvor::ctmc
