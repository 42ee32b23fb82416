#include "analyser/simulation/DiscreteEvent.h"

#include <cmath>
#include <random>
#include <sstream>

#include "analyser/ctmc/chain/TimedTransitions.h"
#include "common/exc/Exc.h"

namespace kelvor::simulation {

DiscreteEvent::DiscreteEvent(const kelvor::ctmc::MarkovModel& model, unsigned workerId,
                             const std::vector<SimPlace>& places, const std::vector<SimTrans>& transitions,
                             double startTime, double endTime, const kelvor::aux::IntervalSplitter& intervalSplit,
                             MarkingPtr initialMarking, const Matrix& markingSums, const Matrix& markingSquares,
                             const Matrix& firingSums, const std::vector<double>& spResults)
    : Gillespie(model, workerId, places, transitions, startTime, endTime, intervalSplit, std::move(initialMarking),
                markingSums, markingSquares, firingSums, spResults),
      rateBounds(intervalSplit.getPoints().size(), 0.0) {
  // Its uniformised steps fire stochastic transitions only.
  const char* const what = "the discrete event simulation (--sim-algorithm=97)";
  kelvor::ctmc::refuseTimedTransitions(model, what, kTimedTransitionAlgorithms);
  kelvor::ctmc::refuseImmediateTransitions(model, what, kTimedTransitionAlgorithms);
}

DiscreteEvent::~DiscreteEvent() = default;

void DiscreteEvent::start(unsigned runs) {
  beginRuns(runs, "using discrete event simulation (MT) engine\n");
  rates = std::vector<double>(rates);
  groupRates = std::vector<double>(groupRates);
  rateBounds = std::vector<double>(rateBounds);
  for (unsigned i = 0; i < runs; ++i) simulateRun();
}

void DiscreteEvent::initialiseRun() {
  Gillespie::initialiseRun();
  nrEnabled = nrTrans;
  std::fill(enabled.begin(), enabled.end(), 1);
}

void DiscreteEvent::checkAllTransitions() {
  for (unsigned t = 0; t < nrTrans; ++t) DiscreteEvent::checkTransition(t);
}

void DiscreteEvent::checkTransition(unsigned t) {
  if (t < kinds.size() && kinds[t] == kelvor::ctmc::STOCHASTIC) {
    Gillespie::checkTransition(t);
    // Immediate transitions never fire here: every marking is one the
    // rate counts in.
    judgeRates();
  } else {
    SimAlgorithm::testEnabled(t);
  }
}

int32_t DiscreteEvent::selectTransition() {
  // A second failure chooses nothing here; it is no error.
  int32_t t = -1;
  return chooseByRate(t) ? t : -1;
}

bool DiscreteEvent::raiseBound(double& bound) const {
  const double d = bound == 0 ? 1.0 : bound;
  if (!(totalRate > bound) || std::fabs((totalRate - bound) / d) < 0x1p-52) return false;
  bound = std::ceil(totalRate);
  return true;
}

uint64_t DiscreteEvent::stepCount(double b, double w) {
  const double n = std::floor(b * w);
  if (!(n > 0)) return 0;
  // A 32-bit count would wrap for long steps under high rates.
  return n >= 0x1p64 ? UINT64_MAX : static_cast<uint64_t>(n);
}

void DiscreteEvent::checkResolution(double end) const {
  if (end + 1.0 / totalRate != end) return;
  std::ostringstream text;
  text << "the discrete event simulation cannot resolve the total rate " << totalRate << " up to time " << end
       << ": a step of " << 1.0 / totalRate << " does not move the clock there, so the run would never end";
  throw vesk::exc::Exc(VESK_HERE, text.str());
}

bool DiscreteEvent::uniformisedStep(double w, double& b) {
  const double end = currentTime + w;
  for (;;) {
    // Also for steps without firings: a fine grid has many of them.
    VESK_POLL_INTERRUPT();
    if (stopRequested) return false;
    raiseBound(b);
    // A total rate below b has longer steps: only a bound whose own step
    // does not move the clock asks at every firing.
    const bool resolved = end + 1.0 / b != end;
    const uint64_t n = stepCount(b, w);
    uint64_t s = 0;
    bool restart = false;
    while (s < n) {
      if (totalRate == 0) break;
      // Steps the clock cannot tell apart at the end of the interval are
      // more than a run can take.
      if (!resolved) checkResolution(end);
      // Within 2^-52 of the bound the ratio may pass 1.
      const double p = std::min(1.0, totalRate / b);
      std::negative_binomial_distribution<uint64_t> nulls(1, p);
      const uint64_t m = nulls(randomEngine);
      if (m >= n - s) {
        VESK_POLL_INTERRUPT();
        break;
      }
      s += m + 1;
      const int32_t t = DiscreteEvent::selectTransition();
      if (t >= 0) {
        lastFired = t;
        fireAs<DiscreteEvent>(static_cast<unsigned>(t));
      }
      if (raiseBound(b)) {
        // The firings so far stand; the step is counted anew under the
        // raised bound, from the same time.
        restart = true;
        break;
      }
      VESK_POLL_INTERRUPT();
      if (stopRequested) break;
    }
    if (!restart) break;
  }
  currentTime += w;
  setMarkingTime(currentTime);
  return true;
}

void DiscreteEvent::simulateRun() {
  initialiseRun();
  checkAllTransitions();
  catchUpOutput(currentTime);
  // The grid starts at sim-start; the stretch before it is one step, or
  // the rows after the grid's length would never be taken.
  if (startTime > currentTime && !intervalSplit.getPoints().empty()) {
    if (!uniformisedStep(startTime - currentTime, leadBound)) return;
    catchUpOutput(currentTime);
  }
  const std::vector<double>& widths = intervalSplit.getPoints();
  for (size_t k = 0; k < widths.size(); ++k) {
    if (!uniformisedStep(widths[k], rateBounds[k])) return;
    catchUpOutput(currentTime);
  }
  finishRunOutput();
}

}  // namespace kelvor::simulation
