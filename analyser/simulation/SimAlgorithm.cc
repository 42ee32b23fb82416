/*
 * Carries out the steps that the simulation runs share: firing transitions, keeping track of which
 * are enabled, handling events fixed in time, and adding the marking to the output rows. A firing
 * changes the marking and rechecks its dependants, which updates the timeline and the immediate
 * list; immediate transitions then fire in a burst before time moves on. Which transition comes
 * next, and when, is left to selectTransition and nextTimePoint. resetRun restores the state of a
 * single run, while the row sums go on growing over all runs of the worker.
 */
#include "analyser/simulation/SimAlgorithm.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>

#include "analyser/ctmc/chain/ImmediateCycles.h"
#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::simulation {

// currentTime, lastFired, marking and finished are tied to the fields of step, so next() can hand
// out step without copying. The engine is seeded from std::rand(), so its draws depend on the
// earlier srand and on the order in which the workers are built.
SimAlgorithm::SimAlgorithm(unsigned workerId, const std::vector<SimPlace>& places,
                           const std::vector<SimTrans>& transitions, double startTime, double endTime,
                           const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking,
                           const Matrix& markingSums, const Matrix& markingSquares, const Matrix& firingSums,
                           const std::vector<double>& spResults)
    : workerId(workerId),
      nrPlaces(static_cast<unsigned>(places.size())),
      places(places),
      nrTrans(static_cast<unsigned>(transitions.size())),
      transitions(transitions),
      enabled(transitions.size(), 0),
      startTime(startTime),
      endTime(endTime),
      intervalSplit(intervalSplit),
      initialMarking(std::move(initialMarking)),
      currentTime(step.time),
      lastFired(step.transition),
      marking(step.marking),
      finished(step.ended),
      firingCounts(transitions.size(), 0),
      nextOutputTime(startTime),
      markingSums(markingSums),
      markingSquares(markingSquares),
      firingSums(firingSums),
      spResults(spResults),
      randomEngine(static_cast<uint32_t>(std::rand())),
      scheduledFiring_(transitions.size(), -std::numeric_limits<double>::infinity()) {
  currentTime = initialTime;
  marking.reset(this->initialMarking->clone());
  // A view into marking, not an owner: whoever replaces marking has to set it again, as
  // moveStateToThisThread does.
  extended_ = dynamic_cast<vesk::functions::ExtendedFunctionArgument*>(marking.get());
  if (extended_ == nullptr) throw vesk::exc::Exc(VESK_HERE, "a simulation marking must carry the model time");
  // The typeid test is exact, so an object of a derived class does not count as plain.
  if (typeid(*marking) == typeid(vesk::functions::ExtendedFunctionArgument)) plainMarking_ = extended_;
  constant_.assign(nrTrans, 0);
  constantValue_.assign(nrTrans, 0.0);
  unjudgedMark_.assign(nrTrans, 0);
  // Rates that do not depend on the marking are computed once; stochasticRate then returns them
  // without an evaluation.
  for (unsigned t = 0; t < nrTrans; ++t) {
    const vesk::functions::Function* f = transitions[t].rateFunction.get();
    if (f == nullptr || !f->isValue()) continue;
    // A value no run can use is refused where it is used: the transition
    // may never be enabled.
    const double v = transitions[t].rateEvaluator->unchecked(marking.get());
    if (!transitions[t].rateEvaluator->usable(v)) continue;
    constant_[t] = 1;
    constantValue_[t] = v;
  }
}

SimAlgorithm::~SimAlgorithm() = default;

// The interval is half open: with lower 2 and upper 5, a place enables at 2, 3 and 4 tokens. The
// flag and nrEnabled change together and only when the answer changes, so repeated tests do not
// count a transition twice. A transition without intervals is enabled in every marking.
bool SimAlgorithm::testEnabled(unsigned t) {
  for (const PrePlace& iv : transitions[t].enablingIntervals) {
    const unsigned x = tokens(iv.place);
    if (x < iv.lower || x >= iv.upper) {
      if (enabled[t] != 0 && nrEnabled != 0) {
        enabled[t] = 0;
        --nrEnabled;
      }
      return false;
    }
  }
  if (enabled[t] == 0) {
    enabled[t] = 1;
    ++nrEnabled;
  }
  return true;
}

// Unsigned arithmetic wraps, so a negative change subtracts: 5 tokens and a change of -2 leave 3.
// A reset place ends with just the change. Effects are applied in order, and a later one on the
// same place sees the earlier result.
void SimAlgorithm::applyEffects(unsigned t) {
  for (const FiringEffect& e : transitions[t].firingEffects) {
    const unsigned base = e.reset ? 0u : tokens(e.place);
    setTokens(e.place, base + static_cast<unsigned>(e.change));
  }
}

