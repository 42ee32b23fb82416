// Explicit fast adaptive uniformization: instead of simulating, moves the
// transient distribution of the net's chain forward over the explored
// markings, pruning those of negligible probability, with a birth process
// over the adapted rates in place of the Poisson weights. Vanishing
// markings pass their probability on at once. One object on the calling
// thread; its rows are expectations.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/simulation/SimAlgorithm.h"
#include "analyser/simulation/StateSpace.h"

namespace kelvor::simulation {
namespace fau {

struct Successor {
  uint32_t trans = 0;
  // The rate, or the weight of an immediate transition.
  double value = 0;
  uint32_t succ = 0xFFFFFFFFu;
};

// What a formula predicate makes of a state; the codes are the node states.
// An absorbed state keeps its probability but is not counted (an until whose
// left side fails).
enum Judgement : int32_t { unjudged = 0, accepted = 1, refused = 2, absorbed = 3 };

struct node {
  MarkingPtr marking;
  std::vector<Successor> successors;
  double prob = 0;
  double probNext = 0;
  // Between sub-intervals: the probability at the current time.
  double probAcc = 0;
  double exitRate = 0;
  // A Judgement; accepted and absorbed nodes spread nothing from then on.
  int32_t state = unjudged;
  bool vanishing = false;
};

}  // namespace fau

class ExplicitFAU : public SimAlgorithm {
 public:
  static constexpr bool singleObject = true;
  // Its sums are the results themselves, whatever the run count.
  static constexpr bool computesExpectations = true;
  // (marking, time, second time, deadlock) -> the state's judgement.
  using Predicate = std::function<fau::Judgement(MarkingPtr, double, double, bool)>;

  // Reads appr-steps, appr-delta, appr-epsilon and appr-lambda.
  ExplicitFAU(const kelvor::ctmc::MarkovModel& model, unsigned workerId, const std::vector<SimPlace>& places,
              const std::vector<SimTrans>& transitions, double startTime, double endTime,
              const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking,
              const Matrix& markingSums, const Matrix& markingSquares, const Matrix& firingSums,
              const std::vector<double>& spResults);
  ~ExplicitFAU() override;

  // One computation, whatever runs is.
  void start(unsigned runs) override;
  [[noreturn]] const StepRecord& next(bool restart) override;
  void initialiseRun() override {}
  void checkAllTransitions() override {}
  double nextTimePoint() override { return currentTime; }
  int32_t selectTransition() override { return -1; }
  void checkTransition(unsigned) override {}
  bool isEnabled(unsigned) override { return false; }
  void fireTransition(unsigned) override {}
  void generateResultPoint() override;

  void simulateRun();
  // The sub-intervals of an interval of length d: each birth process stays
  // short, so that the cost grows with d and not with its square. Refuses a
  // count beyond the steps of a run.
  static unsigned chooseSteps(unsigned steps, double d, double lambda);
  // Not owned; must outlive the computation.
  void setFormulaPredicate(const Predicate* predicate) { formulaPredicate = predicate; }
  // Judges the states met before sim-start (otherwise none is judged
  // there). A state it finds absorbed stops spreading; at sim-start its
  // probability is dropped as failed and every state is judged afresh.
  // Not owned.
  void setBeforeStartPredicate(const Predicate* predicate) { beforeStartPredicate = predicate; }

  double getMaxLambda() const { return maxLambda; }
  double getLostProbability() const { return lostProbability; }
  double getFailedProbability() const { return failedProbability; }
  const kelvor::statespace::StateSpace<fau::node>& getStates() const { return space; }

 private:
  using Index = uint32_t;
  // The sub-intervals of an interval of length d that ends at or before the
  // time bound; a refusal names the bound.
  unsigned stepsUpTo(double bound, double d) const;
  void shiftProbabilities();
  // A sub-interval of length dt whose birth process may drop eps.
  void solution(double dt, double eps);
  // What each of n sub-intervals of one interval may drop: epsilon, or a
  // share of it when the automatic count goes past its minimum of eight.
  double epsilonShare(unsigned n) const;
  double collect(unsigned k);
  void propagate(double lambda, double w, unsigned k);
  void checkVanishing(unsigned k);
  // A vanishing initial marking hands its mass on before any time passes.
  void settleStart();
  // After many passes of checkVanishing: an error when the vanishing nodes
  // that hold probability reach, through immediate successors, only
  // vanishing nodes, so the passes would never end. A search that meets
  // a tangible node, or grows past its bound, is silent.
  void refuseClosedVanishing();
  Index newNode(MarkingPtr marking);
  // The successor along entry s of node i, made on first use.
  Index successorOf(Index i, size_t s);
  void computeRate(Index i);
  double transitionValue(unsigned t, vesk::functions::FunctionArgument& m) const;
  void checkNodeState(Index i);
  void resetStates();
  // At sim-start: drops what the states absorbed before it, forgets every
  // judgement.
  void dropFailed();
  void emitDueOutput();
  void finish();

  const kelvor::ctmc::MarkovModel& model;
  const std::vector<uint32_t>& kinds;
  double t = 0;
  double secondTime = 0;
  kelvor::statespace::StateSpace<fau::node> space;
  unsigned steps = 0;
  double delta = 1e-11;
  double epsilon = 1e-7;
  double maxLambda = 0;
  bool restart = false;
  double enabledSum = 0;
  double enabledCount = 0;
  double lostProbability = 0;
  double failedProbability = 0;
  bool beforeStart = false;
  const Predicate* formulaPredicate = nullptr;
  const Predicate* beforeStartPredicate = nullptr;
};

}  // namespace kelvor::simulation
