/*
 * Advances a run by approximate leaps or by blocks of exact single steps, one per iterate() call,
 * with lastLeapFirings carrying the choice from call to call. A leap goes through markCritical(),
 * selectTau(), selectTransitions() and fireTransitions() in that order, because each relies on
 * what came before in critical, criticalRateSum or firingNumbers. fireTransitions() tries the leap
 * out in scratch, so a rejected one leaves marking and time alone and the next call draws again.
 */
#include "analyser/simulation/TauLeaping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "analyser/ctmc/chain/TimedTransitions.h"
#include "analyser/net/ptnet/Trans.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::simulation {

TauLeaping::TauLeaping(const kelvor::ctmc::MarkovModel& model, unsigned workerId, const std::vector<SimPlace>& places,
                       const std::vector<SimTrans>& transitions, double startTime, double endTime,
                       const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking,
                       const Matrix& markingSums, const Matrix& markingSquares, const Matrix& firingSums,
                       const std::vector<double>& spResults)
    : Gillespie(model, workerId, places, transitions, startTime, endTime, intervalSplit, std::move(initialMarking),
                markingSums, markingSquares, firingSums, spResults),
      firingNumbers(transitions.size(), 0),
      critical(transitions.size(), 0),
      mu(places.size(), 0.0),
      sigmaSquared(places.size(), 0.0),
      scratch(places.size(), 0) {
  // A timed event would need nextTimePoint between leaps, which a leap has not.
  kelvor::ctmc::refuseTimedTransitions(model, "tau leaping (--sim-algorithm=3)", kTimedTransitionAlgorithms);
  for (unsigned p = 0; p < nrPlaces; ++p)
    for (const PlaceChange& c : places[p].changedBy)
      if (c.change < 0) {
        // Leaving at the first consumer lists a place once, however many transitions take from it.
        reactantPlaces.push_back(p);
        break;
      }
}

TauLeaping::~TauLeaping() = default;

void TauLeaping::start(unsigned runs) {
  beginRuns(runs, "using simulative tau-leaping (MT) engine\n");
  rates = std::vector<double>(rates);
  groupRates = std::vector<double>(groupRates);
  for (unsigned i = 0; i < runs; ++i) simulateRun();
}

const StepRecord& TauLeaping::next(bool) { ERROR("simulative tau-leaping (MT) engine doesn't support this!!!\n"); }

void TauLeaping::initialiseRun() {
  Gillespie::initialiseRun();
  rejections = 0;
  // kLeapNext lies above kMinLeapFirings, so a run opens with a leap.
  lastLeapFirings = kLeapNext;
  singleStepsDone = 0;
  std::fill(scratch.begin(), scratch.end(), 0);
  std::fill(critical.begin(), critical.end(), 0);
}

void TauLeaping::simulateRun() {
  initialiseRun();
  checkAllTransitions();
  checkImmediateTransitions();
  checkTimeline();
  catchUpOutput(currentTime);
  while (currentTime < endTime) {
    iterate();
    checkImmediateTransitions();
    checkTimeline();
    catchUpOutput(currentTime);
    VESK_POLL_INTERRUPT();
  }
  finishRunOutput();
}

void TauLeaping::fireOne(bool withImmediate) {
  const int32_t t = selectTransition();
  if (t < 0) return;
  lastFired = t;
  fireTransition(static_cast<unsigned>(t));
  if (withImmediate) checkImmediateTransitions();
}

void TauLeaping::iterate() {
  // A leap of 9 firings, even a rejected one, leads into a block of single steps; one of 10 lets
  // leaping go on.
  if (lastLeapFirings < kMinLeapFirings) {
    rejections = 0;
    if (singleStepsDone < kSingleSteps) {
      // The block begins with a waiting time, so it has as many waits as firings.
      if (singleStepsDone != 0) fireOne(true);
      // The firing that ends this wait is left to the next call, so output up to the new time
      // still sees the old marking.
      currentTime = exponentialTime(totalRate);
      setMarkingTime(currentTime);
      ++singleStepsDone;
    } else {
      // After 100 waits and 99 firings the last firing is due, without a new wait; simulateRun()
      // then handles the immediate transitions.
      fireOne(false);
      lastLeapFirings = kLeapNext;
      singleStepsDone = 0;
    }
    return;
  }
  markCritical();
  double tau1 = 0, tau2 = 0;
  selectTau(tau1, tau2);
  // With tau1 0.5, a tau2 of 0.2 gives a leap of 0.2 with one critical firing, while 0.8 gives a
  // leap of 0.5 with none.
  bool fireCritical = !(tau2 < 0 || tau2 > tau1);
  double tau = fireCritical ? tau2 : tau1;
  // After the last row the leaps are cut at the end of the run.
  const double cut = outputIndex < markingSums.size() ? nextOutputTime : endTime;
  checkClock(currentTime, tau, totalRate);
  const double reached = currentTime + tau;
  if (reached > cut) {
    tau = cut - currentTime;
    // The critical firing was due at the uncut end, beyond the cut. Exponential waits have no
    // memory, so the next leap may draw a new one.
    fireCritical = false;
  }
  const int32_t chosen = selectTransitions(tau, fireCritical);
  uint64_t fired = chosen >= 0 ? 1 : 0;
  for (uint64_t k : firingNumbers) fired += k;
  // Without the clamp a total of 2^32 would narrow to 0 and wrongly start single steps.
  lastLeapFirings = static_cast<unsigned>(std::min<uint64_t>(fired, kLeapNext));
  if (fireTransitions(chosen)) {
    // A cut leap ends at the output time itself, not at the rounding of
    // time + (output time - time) that would wait for one more leap.
    currentTime = std::min(cut, reached);
    setMarkingTime(currentTime);
    rejections = 0;
    return;
  }
  ++rejections;
  if (rejections == 3) WARNING("Tau Leaping: rejected three or more consecutive leaps, consider reducing epsilon.\n");
  if (rejections >= 10) ERROR("Tau Leaping: rejected ten consecutive leaps, terminating simulation.\n");
}

