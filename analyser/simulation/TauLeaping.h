// Approximate simulation by tau leaping: every stochastic transition fires
// a Poisson number of times in one leap whose length bounds the relative
// change of the reactant places; transitions close to emptying a place are
// kept out of the leap and fire at most once, chosen like an exact step.
// Small leaps hand over to blocks of exact single steps. Runs only: the
// stepping interface is refused.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/simulation/Gillespie.h"

namespace kelvor::simulation {

class TauLeaping : public Gillespie {
 public:
  // Throws for a deterministic or scheduled transition, naming it.
  TauLeaping(const kelvor::ctmc::MarkovModel& model, unsigned workerId, const std::vector<SimPlace>& places,
             const std::vector<SimTrans>& transitions, double startTime, double endTime,
             const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking, const Matrix& markingSums,
             const Matrix& markingSquares, const Matrix& firingSums, const std::vector<double>& spResults);
  ~TauLeaping() override;

  void start(unsigned runs) override;
  [[noreturn]] const StepRecord& next(bool restart) override;
  void initialiseRun() override;

  void simulateRun();

  // One leap or one single step, as the run loop makes it.
  void iterate();
  void markCritical();
  // tau1 bounds the leap of the non-critical transitions; tau2 is the wait
  // for the next critical firing, -1 when none can fire.
  void selectTau(double& tau1, double& tau2);
  // The chosen critical transition, or -1.
  int32_t selectTransitions(double tau, bool fireCritical);
  // False, leaving everything as it was, when a count would go negative.
  bool fireTransitions(int32_t critical);
  void updateMuAndSigmaSquared();

  static constexpr int kCriticalThreshold = 5;
  static constexpr unsigned kMinLeapFirings = 10;
  static constexpr unsigned kSingleSteps = 100;
  static constexpr double kEpsilon = 0.03;
  static constexpr double kG = 3.0;
  static constexpr unsigned kLeapNext = 4294967295u;

  bool isCritical(unsigned t) const { return critical[t] != 0; }
  const std::vector<uint32_t>& getReactantPlaces() const { return reactantPlaces; }
  unsigned getRejections() const { return rejections; }
  unsigned getLastLeapFirings() const { return lastLeapFirings; }
  const std::vector<double>& getMu() const { return mu; }
  const std::vector<double>& getSigmaSquared() const { return sigmaSquared; }
  void setNextOutputTime(double t) { nextOutputTime = t; }

 private:
  void fireOne(bool withImmediate);

  std::vector<uint64_t> firingNumbers;
  double criticalRateSum = 0;
  std::vector<uint8_t> critical;
  unsigned rejections = 0;
  unsigned lastLeapFirings = kLeapNext;
  unsigned singleStepsDone = 0;
  std::vector<double> mu;
  std::vector<double> sigmaSquared;
  std::vector<int64_t> scratch;
  std::vector<uint32_t> reactantPlaces;
};

}  // namespace kelvor::simulation
