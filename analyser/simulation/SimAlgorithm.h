// One worker's simulation state and run loop: its marking, enabled set,
// random engine, pending time events and immediate transitions, and its
// own copies of the result accumulators. The derived algorithms decide how
// the next stochastic event is timed and chosen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "analyser/auxi/IntervalSplitter.h"
#include "analyser/simulation/ImmediateTransitionList.h"
#include "analyser/simulation/RandomDraws.h"
#include "analyser/simulation/SimRecords.h"
#include "analyser/simulation/TimeEventTimeline.h"
#include "common/auxi/ProgressTimer.h"
#include "common/exc/Interrupt.h"
#include "common/functions/FunctionArgument.h"

namespace kelvor::simulation {

using Matrix = std::vector<std::vector<double>>;
using MarkingPtr = std::shared_ptr<vesk::functions::FunctionArgument>;

// The text of the error for immediate transitions that fire for ever:
// their names (by index), the marking the burst is in, when (" at time
// 0.5"), and the number of markings the immediate firings reach from it.
std::string immediateCycleText(const std::vector<SimPlace>& places, const std::vector<SimTrans>& transitions,
                               const std::vector<unsigned>& cycling, const vesk::functions::FunctionArgument& marking,
                               size_t markings, const std::string& when);

// A transition and how often a step fired it at once: a leap fires a
// transition many times, the exact steps once.
struct Firing {
  uint32_t transition = 0;
  uint32_t times = 1;
};

// What a step leaves: the time at which the marking will be left, the
// transition whose firing entered the marking (-1 for none), the marking,
// and whether no transition is enabled any more.
struct StepRecord {
  double time = 0;
  int32_t transition = -1;
  MarkingPtr marking;
  bool ended = false;
  // Every firing of the step, in order: the chosen transition or a batch
  // of timed events, then the immediate firings after them; the firings of
  // a leap. A restart lists the immediate firings that leave a vanishing
  // start marking.
  std::vector<Firing> fired;
};

// What an algorithm that refuses deterministic, scheduled or immediate
// transitions points to: the exact methods, which keep their time events
// and fire immediate transitions before any timed one.
inline constexpr const char* kTimedTransitionAlgorithms = "choose --sim-algorithm=1, 2 or 5";

// Aligned to a cache line: workers' objects built one after the other must
// not share one.
class alignas(64) SimAlgorithm {
 public:
  // Copies the accumulators, seeds the engine with one value of rand() and
  // makes the worker's marking a clone of initialMarking. The derived
  // constructor creates immediateList and timeline.
  SimAlgorithm(unsigned workerId, const std::vector<SimPlace>& places, const std::vector<SimTrans>& transitions,
               double startTime, double endTime, const kelvor::aux::IntervalSplitter& intervalSplit,
               MarkingPtr initialMarking, const Matrix& markingSums, const Matrix& markingSquares,
               const Matrix& firingSums, const std::vector<double>& spResults);
  SimAlgorithm(const SimAlgorithm&) = delete;
  SimAlgorithm& operator=(const SimAlgorithm&) = delete;
  virtual ~SimAlgorithm();

  virtual void start(unsigned runs) = 0;
  // restart: a new run from the start marking at the initial time; else
  // one step. Produces no output points.
  virtual const StepRecord& next(bool restart);
  // Begins with resetRun.
  virtual void initialiseRun() = 0;
  virtual void checkAllTransitions() = 0;
  // The time of the next event; sets the marking's time to it.
  virtual double nextTimePoint() = 0;
  // The transition to fire, or -1 when there is none to choose.
  virtual int32_t selectTransition() = 0;
  virtual void checkTransition(unsigned t) = 0;
  virtual bool isEnabled(unsigned t) { return testEnabled(t); }
  virtual void fireTransition(unsigned t);
  virtual void generateResultPoint();

  // Fires the enabled immediate transitions by their weights until none is
  // left, then judges the rates left unjudged; false when none was enabled.
  // Every step asks and most nets have none, so the tests stay here and the
  // burst apart.
  bool checkImmediateTransitions() {
    if (!immediateList->empty()) return fireImmediateBurst();
    if (!unjudged_.empty()) judgeRates();
    return false;
  }
  // Every batch before the next stochastic event, with the output points
  // before each batch.
  bool checkTimeline();
  // The batch due at the current time, if any.
  bool checkTimelineOnce();
  void processTimeEvents(const EventBatch& batch);
  double exponentialTimeStep(double rate);

  // The driver's view.
  const Matrix& getMarkingSums() const { return markingSums; }
  const Matrix& getMarkingSquares() const { return markingSquares; }
  const Matrix& getFiringSums() const { return firingSums; }
  const std::vector<double>& getSpResults() const { return spResults; }
  vesk::functions::FunctionArgument& getStartMarking() { return *initialMarking; }
  void setInitialTime(double time) { initialTime = time; }
  const StepRecord& getStep() const { return step; }
  // The read-only records, shared by all workers.
  const std::vector<SimTrans>& getTransitions() const { return transitions; }