void TauLeaping::markCritical() {
  for (unsigned t = 0; t < nrTrans; ++t) {
    critical[t] = 0;
    for (const FiringEffect& e : transitions[t].firingEffects) {
      if (e.reset || e.change >= 0) continue;
      // The quotient is how many firings the place can still supply: at change -2, 11 tokens give
      // 5 and are critical, 12 give 6 and are not.
      if (tokens(e.place) / static_cast<unsigned>(-e.change) <= static_cast<unsigned>(kCriticalThreshold)) {
        critical[t] = 1;
        break;
      }
    }
  }
}

void TauLeaping::updateMuAndSigmaSquared() {
  std::fill(mu.begin(), mu.end(), 0.0);
  std::fill(sigmaSquared.begin(), sigmaSquared.end(), 0.0);
  for (unsigned t = 0; t < nrTrans; ++t) {
    const double a = rates[t];
    for (const FiringEffect& e : transitions[t].firingEffects) {
      if (e.change == 0) continue;
      const double v = e.change;
      // Mean and variance of the change per unit time. Changes +1 and -1 at rate 4 each give mu 0
      // but sigmaSquared 8, so a balanced place still limits the leap.
      mu[e.place] += v * a;
      sigmaSquared[e.place] += v * v * a;
    }
  }
}

void TauLeaping::selectTau(double& tau1, double& tau2) {
  criticalRateSum = 0;
  for (unsigned t = 0; t < nrTrans; ++t)
    if (critical[t] != 0) criticalRateSum += rates[t];
  // The -1 also keeps selectTransitions() from drawing against a zero sum, where its loop would
  // never end.
  tau2 = countsAsZero(criticalRateSum) ? -1.0 : exponentialTimeStep(criticalRateSum);
  updateMuAndSigmaSquared();
  // Stays when no reactant place changes; the cut in iterate() then sets the length.
  tau1 = std::numeric_limits<double>::max();
  for (uint32_t p : reactantPlaces) {
    // The allowed change is at least one token: 50 tokens give 1, 1000 give 10. With 10, mu 20 and
    // sigmaSquared 400 the bounds are 0.5 and 0.25, so tau1 is 0.25.
    const double b = std::max(1.0, kEpsilon * tokens(p) / kG);
    if (mu[p] != 0) tau1 = std::min(tau1, b / std::fabs(mu[p]));
    if (sigmaSquared[p] != 0) tau1 = std::min(tau1, b * b / sigmaSquared[p]);
  }
}

int32_t TauLeaping::selectTransitions(double tau, bool fireCritical) {
  double u = 0;
  if (fireCritical) {
    // A u of 0 would fail the first running < u test and choose nothing.
    do u = uniform01(randomEngine) * criticalRateSum;
    while (u == 0);
  }
  int32_t chosen = -1;
  double running = 0;
  for (unsigned t = 0; t < nrTrans; ++t) {
    firingNumbers[t] = 0;
    if (critical[t] != 0) {
      // For critical rates 2, 3, 5 and u = 4, running goes 0, 2, 5 and the second transition stays
      // chosen.
      if (fireCritical && running < u && rates[t] > 0) {
        running += rates[t];
        chosen = static_cast<int32_t>(t);
      }
      continue;
    }
    const double mean = rates[t] * tau;
    // The Poisson distribution requires a positive mean; otherwise the count stays 0.
    if (mean > 0) firingNumbers[t] = static_cast<uint64_t>(std::poisson_distribution<int64_t>(mean)(randomEngine));
  }
  return chosen;
}

bool TauLeaping::fireTransitions(int32_t chosen) {
  // Signed counts may dip below zero midway, as only the final sums are tested: 3 tokens with -5
  // and then +4 end at 2 and pass.
  for (unsigned p = 0; p < nrPlaces; ++p) scratch[p] = tokens(p);
  auto apply = [&](unsigned t, uint64_t k) {
    for (const FiringEffect& e : transitions[t].firingEffects)
      scratch[e.place] = e.reset ? e.change : scratch[e.place] + static_cast<int64_t>(e.change) * static_cast<int64_t>(k);
  };
  for (unsigned t = 0; t < nrTrans; ++t)
    if (firingNumbers[t] > 0) apply(t, firingNumbers[t]);
  if (chosen >= 0) apply(static_cast<unsigned>(chosen), 1);
  // A count beyond what a marking holds is rejected like a negative one.
  for (unsigned p = 0; p < nrPlaces; ++p)
    if (scratch[p] < 0 || scratch[p] > std::numeric_limits<uint32_t>::max() - 1) return false;
  for (unsigned p = 0; p < nrPlaces; ++p) setTokens(p, static_cast<unsigned>(scratch[p]));
  for (unsigned t = 0; t < nrTrans; ++t) firingCounts[t] += static_cast<uint32_t>(firingNumbers[t]);
  if (chosen >= 0) {
    ++firingCounts[chosen];
    lastFired = chosen;
  }
  // The next leap reads the rates, which must match the new marking.
  checkAllTransitions();
  return true;
}

}  // namespace kelvor::simulation