// Does not test whether t is enabled; that is up to the caller. Only the listed dependants are
// rechecked, after all effects are in place, so a transition missing from that list would keep an
// outdated state.
void SimAlgorithm::fireTransition(unsigned t) {
  applyEffects(t);
  ++firingCounts[t];
  for (uint32_t d : transitions[t].dependants) checkTransition(d);
}

void SimAlgorithm::generateResultPoint() {
  const unsigned r = outputIndex;
  std::vector<double>& sums = markingSums[r];
  std::vector<double>& squares = markingSquares[r];
  for (unsigned i = 0; i < sums.size(); ++i) {
    const double x = tokens(i);
    sums[i] += x;
    squares[i] += x * x;
  }
  std::vector<double>& fired = firingSums[r];
  // Counts go back to 0 with each row, so a row holds the firings since the row before: 4 firings
  // and then 3 more add 4 and 3, not 4 and 7.
  for (unsigned j = 0; j < fired.size(); ++j) {
    fired[j] += firingCounts[j];
    firingCounts[j] = 0;
  }
  if (workerId == 0 && progressTimer) ++*progressTimer;
}

void SimAlgorithm::resetRun() {
  nrEnabled = 0;
  nextOutputTime = startTime;
  outputIndex = 0;
  currentTime = initialTime;
  setMarkingTime(currentTime);
  lastFired = -1;
  finished = false;
  stopRequested = false;
  // Without places, nrPlaces - 1 would wrap round to the largest unsigned value.
  if (nrPlaces != 0) {
    const unsigned last = std::min(initialMarking->getMaxVarId(), nrPlaces - 1);
    for (unsigned id = 0; id <= last; ++id) marking->set(initialMarking->get(id), id);
  }
  marking->init();
  std::fill(firingCounts.begin(), firingCounts.end(), 0);
  std::fill(enabled.begin(), enabled.end(), 0);
  // Minus infinity lets the first scheduled time of a new run pass the comparison in
  // checkTimedTransition, whatever the last run fired.
  std::fill(scheduledFiring_.begin(), scheduledFiring_.end(), -std::numeric_limits<double>::infinity());
  timeline->Clear();
  immediateList->Clear();
  for (unsigned t : unjudged_) unjudgedMark_[t] = 0;
  unjudged_.clear();
}

// Each temporary is allocated by the calling thread and its buffer then moved in, so the data
// written most often lies in memory of the thread that runs the worker. The marking becomes a new
// object too, which is why the raw pointers into it are renewed.
void SimAlgorithm::moveStateToThisThread() {
  enabled = std::vector<uint8_t>(enabled);
  firingCounts = std::vector<uint32_t>(firingCounts);
  constant_ = std::vector<uint8_t>(constant_);
  constantValue_ = std::vector<double>(constantValue_);
  unjudgedMark_ = std::vector<uint8_t>(unjudgedMark_);
  markingSums = Matrix(markingSums);
  markingSquares = Matrix(markingSquares);
  firingSums = Matrix(firingSums);
  marking.reset(marking->clone());
  extended_ = static_cast<vesk::functions::ExtendedFunctionArgument*>(marking.get());
  if (plainMarking_ != nullptr) plainMarking_ = extended_;
}

// Has to be called on the thread that will do the runs. The timer expects one tick per run and
// row, 1000 runs of 11 rows making 11000, multiplied in 64 bits so that large counts do not
// overflow.
void SimAlgorithm::beginRuns(unsigned runs, const char* engineLine) {
  moveStateToThisThread();
  if (workerId == 0) {
    MESSAGE("%s", engineLine);
    progressTimer = std::make_shared<vesk::aux::ProgressTimer>(
        std::cout, static_cast<uint64_t>(runs) * static_cast<uint64_t>(markingSums.size()));
  }
}

// Throws when rounding swallows the step. At 1e16 neighbouring doubles are 2 apart, so a step of
// 0.5 leaves the time where it was. A step that is zero, negative or NaN is let through.
void SimAlgorithm::checkClock(double from, double typicalStep, double totalRate) {
  if (!(typicalStep > 0) || from + typicalStep != from) return;
  std::ostringstream text;
  text << "the simulation clock stops at time " << from << ": a step of " << typicalStep << " at the total rate "
       << totalRate << " does not move it, so the run would never end";
  throw vesk::exc::Exc(VESK_HERE, text.str());
}