 protected:
  unsigned tokens(unsigned p) const {
    return plainMarking_ != nullptr ? plainMarking_->VectorBasedFunctionArgument::getImpl(p) : marking->get(p);
  }
  void setTokens(unsigned p, unsigned value) {
    if (plainMarking_ != nullptr)
      plainMarking_->VectorBasedFunctionArgument::setImpl(value, p);
    else
      marking->set(value, p);
  }
  void setMarkingTime(double time) { extended_->setTime(time); }
  double evaluate(unsigned t) const {
    return constant_[t] != 0 ? constantValue_[t] : (*transitions[t].rateEvaluator)(marking.get());
  }
  // The rate of stochastic transition t. A stochastic transition fires only
  // in a tangible marking: a rate without a usable value counts as 0 here
  // and is judged once the immediate transitions have fired, when the
  // transition is still enabled (checkImmediateTransitions).
  double stochasticRate(unsigned t) const;
  // Judges those rates in the marking as it is now.
  void judgeRates();
  bool testEnabled(unsigned t);
  void applyEffects(unsigned t);
  // The firings of checkImmediateTransitions; true.
  bool fireImmediateBurst();
  // The common beginning of every initialiseRun.
  void resetRun();
  // Reallocates what every firing writes, on the calling thread: the
  // objects of all workers are made on the driver's thread, where their
  // small vectors would share cache lines. start calls it first.
  void moveStateToThisThread();
  // The beginning of every start: the state moved to this thread and, on
  // worker 0, the engine line and the progress display over all rows.
  void beginRuns(unsigned runs, const char* engineLine);
  // currentTime plus an exponential wait at totalRate, or the earliest
  // pending time event before it; the marking gets that time.
  double nextEventTime(double totalRate);
  // An error naming the time, the step and the total rate when a typical
  // step (the mean wait 1 / totalRate, or a leap) leaves the time from where
  // it is: the run would stay at that time for ever. A single short draw
  // is no such step.
  static void checkClock(double from, double typicalStep, double totalRate);
  // currentTime plus an exponential wait at rate, checked by checkClock.
  double exponentialTime(double rate);
  // After a long burst of immediate firings: an error when the immediate
  // firings from the current marking reach only markings that enable an
  // immediate transition again, so the burst would never end. A search
  // that meets a marking without one, or grows past its bound, is silent.
  void refuseImmediateCycle() const;
  // The output points due at time T.
  void catchUpOutput(double T);
  // After a run: the last grid row when rounding left it unwritten.
  void finishRunOutput();
  // Rows from outputIndex on, while the next is due by T and endTime.
  void writeDueRows(double T);
  // The immediate and time-event rules for transition t of kind 1, 2 or 3.
  void checkTimedTransition(unsigned t, uint32_t kind, bool enabledNow);

  // Adds t to the step's firings when a caller steps the run.
  void recordFiring(unsigned t, uint32_t times = 1) {
    if (recordFirings_) step.fired.push_back({t, times});
  }

  // Firing and the run loop without virtual calls for the derived D.
  template <class D>
  void fireAs(unsigned t) {
    applyEffects(t);
    ++firingCounts[t];
    for (uint32_t d : transitions[t].dependants) static_cast<D*>(this)->D::checkTransition(d);
  }
  template <class D>
  void runLoop();

  unsigned workerId;
  unsigned nrPlaces;
  const std::vector<SimPlace>& places;
  unsigned nrTrans;
  const std::vector<SimTrans>& transitions;
  uint64_t nrEnabled = 0;
  std::vector<uint8_t> enabled;
  double startTime;
  double endTime;
  // A copy: the options build a new grid when a checker moves the interval.
  const kelvor::aux::IntervalSplitter intervalSplit;
  double initialTime = 0;
  MarkingPtr initialMarking;
  StepRecord step;
  // Set by next: the run loops keep no list of firings.
  bool recordFirings_ = false;
  double& currentTime;
  int32_t& lastFired;
  MarkingPtr& marking;
  bool& finished;
  std::vector<uint32_t> firingCounts;
  double nextOutputTime;
  unsigned outputIndex = 0;
  Matrix markingSums;
  Matrix markingSquares;
  Matrix firingSums;
  std::vector<double> spResults;
  bool stopRequested = false;
  RandomEngine randomEngine;
  std::unique_ptr<ImmediateTransitionList> immediateList;
  std::unique_ptr<TimeEventTimeline> timeline;
  std::shared_ptr<vesk::aux::ProgressTimer> progressTimer;

 private:
  // The marking when it is a plain ExtendedFunctionArgument: read and
  // written without a virtual call.
  vesk::functions::ExtendedFunctionArgument* plainMarking_ = nullptr;
  vesk::functions::ExtendedFunctionArgument* extended_ = nullptr;
  // Per transition: whether its rate is a number, and the number.
  std::vector<uint8_t> constant_;
  std::vector<double> constantValue_;
  // Per transition: the time it last fired by its schedule in this run.
  std::vector<double> scheduledFiring_;
  // The stochastic transitions whose rate had no usable value where it was
  // last evaluated, to be judged in the next tangible marking.
  mutable std::vector<unsigned> unjudged_;
  mutable std::vector<uint8_t> unjudgedMark_;
};

template <class D>
void SimAlgorithm::runLoop() {
  D& self = static_cast<D&>(*this);
  self.D::initialiseRun();
  self.D::checkAllTransitions();
  checkImmediateTransitions();
  checkTimeline();
  catchUpOutput(currentTime);
  while (currentTime < endTime && !stopRequested) {
    if (nrEnabled == 0) finished = true;
    currentTime = self.D::nextTimePoint();
    checkTimeline();
    catchUpOutput(currentTime);
    if (currentTime < endTime) {
      const int32_t t = self.D::selectTransition();
      if (t >= 0) {
        lastFired = t;
        fireAs<D>(static_cast<unsigned>(t));
        checkImmediateTransitions();
      }
    }
    VESK_POLL_INTERRUPT();
  }
  finishRunOutput();
}

}  // namespace kelvor::simulation
