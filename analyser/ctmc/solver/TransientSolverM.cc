/*
 * Sets up a transient run whose vectors hold one block of states per reward level. Start values
 * are written to level 0 first and then carried to the higher blocks, which is why both state
 * setters share one copying helper. Observers get the full result vector together with a single
 * block for the folded levels, of the same length as their per-state reward vector. The level
 * count is read from the chain once, at construction, and every later offset depends on it.
 */
#include "analyser/ctmc/solver/TransientSolverM.h"

#include "analyser/ctmc/engine/ModelOperations.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/ctmc/solver/DistributionEvaluator.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/RewardDistributionOverTime2GnuplotFormat.h"
#include "analyser/ctmc/solver/RewardExpectationEvolution2CSV.h"
#include "analyser/ctmc/solver/RewardLevels.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/auxi/Timer.h"
#include "common/exc/Messages.h"
#include "common/idd/Diff.h"

namespace kelvor::ctmc {

namespace {

// The row-sum configuration of a full-diagonal instance: the same partition.
template <class A>
struct FullExitRatesOf;
// The primary template has no body, so createDiag compiles only for the configurations mapped
// here.
template <>
struct FullExitRatesOf<C24> {
  using type = C22;
};
template <>
struct FullExitRatesOf<C25> {
  using type = C26;
};

}  // namespace

template <class A, class Detection>
TransientSolverM<A, Detection>::TransientSolverM(FiniteMarkovRewardModel* chain, bool preset, unsigned threads,
                                                 ComputationVectors& v)
    : TransientSolver<A, Detection>(chain, threads, v, false), levels(chain->levels), presetInitial(preset) {
  // The exit-rate run caches one copy of the states; the runs over the
  // levels build and drop caches of their own, so it must drop its own too.
  this->inPlace = false;
  publishLevels(*chain, true);
}

template <class A, class Detection>
TransientSolverM<A, Detection>::~TransientSolverM() = default;

// The plain solver answers true here; this one answers false for any engine that is not sparse.
template <class A, class Detection>
bool TransientSolverM<A, Detection>::checkEngineSupport() {
  if (sparseEngine()) ERROR("The chosen transient solver does not support the sparse engine!");
  return false;
}

// With S = 4 and three levels, state 2 of level 0 is copied to entries 6 and 10. With a single
// level the loop does not run.
template <class A, class Detection>
void TransientSolverM<A, Detection>::followFirstLevel(bool onlyZeros) {
  const unsigned long S = this->model->getStateIndex().getStateNr();
  Vector& start = *this->initialDistribution();
  for (uint32_t level = 1; level < levels; ++level) {
    const unsigned long offset = static_cast<unsigned long>(level) * S;
    // The test reads the value and not a state set, so a 0 that the caller preset on level 0 also
    // clears that state on the higher levels.
    for (unsigned long s = 0; s < S; ++s)
      if (!onlyZeros || start[s] == 0) start[offset + s] = start[s];
  }
}

template <class A, class Detection>
void TransientSolverM<A, Detection>::setTrivialStates(vesk::idd::Idd& states) {
  this->trivialStates = vesk::idd::diff(states, this->model->getVanishingStates());
  // Writing 1.0 would overwrite the level 0 values the caller has given.
  if (presetInitial) return;
  assignStates(*this->model, this->trivialStates, *this->initialDistribution(), 1.0);
  followFirstLevel(false);
}

template <class A, class Detection>
void TransientSolverM<A, Detection>::setZeroStates(const vesk::idd::Idd& nonZero) {
  this->zeroStates = vesk::idd::diff(this->model->getReachableStates(), nonZero);
  assignStates(*this->model, this->zeroStates, *this->initialDistribution(), 0.0);
  // Without preset values the whole block is copied, so the ones on level 0 reach the higher
  // levels again together with the new zeros. With them, higher entries of states that are nonzero
  // on level 0 keep their own values.
  followFirstLevel(presetInitial);
}

// Created on first use and then kept, so the reference handed to earlier writers stays valid. All
// writers share this one block, so its content does not outlast the next fold.
template <class A, class Detection>
auto TransientSolverM<A, Detection>::levelObservation() -> Vector& {
  if (!levelObservationVector)
    levelObservationVector = std::make_unique<Vector>(this->model->getStateIndex().getStateNr(), true);
  return *levelObservationVector;
}

template <class A, class Detection>
void TransientSolverM<A, Detection>::observeDistribution(const std::vector<std::string>& names,
                                                         const std::string& fileBase, bool normalize,
                                                         int discretize) {
  const unsigned long n = this->model->getStateIndex().getStateNr();
  for (const std::string& name : names) {
    Vector& folded = levelObservation();
    // The list owns pointers, so its growth does not move the vectors that earlier evaluators
    // refer to.
    Vector& rewards = *this->rewardVectors.emplace_back(std::make_unique<Vector>(n, true));
    DistributionEvaluatorMulti evaluator(*this->sum(), folded, rewards, rewardModel(), name, normalize, discretize);
    this->addObserver(
        new RewardDistributionOverTime2GnuplotFormat<DistributionEvaluatorMulti>(evaluator, fileBase + "_dist_" + name));
  }
}

template <class A, class Detection>
void TransientSolverM<A, Detection>::observeExpectation(const std::vector<std::string>& names,
                                                        const std::string& fileBase, bool singleFile) {
  const unsigned long n = this->model->getStateIndex().getStateNr();
  if (!this->observationVector) this->observationVector = std::make_unique<Vector>(n, true);
  Vector& folded = levelObservation();
  if (singleFile) {
    // One writer takes all names and fileBase unchanged; it is added even for an empty list, where
    // the loop below adds none.
    this->addObserver(new RewardExpectationEvolution2CSVMulti(*this->sum(), folded, *this->observationVector, names,
                                                              rewardModel(), fileBase));
    return;
  }
  for (const std::string& name : names)
    this->addObserver(new RewardExpectationEvolution2CSVMulti(*this->sum(), folded, *this->observationVector, {name},
                                                              rewardModel(), fileBase + "_exp_" + name));
}

template <class A, class Detection>
TransientSolverMultiFullDiag<A, Detection>::TransientSolverMultiFullDiag(FiniteMarkovRewardModel* chain, bool preset,
                                                                         unsigned threads, ComputationVectors& v)
    : TransientSolverM<A, Detection>(chain, preset, threads, v) {
  this->inPlace = false;
}

template <class A, class Detection>
void TransientSolverMultiFullDiag<A, Detection>::createDiag() {
  vesk::aux::Timer timer;
  MESSAGE("Computing exit rates ...");
  // The caches stay for the first transient run (inPlace is false here).
  fullExitRates<typename FullExitRatesOf<A>::type>(this->engine, *this->rewardModel(), this->vectors->diagVector(),
                                                   true, this->inPlace);
  // Uniformisation needs a finite rate no smaller than any exit rate, so an infinite entry has to
  // be refused before a run starts.
  refuseInfiniteExitRates(this->vectors->diagVector());
  MESSAGE("finished (%f secs)\n\n", timer.elapsedSeconds());
}

// The member bodies exist only in this source, so another configuration needs an instantiation
// here and its extern declaration in the header.
template class TransientSolverM<C07, kelvor::mult::SteadyStateDetectionPrismRelative>;
template class TransientSolverM<C27, kelvor::mult::SteadyStateDetectionPrismRelative>;
template class TransientSolverM<C24, kelvor::mult::SteadyStateDetectionPrismRelative>;
template class TransientSolverM<C25, kelvor::mult::SteadyStateDetectionPrismRelative>;
template class TransientSolverMultiFullDiag<C24, kelvor::mult::SteadyStateDetectionPrismRelative>;
template class TransientSolverMultiFullDiag<C25, kelvor::mult::SteadyStateDetectionPrismRelative>;

}  // namespace kelvor::ctmc