double SimAlgorithm::exponentialTime(double rate) {
  const double wait = exponentialTimeStep(rate);
  const double to = currentTime + wait;
  // Only a draw that left the time as it was asks about the mean wait; most
  // draws are shorter than the mean, so a stuck clock is met within a few.
  if (to == currentTime && wait > 0 && wait < kNoEvent) checkClock(currentTime, 1.0 / rate, rate);
  return to;
}

// The draw is only a candidate, which the timeline may replace by the time of an event. The
// marking gets the chosen time, while currentTime is left to the caller.
double SimAlgorithm::nextEventTime(double totalRate) {
  const double next = exponentialTime(totalRate);
  const double t = timeline->empty() ? next : timeline->GetTimeEventTime(next);
  setMarkingTime(t);
  return t;
}

// The marking does not change between events, so all grid points up to T get the same tokens. With
// start 0, widths 1, 1, 1 and T = 2.5, the rows for 0, 1 and 2 are written and nextOutputTime ends
// at 3. The first row is written without a test, so callers make sure that it is due.
void SimAlgorithm::writeDueRows(double T) {
  const std::vector<double>& widths = intervalSplit.getPoints();
  while (outputIndex < markingSums.size()) {
    generateResultPoint();
    // Without a width for it there is no row after this one; a grid of no
    // widths still has its row at the start.
    if (outputIndex >= widths.size()) {
      ++outputIndex;
      return;
    }
    nextOutputTime += widths[outputIndex];
    ++outputIndex;
    if (nextOutputTime > T || nextOutputTime > endTime) return;
  }
}

void SimAlgorithm::catchUpOutput(double T) {
  if (markingSums.empty() || nextOutputTime > T || nextOutputTime > endTime) return;
  writeDueRows(T);
}

// Summed widths can overshoot the end: 0.1 + 0.2 is slightly more than 0.3, and catchUpOutput
// would leave out that last row. Setting the time to endTime makes it due. If all rows are written
// already, nothing is added.
void SimAlgorithm::finishRunOutput() {
  nextOutputTime = endTime;
  if (markingSums.empty() || std::isnan(endTime) || currentTime < endTime) return;
  writeDueRows(currentTime);
}

double SimAlgorithm::exponentialTimeStep(double rate) {
  if (countsAsZero(rate)) return kNoEvent;
  // Inverts the exponential distribution: rate 2 and a draw of 0.5 give about 0.347. The draw
  // stays below 1, so the logarithm never gets 0.
  return -std::log(1.0 - uniform01(randomEngine)) / rate;
}

void SimAlgorithm::checkTimedTransition(unsigned t, uint32_t kind, bool enabledNow) {
  switch (kind) {
    case kelvor::ctmc::IMMEDIATE:
      if (!enabledNow) {
        immediateList->RemoveElem(t);
      } else {
        const double w = evaluate(t);
        if (w > 0) immediateList->InsertImmediateTransition(t, w);
      }
      break;
    case kelvor::ctmc::DETERMINISTIC:
      if (!enabledNow) {
        timeline->RemoveElem(t);
      } else {
        const double d = evaluate(t);
        // The timeline holds absolute times: a delay of 3 met at time 5 is entered at 8.
        if (d >= 0) timeline->InsertTimeEvent(t, currentTime + d);
      }
      break;
    case kelvor::ctmc::SCHEDULED:
      // A disabled transition keeps its entry here; processTimeEvents drops it if it is still
      // disabled when its time comes.
      if (enabledNow) {
        // At its own firing time the schedule names that time again: a
        // transition still enabled would fire there for ever.
        const double s = evaluate(t);
        if (s > 0 && s > scheduledFiring_[t]) timeline->InsertTimeEvent(t, s);
      }
      break;
    default: break;
  }
}

// An unusable rate counts as 0 for now and is noted for judgeRates. In the middle of an immediate
// burst a rate may divide by a place that is empty only for a moment, and that must not end the
// run.
double SimAlgorithm::stochasticRate(unsigned t) const {
  if (constant_[t] != 0) return constantValue_[t];
  const RateEvaluator& rate = *transitions[t].rateEvaluator;
  // Remains NaN if the evaluation throws, so that both kinds of failure reach the usable() test.
  double v = std::numeric_limits<double>::quiet_NaN();
  try {
    v = rate.unchecked(marking.get());
  } catch (const vesk::exc::InterruptExc&) {
    throw;
  } catch (const vesk::exc::TimeoutExc&) {
    throw;
  } catch (const vesk::exc::Exc&) {
    // Judged again, with the evaluator's message, where it counts.
  }
  if (rate.usable(v)) return v;
  if (unjudgedMark_[t] == 0) {
    unjudgedMark_[t] = 1;
    unjudged_.push_back(t);
  }
  return 0;
}

