// The transient solver over the reward levels of a reward-level model: the
// iterated vectors hold one block of S states per level (state s of level l
// at l * S + s), and reward transitions move probability up the levels.
// Only the level layout, the start values of the levels and the observers
// differ from the plain transient solver.
//
// The full-diagonal variant keeps an exit rate per level and state instead
// of one per state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/ctmc/solver/TransientSolver.h"

namespace kelvor::ctmc {

template <class A, class Detection>
class TransientSolverM : public TransientSolver<A, Detection> {
 public:
  using Vector = ComputationVectors::Vector;

  // Publishes the level layout to the multi-level extraction for the
  // solver's life. presetInitial: the caller gives the start values of
  // every level.
  TransientSolverM(FiniteMarkovRewardModel* chain, bool presetInitial, unsigned threads, ComputationVectors& vectors);
  ~TransientSolverM() override;

  // Refuses the sparse engine; false otherwise.
  bool checkEngineSupport() override;
  // Start 1.0 on level 0 of the tangible ones of states, then level 0 into
  // every level; with presetInitial only the set is kept.
  void setTrivialStates(vesk::idd::Idd& states) override;
  // The zero states start at 0 on level 0; the other levels follow level 0
  // (with presetInitial only its zeros). Prints nothing.
  void setZeroStates(const vesk::idd::Idd& nonZero) override;
  // Writers of the folded levels' reward distributions.
  void observeDistribution(const std::vector<std::string>& names, const std::string& fileBase, bool normalize,
                           int discretize) override;
  // Writers of the folded levels' reward expectations.
  void observeExpectation(const std::vector<std::string>& names, const std::string& fileBase, bool singleFile);

  uint32_t getLevels() const { return levels; }

 protected:
  FiniteMarkovRewardModel* rewardModel() const { return static_cast<FiniteMarkovRewardModel*>(this->model); }
  Vector& levelObservation();
  // Level 0 of the start vector into level l; with presetInitial only its
  // zeros.
  void followFirstLevel(bool onlyZeros);

  uint32_t levels;
  bool presetInitial;
  std::unique_ptr<Vector> levelObservationVector;
};

template <class A, class Detection>
class TransientSolverMultiFullDiag : public TransientSolverM<A, Detection> {
 public:
  TransientSolverMultiFullDiag(FiniteMarkovRewardModel* chain, bool presetInitial, unsigned threads,
                               ComputationVectors& vectors);

  // The exit rate of every level and state (levels x S entries); the
  // caches stay.
  void createDiag() override;
};

extern template class TransientSolverM<C07, kelvor::mult::SteadyStateDetectionPrismRelative>;
extern template class TransientSolverM<C27, kelvor::mult::SteadyStateDetectionPrismRelative>;
extern template class TransientSolverM<C24, kelvor::mult::SteadyStateDetectionPrismRelative>;
extern template class TransientSolverM<C25, kelvor::mult::SteadyStateDetectionPrismRelative>;
extern template class TransientSolverMultiFullDiag<C24, kelvor::mult::SteadyStateDetectionPrismRelative>;
extern template class TransientSolverMultiFullDiag<C25, kelvor::mult::SteadyStateDetectionPrismRelative>;

}  // namespace kelvor::ctmc
