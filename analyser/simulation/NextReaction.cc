/*
 * Keeps one key per transition in a priority queue, the time at which it would fire, and lets the
 * smallest key decide both the next time and the next transition. A run starts by resetting rates
 * and queue, then checkAllTransitions gives each enabled stochastic transition its first key.
 * After that checkTransition updates single keys, relying on currentTime and lastFired to tell a
 * fresh draw from a rescaled one.
 */
#include "analyser/simulation/NextReaction.h"

namespace kelvor::simulation {

NextReaction::NextReaction(const kelvor::ctmc::MarkovModel& model, unsigned workerId,
                           const std::vector<SimPlace>& places, const std::vector<SimTrans>& transitions,
                           double startTime, double endTime, const kelvor::aux::IntervalSplitter& intervalSplit,
                           MarkingPtr initialMarking, const Matrix& markingSums, const Matrix& markingSquares,
                           const Matrix& firingSums, const std::vector<double>& spResults)
    : SimAlgorithm(workerId, places, transitions, startTime, endTime, intervalSplit, std::move(initialMarking),
                   markingSums, markingSquares, firingSums, spResults),
      model(model),
      kinds(model.getFiringKinds()),
      rates(transitions.size(), 0.0),
      reactionQueue(transitions.size(), kNever) {
  immediateList = std::make_unique<ImmediateTransitionList>();
  timeline = std::make_unique<TimeEventTimeline>();
}

NextReaction::~NextReaction() = default;

void NextReaction::start(unsigned runs) {
  beginRuns(runs, "using simulative next reaction method (MT) engine\n");
  rates = std::vector<double>(rates);
  for (unsigned i = 0; i < runs; ++i) simulateRun();
}

void NextReaction::simulateRun() { runLoop<NextReaction>(); }

void NextReaction::initialiseRun() {
  resetRun();
  std::fill(rates.begin(), rates.end(), 0.0);
  // Keys of the last run must not carry over into this one.
  reactionQueue.reset();
}

void NextReaction::checkAllTransitions() {
  for (unsigned t = 0; t < nrTrans; ++t) {
    // Posing as the last fired transition sends t down the fresh draw branch of checkTransition.
    // The -1 after the loop matches no transition, so later checks rescale again.
    lastFired = static_cast<int32_t>(t);
    NextReaction::checkTransition(t);
  }
  lastFired = -1;
}

void NextReaction::checkTransition(unsigned t) {
  const bool en = SimAlgorithm::testEnabled(t);
  if (t >= kinds.size()) return;
  const uint32_t kind = kinds[t];
  if (kind != kelvor::ctmc::STOCHASTIC) {
    checkTimedTransition(t, kind, en);
    return;
  }
  const double old = rates[t];
  if (!en) {
    // A disabled transition loses its clock: it draws afresh when enabled.
    if (old > 0) {
      rates[t] = 0;
      reactionQueue.change(t, kNever);
    }
    return;
  }
  double a = stochasticRate(t);
  double key = 0;
  // The negated comparison also catches a NaN rate, which would otherwise reach the queue as a
  // key.
  if (!(a > 0) || countsAsZero(a)) {
    key = kNever;
    if (enabled[t] != 0 && nrEnabled != 0) {
      enabled[t] = 0;
      --nrEnabled;
    }
    // The stored 0 makes the next check with a positive rate draw afresh, so kNever is never
    // rescaled as if it were a real time.
    a = 0;
  } else if (static_cast<int32_t>(t) == lastFired || countsAsZero(old)) {
    key = exponentialTime(a);
  } else {
    const double now = currentTime;
    // Only the time still to wait is stretched by old / a, which keeps the earlier draw usable. At
    // time 10 with key 14, a rate going from 2 to 4 halves the remaining 4 and gives key 12.
    key = now + (reactionQueue.getKey(t) - now) * (old / a);
  }
  rates[t] = a;
  reactionQueue.change(t, key);
}

double NextReaction::nextTimePoint() {
  const double key = reactionQueue.empty() ? kNever : reactionQueue.frontKey();
  const double t = timeline->empty() ? key : timeline->GetTimeEventTime(key);
  setMarkingTime(t);
  return t;
}

int32_t NextReaction::selectTransition() {
  // Only the stepping interface can ask while no transition has a time.
  if (reactionQueue.empty() || !(reactionQueue.frontKey() < kNever)) return -1;
  return static_cast<int32_t>(reactionQueue.front());
}

}  // namespace kelvor::simulation