void SimAlgorithm::judgeRates() {
  if (unjudged_.empty()) return;
  std::vector<unsigned> judged;
  // The list is emptied first, so it is already clean if the evaluator throws below.
  judged.swap(unjudged_);
  for (unsigned t : judged) {
    unjudgedMark_[t] = 0;
    // Enabling is worked out from the tokens of the marking now reached; a transition disabled in
    // the meantime is dropped without an error.
    bool on = true;
    for (const PrePlace& iv : transitions[t].enablingIntervals) {
      const unsigned x = tokens(iv.place);
      on = on && x >= iv.lower && x < iv.upper;
    }
    // Raises the error naming the transition, the marking and the time.
    if (on) (*transitions[t].rateEvaluator)(marking.get());
  }
}

// Expects a filled list, which is tested only after a draw. Rates are judged once the list is
// empty, in the marking where time can pass again.
bool SimAlgorithm::fireImmediateBurst() {
  // A burst this long is searched for a way out, then at twice the length.
  uint64_t draws = 0;
  uint64_t due = uint64_t{1} << 16;
  for (;;) {
    // -1 comes from rounding in the weight sum: draw again.
    const long t = immediateList->ChooseTransitionByWeight();
    if (t >= 0) {
      recordFiring(static_cast<unsigned>(t));
      fireTransition(static_cast<unsigned>(t));
    }
    VESK_POLL_INTERRUPT();
    if (immediateList->empty()) {
      judgeRates();
      return true;
    }
    // Searches run after 65536, 131072, 262144 draws and so on, so even a very long burst pays for
    // only a few of them.
    if (++draws == due) {
      refuseImmediateCycle();
      due *= 2;
    }
  }
}

// Follows immediate firings from the present marking through all markings they can reach. It
// throws only if that set is closed and each marking in it enables an immediate transition of
// positive weight, for then no burst can end. One way out, or more than 65536 markings, makes it
// return without a verdict.
void SimAlgorithm::refuseImmediateCycle() const {
  constexpr size_t kMarkings = size_t{1} << 16;
  using Tokens = std::vector<unsigned>;
  Tokens start(nrPlaces);
  for (unsigned p = 0; p < nrPlaces; ++p) start[p] = tokens(p);
  // The search evaluates weights on a copy, so the marking of the run stays untouched.
  const std::unique_ptr<vesk::functions::FunctionArgument> scratch(marking->clone());
  std::set<Tokens> seen{start};
  std::vector<Tokens> pending{start};
  std::set<unsigned> cycling;
  while (!pending.empty()) {
    const Tokens m = std::move(pending.back());
    pending.pop_back();
    for (unsigned p = 0; p < nrPlaces; ++p) scratch->set(m[p], p);
    scratch->init();
    bool leaves = true;
    for (unsigned t = 0; t < nrTrans; ++t) {
      if (!transitions[t].immediate) continue;
      bool on = true;
      for (const PrePlace& iv : transitions[t].enablingIntervals)
        on = on && m[iv.place] >= iv.lower && m[iv.place] < iv.upper;
      if (!on || !((*transitions[t].rateEvaluator)(scratch.get()) > 0)) continue;
      leaves = false;
      cycling.insert(t);
      Tokens next = m;
      for (const FiringEffect& e : transitions[t].firingEffects)
        next[e.place] = (e.reset ? 0u : next[e.place]) + static_cast<unsigned>(e.change);
      // A marking is expanded only when first seen, which lets the search end on a loop such as A
      // to B to A.
      if (seen.insert(next).second) {
        if (seen.size() > kMarkings) return;
        pending.push_back(std::move(next));
      }
    }
    // A marking without an enabled immediate transition ends a burst.
    if (leaves) return;
  }
  std::ostringstream when;
  when << " at time " << currentTime;
  throw vesk::exc::Exc(VESK_HERE, immediateCycleText(places, transitions, {cycling.begin(), cycling.end()}, *marking,
                                                     seen.size(), when.str()));
}

std::string immediateCycleText(const std::vector<SimPlace>& places, const std::vector<SimTrans>& transitions,
                               const std::vector<unsigned>& cycling, const vesk::functions::FunctionArgument& marking,
                               size_t markings, const std::string& when) {
  std::vector<std::string> names;
  for (unsigned t : cycling) names.push_back(transitions[t].transition->getName());
  std::vector<std::pair<std::string, unsigned>> tokens;
  for (size_t p = 0; p < places.size(); ++p)
    if (places[p].place != nullptr)
      tokens.emplace_back(places[p].place->getName(), marking.get(static_cast<unsigned>(p)));
  return kelvor::ctmc::immediateCycleText(names, tokens, std::to_string(markings), when);
}

