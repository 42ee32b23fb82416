// Transient and cumulative distributions of the chain by uniformisation:
// per step of the time grid the chain is uniformised with one rate q, the
// engine multiplies the start vector by the uniformised matrix once per
// iteration and gathers the Poisson-weighted sum of the iterates. The
// vector at a step's end starts the next step.
//
// Backward-firing configurations carry a distribution forward in time,
// forward-firing ones a vector of per-state values backward.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/TerminationCheck.h"
#include "analyser/ctmc/solver/SolverB.h"
#include "analyser/mult/FoxGlynnWeightGenerator.h"

namespace kelvor::ctmc {

// The cumulative mode over two or more steps: the plain transient vector at
// each step's end, computed alongside from the same start vector.
struct TransientCompanion {
  TransientCompanion(unsigned long n) : iterate(n, true), distribution(n, true) {}
  ComputationVectors::Vector iterate;
  ComputationVectors::Vector distribution;
  // Plain weights; its reciprocal rate stays 0.
  kelvor::mult::FoxGlynnWeightGenerator weights;
};

template <class A, class Detection>
class TransientSolver : public SolverB {
 public:
  TransientSolver(FiniteCTMCModel* chain, unsigned threads, ComputationVectors& vectors, bool cumulative);
  ~TransientSolver() override;

  bool checkEngineSupport() override { return true; }
  // Start value 1.0 on the tangible ones of states.
  void setTrivialStates(vesk::idd::Idd& states) override;
  void setInitialStates(vesk::idd::Idd&) override {}
  void prepareSolving() override {}
  // The result (the distribution at T, or its integral over [0, T]) in sum().
  void solve(double T) override;
  Vector* initialDistribution() override { return &vectors->initialVector(); }
  Vector* sum() override { return &vectors->resultVector(); }
  Vector* tmp() override { return &vectors->tmpVector(); }
  Vector* b() override { return &vectors->own; }
  // Every reachable state outside nonZero starts at 0.
  void setZeroStates(const vesk::idd::Idd& nonZero) override;
  // The weights of one step of length step; the right truncation point.
  virtual uint32_t iterations(double step, bool quiet);

  // Per name a writer of the structure's distribution over time to
  // fileBase + "_dist_" + name; discretize bins the rewards (0: none).
  virtual void observeDistribution(const std::vector<std::string>& names, const std::string& fileBase,
                                   bool normalize, int discretize);
  // The names' expectations over time: one CSV of all of them, or one per
  // name to fileBase + "_exp_" + name.
  void observeExpectation(const std::vector<std::string>& names, const std::string& fileBase, bool singleFile);

  double getUniformizationRate() const { return uniformizationRate; }
  const kelvor::mult::FoxGlynnWeightGenerator& getWeights() const { return weights; }

 protected:
  using Check = TerminationCheck<Detection>;

  // The engine's run over x into s with the weights g and at most R iterations.
  uint64_t run(Vector& x, Vector& s, kelvor::mult::FoxGlynnWeightGenerator& g, uint32_t R, bool quiet, bool build,
               bool release);

  double uniformizationRate = 0;
  kelvor::mult::FoxGlynnWeightGenerator weights;
  bool cumulative;
  std::unique_ptr<TransientCompanion> companion;
  // The writers' reward vectors: one per distribution writer, one shared
  // scratch for the expectation writers.
  std::vector<std::unique_ptr<Vector>> rewardVectors;
  std::unique_ptr<Vector> observationVector;
};

template <class A, class Detection>
class CumulativeTransientSolver : public TransientSolver<A, Detection> {
 public:
  CumulativeTransientSolver(FiniteCTMCModel* chain, unsigned threads, ComputationVectors& vectors)
      : TransientSolver<A, Detection>(chain, threads, vectors, false) {
    this->cumulative = true;
  }
};

// The Poisson weight a run stopped after i of R iterations has not applied:
// every later iterate equals the last one. Below the left point a step
// weighs the generator's reciprocal rate (0 for plain weights).
double remainingWeight(const kelvor::mult::FoxGlynnWeightGenerator& g, uint64_t i, uint32_t R);

extern template class TransientSolver<C08, kelvor::mult::SteadyStateDetectionPrismRelative>;
extern template class TransientSolver<C19, kelvor::mult::SteadyStateDetectionPrismRelative>;
extern template class TransientSolver<C28, kelvor::mult::NoSteadyStateDetection>;
extern template class TransientSolver<C07, kelvor::mult::SteadyStateDetectionPrismRelative>;
extern template class TransientSolver<C27, kelvor::mult::SteadyStateDetectionPrismRelative>;
extern template class TransientSolver<C24, kelvor::mult::SteadyStateDetectionPrismRelative>;
extern template class TransientSolver<C25, kelvor::mult::SteadyStateDetectionPrismRelative>;
}  // namespace kelvor::ctmc
