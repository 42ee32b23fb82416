/*
 * Runs one iteration of the engine on the thread pool, judges convergence, and frees what a run
 * has built. The products of all phases come first and the gatherings follow, since these read the
 * product vector. Time and iteration counts add up over the runs and are printed on destruction.
 */
#include "analyser/ctmc/GenericSolver.h"

#include <iostream>

namespace kelvor::ctmc {

GenericSolver::GenericSolver(uint32_t n) : pool_(static_cast<int>(n)), n_(n) {}

GenericSolver::~GenericSolver() {
  if (runs_ > 0) {
    const std::streamsize precision = std::cout.precision(4);
    std::cout << "Time statistics for " << runs_ << " runs\n";
    std::cout << "Iterations: \t\t" << iterations_ << "\n";
    std::cout << "Time: \t\t\t" << iterationTime_ << " secs\n";
    std::cout << "Time/iteration: \t" << iterationTime_ / static_cast<double>(iterations_) << " secs\n";
    std::cout << "Time for ssd: \t\t" << steadyStateDetectionTime_ << " secs\n";
    std::cout << "Initializations: \t" << setUps_ << "\n";
    std::cout << "Time: \t\t\t" << setUpTime_ << " secs\n";
    // solve sets up before it counts a run, so setUps_ is at least 1 here.
    std::cout << "Time/init: \t\t" << setUpTime_ / setUps_ << " secs\n";
    std::cout.precision(precision);
  }
  std::cout << "\n";
  cleanUp();
}

// Stops at the first operation that has not converged. With an empty list a detecting run ends
// after its first iteration.
bool GenericSolver::nothingChanged(const std::vector<OperationBase*>& operations) {
  for (OperationBase* op : operations)
    if (!op->steadyStateFound()) return false;
  return true;
}

void GenericSolver::runIteration_() {
  try {
    pool_.propagateTasks(phases_);
    // Failures are looked at before the gatherings start, so that none works on the products of a
    // failed job.
    for (OperationBase* op : multiplications_) endRunOnFailure(op->failure());
    pool_.propagateTasksConcurrently(gatheringJobs_);
  } catch (const vesk::exc::Exc& e) {
    ERROR("%s", e.getMsg().c_str());
  }
}

void GenericSolver::cleanUp() {
  // Jobs first: they borrow the operations, which borrow the arguments.
  phases_.clear();
  gatheringJobs_.clear();
  jobOwners_.clear();
  // The vectors hold plain pointers, so the operations are deleted here; clearing them afterwards
  // lets setUp and the destructor call this again.
  for (OperationBase* op : multiplications_) delete op;
  for (OperationBase* op : gatherings_) delete op;
  multiplications_.clear();
  gatherings_.clear();
  arguments_.clear();
}

}  // namespace kelvor::ctmc
