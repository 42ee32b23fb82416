// The solvers behind the choices of lin-solver.
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/options/LINSolverGen.h"
#include "common/exc/Messages.h"

namespace kelvor::options {

namespace {

using kelvor::ctmc::ComputationVectors;
using kelvor::ctmc::LinearEquationSystemSolver;
using kelvor::ctmc::SolverB;

bool pure(LINSolverGen::Chain& chain) { return !chain.hasTimelessOrTimed(); }

// The sweeps need every predecessor of a state in the index.
void requirePure(LINSolverGen::Chain& chain, const char* method) {
  // A chain fails as soon as hasTimelessOrTimed() holds, so timed transitions count here as well
  // as the immediate ones the message names.
  if (!pure(chain))
    ERROR("The %s method is only available for pure stochastic Petri nets!\n This net contains immediate transitions! "
          "Try Jacobi!\n",
          method);
}

}  // namespace

// The caller owns the solver returned. Unlike the sweeps, Jacobi calls no requirePure: for a
// homogeneous system an impure or not backward closed chain only gets a message, and the same C09
// solver is built. An inhomogeneous system gets C10 without a check.
SolverB* Jacobi::getSolver(Chain* model, unsigned threads, ComputationVectors& vectors, bool homogeneous) {
  if (!homogeneous) return new LinearEquationSystemSolver<kelvor::ctmc::C10>(model, threads, vectors);
  if (!model->isBackwardClosed() || !pure(*model)) MESSAGE("\nnot backward closed\n");
  return new LinearEquationSystemSolver<kelvor::ctmc::C09>(model, threads, vectors);
}

// The sweeps fall back to Jacobi where a predecessor lies outside the index.
template <class Hom, class Lin>
SolverB* sweepSolver(LINSolverGen::Chain* model, unsigned threads, ComputationVectors& vectors, bool homogeneous,
                     const char* method, const char* start) {
  // Comes before the split on homogeneous, so reach probabilities need a pure chain here as much
  // as steady states do.
  requirePure(*model, method);
  if (!homogeneous) return new LinearEquationSystemSolver<Lin>(model, threads, vectors);
  // Only the homogeneous system is checked for closure; the inhomogeneous one has already
  // returned. The fallback kernel is C16, not the C09 that Jacobi itself uses.
  if (!model->isBackwardClosed()) {
    MESSAGE("The CTMC is not closed under backward firing, %s is not available! Using Jacobi!\n", method);
    return new LinearEquationSystemSolver<kelvor::ctmc::C16>(model, threads, vectors);
  }
  // Gauss-Seidel passes null and prints nothing. The text goes through a format of its own, so a
  // percent sign in it stays literal.
  if (start != nullptr) MESSAGE("%s", start);
  return new LinearEquationSystemSolver<Hom>(model, threads, vectors);
}

SolverB* PseudoGaussSeidel::getSolver(Chain* model, unsigned threads, ComputationVectors& vectors, bool homogeneous) {
  return sweepSolver<kelvor::ctmc::C14, kelvor::ctmc::C15>(model, threads, vectors, homogeneous, "Pseudo-Gauss-Seidel",
                                                           "PseudoGaussSeidelSteadyState\n");
}

SolverB* GaussSeidel::getSolver(Chain* model, unsigned threads, ComputationVectors& vectors, bool homogeneous) {
  return sweepSolver<kelvor::ctmc::C17, kelvor::ctmc::C18>(model, threads, vectors, homogeneous, "Gauss-Seidel",
                                                           nullptr);
}

}  // namespace kelvor::options
