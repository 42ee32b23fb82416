/*
 * Simulates in steps of fixed length delta, where one step may fire a transition many times. Each
 * leap shuffles the visiting order, then for each enabled transition draws a firing count from a
 * binomial distribution and applies it at once, so later transitions see the changed marking.
 * isEnabled supplies the upper limit of that count and keeps enabled and nrEnabled in step with
 * the marking. The constructor reads the options and computes the reference rates that weight the
 * shuffle. simulateRun drives whole runs, while next makes one step per call for a caller that
 * wants the firings.
 */
#include "analyser/simulation/DeltaLeaping.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "analyser/const/BasicConstant.h"
#include "analyser/const/ConstantsRegistry.h"
#include "analyser/ctmc/chain/TimedTransitions.h"
#include "analyser/net/ptnet/Trans.h"
#include "analyser/simulation/RegistryOption.h"
#include "common/exc/Exc.h"

namespace kelvor::simulation {
namespace {

// The "sf_" constants are shared by all workers; a constant holds a plain
// value, so every read and write goes through this lock.
std::mutex& factorLock() {
  // A local static is initialised once, even when several threads make the first call together.
  static std::mutex lock;
  return lock;
}

std::string number(double x) {
  std::ostringstream text;
  text << x;
  return text.str();
}

}  // namespace

DeltaLeaping::DeltaLeaping(const kelvor::ctmc::MarkovModel& model, unsigned workerId,
                           const std::vector<SimPlace>& places, const std::vector<SimTrans>& transitions,
                           double startTime, double endTime, const kelvor::aux::IntervalSplitter& intervalSplit,
                           MarkingPtr initialMarking, const Matrix& markingSums, const Matrix& markingSquares,
                           const Matrix& firingSums, const std::vector<double>& spResults)
    : SimAlgorithm(workerId, places, transitions, startTime, endTime, intervalSplit, std::move(initialMarking),
                   markingSums, markingSquares, firingSums, spResults),
      order(transitions.size(), 0),
      referenceRates(transitions.size(), 0.0),
      factors(transitions.size(), 1.0) {
  immediateList = std::make_unique<ImmediateTransitionList>();
  timeline = std::make_unique<TimeEventTimeline>();
  // A leap would take a delay, a firing time or a weight for a rate.
  const char* const what = "delta leaping (--sim-algorithm=4)";
  kelvor::ctmc::refuseTimedTransitions(model, what, kTimedTransitionAlgorithms);
  kelvor::ctmc::refuseImmediateTransitions(model, what, kTimedTransitionAlgorithms);
  readRegistryOption("sim-delta", delta);
  // Written as a negation so that NaN is refused too.
  if (!(delta > 0) || !std::isfinite(delta))
    throw vesk::exc::Exc(VESK_HERE, "delta leaping needs a positive step length: --sim-delta=" + number(delta));
  // Steps are counted in 64 bits.
  if (!(endTime / delta < 0x1p64))
    throw vesk::exc::Exc(VESK_HERE, "--sim-delta=" + number(delta) +
                                        " needs more than 2^64 steps to reach the end time " + number(endTime));
  // Tolerance for rounding in the computed times: a leap that ends a hair short of endTime counts
  // as having reached it, and no extra leap follows.
  slack = delta * 0x1p-30;
  readRegistryOption("sim-scaling-factor", scaling);
  if (scaling) {
    // Filled only when scaling is on, so every use of constants must stay behind that test.
    constants.assign(nrTrans, nullptr);
    auto& registry = kelvor::constants::getConstantRegistry();
    // The lock covers both lookup and registration, so two workers cannot both miss a name and
    // register it twice.
    std::lock_guard<std::mutex> guard(factorLock());
    for (unsigned t = 0; t < nrTrans; ++t) {
      const std::string name = "sf_" + (transitions[t].transition != nullptr ? transitions[t].transition->getName()
                                                                              : std::to_string(t));
      kelvor::constants::Constant* c = registry.lookUpConstant(name);
      if (c == nullptr) {
        auto* made = new kelvor::constants::BasicConstant<double>(name);
        made->setValue(1.0);
        registry.registerConstant(made);
        constants[t] = made;
        continue;
      }
      constants[t] = dynamic_cast<kelvor::constants::BasicConstant<double>*>(c);
      if (constants[t] == nullptr)
        throw vesk::exc::Exc(VESK_HERE, "the scaling constant \"" + name + "\" must be a double constant");
      // A factor already in the registry is the starting value here instead of 1.
      factors[t] = constants[t]->getValue();
    }
  }
  // Every place at the largest lower bound that names it.
  for (unsigned p = 0; p < nrPlaces; ++p) setTokens(p, 0);
  // With lower bounds 2 and 3 on the same place, the place gets 3 tokens. Upper bounds are not
  // considered.
  for (const SimTrans& tr : transitions)
    for (const PrePlace& iv : tr.enablingIntervals) setTokens(iv.place, std::max(tokens(iv.place), iv.lower));
  marking->init();
  // No run need ever reach this marking: a rate without a value there only
  // leaves the transition out of the shuffle's weights.
  for (unsigned t = 0; t < nrTrans; ++t) {
    const RateEvaluator& rate = *transitions[t].rateEvaluator;
    try {
      const double v = rate.unchecked(marking.get());
      referenceRates[t] = rate.usable(v) ? v : 0.0;
    } catch (const vesk::exc::InterruptExc&) {
      // An interrupt has to leave the constructor and must not be taken for a rate without a
      // value.
      throw;
    } catch (const vesk::exc::Exc&) {
      referenceRates[t] = 0.0;
    }
  }
  // Back to the start marking for whoever reads it before the first run.
  resetRun();
}

DeltaLeaping::~DeltaLeaping() = default;

void DeltaLeaping::start(unsigned runs) {
  beginRuns(runs, "using simulative delta-leaping (MT) engine\n");
  order = std::vector<uint32_t>(order);
  // Factors adapted in one run carry over to the next, as initialiseRun does not reset them.
  factors = std::vector<double>(factors);
  for (unsigned i = 0; i < runs; ++i) simulateRun();
}

void DeltaLeaping::initialiseRun() {
  resetRun();
  leaps = 0;
  for (unsigned t = 0; t < nrTrans; ++t) order[t] = t;
  refreshEnabled();
}

// Called for the side effect of isEnabled on enabled and nrEnabled; the degree is discarded.
void DeltaLeaping::refreshEnabled() {
  unsigned degree = 0;
  for (unsigned t = 0; t < nrTrans; ++t) isEnabled(t, degree);
}

// Sets degree to the number of times the token counts cover the lower bounds: 7 tokens at lower
// bound 2 and 5 at lower bound 1 give min(3, 5) = 3. A lower bound of 0 sets no limit, and without
// any limit the degree is 1. The upper bound is exclusive. On true the degree is at least 1, which
// leap relies on when it divides by it.
bool DeltaLeaping::isEnabled(unsigned t, unsigned& degree) {
  degree = 4294967295u;
  for (const PrePlace& iv : transitions[t].enablingIntervals) {
    const unsigned n = tokens(iv.place);
    if (n < iv.lower || n >= iv.upper) {
      if (enabled[t] != 0 && nrEnabled != 0) {
        enabled[t] = 0;
        --nrEnabled;
      }
      degree = 0;
      return false;
    }
    if (iv.lower != 0) degree = std::min(degree, n / iv.lower);
  }
  if (enabled[t] == 0) {
    enabled[t] = 1;
    ++nrEnabled;
  }
  if (degree == 4294967295u) degree = 1;
  return true;
}

// Offers each position a swap with a random later one, accepted with probability rc / (ri + rc),
// so higher reference rates tend to move forward. Rates 1 and 3 swap with probability 0.75. The
// order carries over to the next leap.
void DeltaLeaping::shuffle() {
  const unsigned n = nrTrans;
  if (n < 2) return;
  for (unsigned i = 0; i + 1 < n; ++i) {
    const unsigned c = i + std::uniform_int_distribution<unsigned>(1, n - 1 - i)(randomEngine);
    const double rc = referenceRates[order[c]];
    // A candidate without a positive rate is not moved forward, which also rules out 0 / 0 below.
    if (!(rc > 0)) continue;
    const double ri = referenceRates[order[i]];
    if (rc / (ri + rc) > uniform01(randomEngine)) std::swap(order[i], order[c]);
  }
}

void DeltaLeaping::leap() {
  shuffle();
  // A leap that fires nothing enters no marking by a firing.
  lastFired = -1;
  for (uint32_t t : order) {
    unsigned m = 0;
    if (!isEnabled(t, m)) continue;
    const double f = evaluate(t);
    if (countsAsZero(f)) continue;
    // The expected firings in the step, spread over m possible ones. With f = 6, delta = 0.1,
    // factor 1 and m = 3, lambda is 0.2, and each of the 3 fires with probability 1 - exp(-0.2),
    // about 0.18.
    const double lambda = f * (delta * factors[t]) / m;
    if (scaling && lambda > 1.0 && std::fabs(lambda - 1.0) >= 0x1p-52) {
      // A lambda of 2 halves the factor, which would bring lambda to 1 at the same marking. The
      // new factor counts from the next visit; the draw below keeps the present lambda.
      factors[t] /= lambda;
      std::lock_guard<std::mutex> guard(factorLock());
      constants[t]->setValue(factors[t]);
    }
    // expm1 keeps precision for small lambda, where 1 - exp(-lambda) would lose digits.
    uint64_t k = std::binomial_distribution<uint64_t>(m, -std::expm1(-lambda))(randomEngine);
    if (k > m) k = 0;
    // Firing no times changes nothing, a reset included.
    if (k == 0) continue;
    for (const FiringEffect& e : transitions[t].firingEffects) {
      // Signed 64-bit arithmetic lets a negative change be applied to an unsigned count: 5 tokens
      // with change -2 and k = 2 leave 1.
      const int64_t base = e.reset ? 0 : static_cast<int64_t>(tokens(e.place));
      setTokens(e.place, static_cast<unsigned>(base + static_cast<int64_t>(e.change) * static_cast<int64_t>(k)));
    }
    firingCounts[t] += static_cast<uint32_t>(k);
    lastFired = static_cast<int32_t>(t);
    recordFiring(t, static_cast<uint32_t>(k));
  }
  // Transitions visited early may have been disabled by later firings.
  refreshEnabled();
  setLeaps(leaps + 1);
}

void DeltaLeaping::setLeaps(uint64_t n) {
  leaps = n;
  // Computed from the count instead of by repeated addition, so rounding errors do not pile up
  // over a long run.
  currentTime = initialTime + static_cast<double>(n) * delta;
  setMarkingTime(currentTime);
}

// The returned reference names the one step record, whose fired list is emptied on each call, so
// read it before calling again. In a dead marking the time becomes kNoEvent and finished is set.
const StepRecord& DeltaLeaping::next(bool restart) {
  recordFirings_ = true;
  SimAlgorithm::step.fired.clear();
  if (restart) {
    initialiseRun();
    setLeaps(1);
    return SimAlgorithm::step;
  }
  if (finished) return SimAlgorithm::step;
  if (nrEnabled == 0) {
    currentTime = kNoEvent;
    finished = true;
    return SimAlgorithm::step;
  }
  leap();
  return SimAlgorithm::step;
}

void DeltaLeaping::simulateRun() {
  initialiseRun();
  // Serves the output points at the start time before any firing changes the marking.
  catchUpOutput(currentTime + slack);
  while (currentTime + slack < endTime) {
    if (nrEnabled == 0) {
      // Dead: the marking stays as it is up to the end.
      currentTime = endTime;
      finished = true;
      catchUpOutput(currentTime);
      break;
    }
    leap();
    catchUpOutput(currentTime + slack);
    VESK_POLL_INTERRUPT();
  }
  // The last leap ends at the stop time, whatever the rounding of its time.
  currentTime = std::max(currentTime, endTime);
  finishRunOutput();
}

}  // namespace kelvor::simulation
