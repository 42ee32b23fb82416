/*
 * Performs exactly one engine step on reciprocal exit rates. The constructor clears the vectors,
 * setInitialStates marks states with 1, and solve inverts the diagonal and multiplies once.
 */
#include "analyser/ctmc/solver/NextSolver.h"

#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "common/auxi/Timer.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

template <class A>
NextSolver<A>::NextSolver(FiniteCTMCModel* m, uint32_t threads, ComputationVectors& v)
    : SolverB(m, workersFor(threads, 256), v) {
  vectors->tmpVector() = 0.0;
  vectors->initialVector() = 0.0;
}

template <class A>
void NextSolver<A>::setInitialStates(vesk::idd::Idd& states) {
  // Marks add up over several calls, as only the constructor clears the vector.
  assignStates(*model, states, vectors->initialVector(), 1.0);
}

template <class A>
void NextSolver<A>::solve(double) {
  vesk::aux::Timer timer;
  Vector& diag = vectors->diagVector();
  // A state with exit rate 0 keeps 0, which avoids a division by zero.
  invertNonZero(diag);
  engine.solve<A, NoDetectionCheck>(*initialDistribution(), *tmp(), model, diag, vectors->own, vectors->own, 1, 1,
                                    false, false, nullptr, true, true);
  MESSAGE("finished (%f secs)\n\n", timer.elapsedSeconds());
}

template class NextSolver<C11>;

}  // namespace kelvor::ctmc