// Fires the events of one time point. Consuming transitions go first in random order, each tested
// again just before it fires: if two need the same single token, the one drawn first takes it and
// the other is dropped. Immediate transitions wait until the whole batch is done.
void SimAlgorithm::processTimeEvents(const EventBatch& batch) {
  std::vector<unsigned> conflict;
  std::vector<unsigned> free;
  for (const auto& [time, t] : batch) {
    // Taken out before anything fires, so that a firing can enter a new event for the same
    // transition.
    timeline->RemoveElem(t);
    const auto u = static_cast<unsigned>(t);
    if (!isEnabled(u)) continue;
    (transitions[u].nonConsuming ? free : conflict).push_back(u);
  }
  const double now = currentTime;
  auto fire = [&](unsigned t) {
    // Must be set before the firing, which may recheck t itself and compare its schedule with this
    // time.
    scheduledFiring_[t] = now;
    recordFiring(t);
    fireTransition(t);
  };
  while (!conflict.empty()) {
    const size_t n = conflict.size();
    const size_t k = n == 1 ? 0 : static_cast<uint32_t>(randomEngine()) % n;
    const unsigned t = conflict[k];
    conflict.erase(conflict.begin() + static_cast<std::ptrdiff_t>(k));
    if (isEnabled(t)) fire(t);
  }
  // A read or inhibitor arc may have been disabled by the consuming ones.
  for (unsigned t : free)
    if (isEnabled(t)) fire(t);
  checkImmediateTransitions();
}

// Handles at most one batch and writes no rows, as next() needs it; checkTimeline goes on until no
// event is due.
bool SimAlgorithm::checkTimelineOnce() {
  if (timeline->empty()) return false;
  const EventBatch batch = timeline->GetTimeEvent(currentTime);
  if (batch.empty()) return false;
  currentTime = batch.begin()->first;
  setMarkingTime(currentTime);
  if (stopRequested) return false;
  processTimeEvents(batch);
  return true;
}

bool SimAlgorithm::checkTimeline() {
  // Every pass of the run loop asks; most nets have no timed transitions.
  if (timeline->empty()) return false;
  bool atStart = currentTime == initialTime;
  EventBatch batch = timeline->GetTimeEvent(currentTime);
  if (batch.empty()) return false;
  currentTime = batch.begin()->first;
  setMarkingTime(currentTime);
  bool result = false;
  while (!batch.empty()) {
    // An event past the end is not fired, but currentTime already stands at it, so finishRunOutput
    // sees that the end was reached.
    if (currentTime > endTime || stopRequested) break;
    // Rows due by now are written before the events fire and so show the marking that held until
    // then. Events at the initial time are the exception: they fire first, and the opening row
    // shows their outcome.
    if (!atStart) catchUpOutput(currentTime);
    processTimeEvents(batch);
    currentTime = nextTimePoint();
    batch = timeline->GetTimeEvent(currentTime);
    if (!batch.empty()) {
      currentTime = batch.begin()->first;
      setMarkingTime(currentTime);
      atStart = currentTime == initialTime;
    }
    VESK_POLL_INTERRUPT();
    result = true;
  }
  return result;
}

// Advances the path by one step: a batch of timed events if one is due, otherwise a selected
// transition, followed by its immediate burst. The returned record is reused, so a caller must
// copy what it wants to keep beyond the next call.
const StepRecord& SimAlgorithm::next(bool restart) {
  recordFirings_ = true;
  step.fired.clear();
  if (restart) {
    initialiseRun();
    checkAllTransitions();
    checkImmediateTransitions();
    checkTimelineOnce();
  } else {
    if (finished) return step;
    // The marking is entered by what this step fires, never by the firing
    // of an earlier step.
    lastFired = -1;
    if (checkTimelineOnce()) {
      if (!step.fired.empty()) lastFired = static_cast<int32_t>(step.fired.front().transition);
    } else {
      // A negative result means that nothing was selected, and the marking stays as it is.
      const int32_t t = selectTransition();
      if (t >= 0) {
        lastFired = t;
        recordFiring(static_cast<unsigned>(t));
        fireTransition(static_cast<unsigned>(t));
        checkImmediateTransitions();
      }
    }
  }
  if (nrEnabled == 0) finished = true;
  // The time is moved on only after the firing, so the next call starts at the moment when its own
  // step is due.
  currentTime = nextTimePoint();
  return step;
}

}  // namespace kelvor::simulation
