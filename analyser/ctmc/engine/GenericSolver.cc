/*
 * Hands the solver's jobs to the thread pool, checks their operations for failures and tears a run
 * down. Set-up fills the job and operation lists and the end of the run empties them, while the
 * timing totals add up over runs until the destructor prints them.
 */
#include "analyser/ctmc/engine/GenericSolver.h"

#include <iostream>

namespace kelvor::ctmc {

GenericSolver::GenericSolver(uint32_t n) : pool_(static_cast<int>(n)), n_(n) {}

GenericSolver::~GenericSolver() {
  // A finished run has counted at least one set-up, so setUps_ is not 0 as a divisor here.
  if (runs_ > 0) {
    const std::streamsize precision = std::cout.precision(4);
    std::cout << "Time statistics for " << runs_ << " runs\n";
    std::cout << "Iterations: \t\t" << iterations_ << "\n";
    std::cout << "Time: \t\t\t" << iterationTime_ << " secs\n";
    std::cout << "Time/iteration: \t" << iterationTime_ / static_cast<double>(iterations_) << " secs\n";
    std::cout << "Time for ssd: \t\t" << steadyStateDetectionTime_ << " secs\n";
    std::cout << "Initializations: \t" << setUps_ << "\n";
    std::cout << "Time: \t\t\t" << setUpTime_ << " secs\n";
    std::cout << "Time/init: \t\t" << setUpTime_ / setUps_ << " secs\n";
    std::cout.precision(precision);
  }
  std::cout << "\n";
  cleanUp();
}

bool GenericSolver::nothingChanged(const std::vector<OperationBase*>& operations) {
  for (OperationBase* op : operations)
    if (!op->steadyStateFound()) return false;
  return true;
}

void GenericSolver::runPhases_(const std::vector<std::vector<AbstractJob*>>& phases) {
  pool_.propagateTasks(phases);
  // A job's failure is kept in its operation, so the operations are asked after the pool call.
  for (OperationBase* op : multiplications_) endRunOnFailure(op->failure());
  for (OperationBase* op : vanishingMultiplications_) endRunOnFailure(op->failure());
}

void GenericSolver::runPhases_(const std::vector<AbstractJob*>& jobs) {
  pool_.propagateTasksConcurrently(jobs);
  for (OperationBase* op : vanishingMultiplications_) endRunOnFailure(op->failure());
}

// Runs before each set-up as well as after a run, so it must cope with lists that are empty or
// half filled.
void GenericSolver::cleanUp() {
  // Jobs first: they borrow the operations, which borrow the arguments.
  phases_.clear();
  gatheringJobs_.clear();
  gatheringArgs_.clear();
  vanishingPhases_.clear();
  vanishingGatheringJobs_.clear();
  vanishingGatheringArgs_.clear();
  vanishingSources_.clear();
  jobOwners_.clear();
  for (auto* list : {&multiplications_, &vanishingMultiplications_, &gatherings_, &vanishingGatherings_}) {
    for (OperationBase* op : *list) delete op;
    list->clear();
  }
  arguments_.clear();
  // Freed after the arguments, which hold plain pointers to these vectors as their products.
  blockProducts_.clear();
}

}  // namespace kelvor::ctmc
