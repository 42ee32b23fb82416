/*
 * Estimates the probabilities and rewards of CSL formulas from simulated runs and prints a
 * confidence interval for each. The outer check prepares formulas and rewards, simulates itself or
 * splits the runs among workers, merges their accumulators and calls writeResults. For each
 * formula checkNormalized repeats the one-run check, which starts a run and hands it to a path,
 * reward or steady-state evaluator. These advance through nextState, which keeps step, entryTime
 * and, in steady-state mode, the store of visited markings current. They all read endTime, which
 * changes per formula and during a filter search and is put back afterwards.
 */
#include "analyser/csl/sim/SimulativeCslModelChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>

#include "analyser/auxi/ConfidenceIntervals.h"
#include "analyser/auxi/ResultValues.h"
#include "analyser/auxi/WeightedAccumulator.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/simulation/RewardFaults.h"
#include "analyser/simulation/WorkerThreads.h"
#include "common/auxi/AutoTimer.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/formula/ILFormula.h"
#include "common/functions/Function.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/eval/Comparison.h"

namespace kelvor::csl {

namespace {

using vesk::functions::close;
// Against the reference y: below and not close, above and not close.
bool clearlyBelow(double x, double y) { return vesk::functions::L<double>::op(x, y); }
bool clearlyAbove(double x, double y) { return vesk::functions::G<double>::op(x, y); }
bool belowOrClose(double x, double y) { return vesk::functions::LE<double>::op(x, y); }
bool aboveOrClose(double x, double y) { return vesk::functions::GE<double>::op(x, y); }
// The limit 2^-52 is about 2.2e-16: 1e-17 counts as zero, 1e-15 does not.
bool countsAsZero(double x) { return std::fabs(x) < 0x1p-52; }

// The interval is half open: lower 2 and upper 5 admit 2, 3 or 4 tokens. A transition without
// intervals is enabled in every marking.
bool enabledIn(const kelvor::simulation::SimTrans& t, const vesk::functions::FunctionArgument& m) {
  for (const kelvor::simulation::PrePlace& iv : t.enablingIntervals) {
    const unsigned x = m.get(iv.place);
    if (x < iv.lower || x >= iv.upper) return false;
  }
  return true;
}

}  // namespace

template <class M, class A>
SimulativeCslModelChecker<M, A>::SimulativeCslModelChecker(M& model, kelvor::simulation::SimulationOptions& options,
                                                           Gen& simulatorGen, std::ostream& out, int index)
    : model(model),
      options(options),
      simulatorGen(simulatorGen),
      out(out),
      index(index),
      stateSpace(std::make_shared<kelvor::statespace::StateSpace<Node>>()),
      stateFormulas(model, out),
      in_(&std::cin) {}

template <class M, class A>
SimulativeCslModelChecker<M, A>::~SimulativeCslModelChecker() = default;

// --- the frame ---

template <class M, class A>
void SimulativeCslModelChecker<M, A>::check(const FormulaList& formulas, const RewardMap& rewardMap) {
  // A given run count wins over the one computed from accuracy, confidence and error.
  // checkNormalized makes the same choice: it stops early on the interval width only when the
  // count was computed.
  const int64_t wanted = options.simRuns.hasValue()
                             ? options.simRuns.getValue()
                             : kelvor::stat::confidenceSamples(options.simAccuracy.getValue(),
                                                               options.simConfidence.getValue(),
                                                               options.simError.getValue());
  const auto runs = static_cast<int32_t>(wanted);
  const unsigned threads = options.threadCount();
  out << "simulative csl model checking" << "\n" << "Options" << "\n" << "runs: " << runs << "\n"
      << "threads: " << threads << "\n";
  entryTime = 0;
  lastTransition = -1;
  transitionNames.clear();
  for (const auto* t : model.getTrOrder()) transitionNames.push_back(t != nullptr ? t->getName() : std::string());
  indexTransitions();
  const vesk::functions::FunctionRegistry& registry = model.getBuilder().registry();
  const std::map<std::string, unsigned> ids = model.netFunctions.placeIds();
  // The reward functions are rewritten in place, once, before any worker exists, because all
  // workers read the same entries.
  for (const auto& [name, entries] : rewardMap)
    for (const auto& entry : *entries) {
      entry->reward->substituteFunctions(registry);
      model.netFunctions.bindPlaceIds(*entry->reward, ids);
    }
  Entries formulasToCheck;
  // Has to come before the workers are made: it stores the horizon that prepareWorker reads and
  // binds the places in the formula nodes that all workers share.
  initData(formulasToCheck, formulas);

  const vesk::aux::AutoTimer timer(out, "\n", "\n mc time: ", "\n\n");
  if (threads >= 2) {
    // Worker 0 takes the remainder as well: 10 runs on 4 threads give a share of 2 and a rest of
    // 2, so worker 0 makes 4 runs and the other three make 2 each.
    const int64_t share = runs > 0 ? runs / threads : 0;
    const int64_t rest = runs > 0 ? runs % threads : 0;
    std::vector<std::unique_ptr<SimulativeCslModelChecker>> workers;
    for (unsigned w = 0; w < threads; ++w) {
      workers.push_back(std::make_unique<SimulativeCslModelChecker>(model, options, simulatorGen, out, w));
      workers.back()->prepareWorker(*this, formulas.size());
      workers.back()->progress_ = std::make_unique<vesk::aux::ProgressTimer>(
          out, static_cast<uint64_t>(share + (w == 0 ? rest : 0)) * formulasToCheck.size());
    }
    kelvor::simulation::runWorkerThreads(threads, [&](unsigned w) {
      workers[w]->checkNormalized(formulasToCheck, rewardMap, share + (w == 0 ? rest : 0));
    });
    for (auto& worker : workers) {
      // The slots line up because prepareWorker gave each worker one accumulator per formula, in
      // list order. Releasing a worker right after its merge frees its state store early.
      for (size_t j = 0; j < accumulators.size(); ++j) {
        accumulators[j] += worker->accumulators[j];
        runsPerFormula[j] += worker->runsPerFormula[j];
      }
      worker.reset();
    }
  } else {
    checkNormalized(formulasToCheck, rewardMap, runs);
  }
  writeResults(formulas);
}

// Gives a worker what initData gave the coordinator, without touching the formulas or options
// again. It runs on the coordinating thread before the workers start. No trace export is created
// here, so exportTrace returns at once in a worker.
template <class M, class A>
void SimulativeCslModelChecker<M, A>::prepareWorker(const SimulativeCslModelChecker& coordinator, size_t slots) {
  accumulators.assign(slots, Accumulator());
  runsPerFormula.assign(slots, 0);
  endTime = options.simStop.getValue();
  transitionNames = coordinator.transitionNames;
  indexTransitions();
  in_ = coordinator.in_;
  simulator = simulatorGen.getSimulationAlgorithm(model, options);
}

template <class M, class A>
void SimulativeCslModelChecker<M, A>::indexTransitions() {
  transitionIndex_.clear();
  // emplace keeps the first index when a name repeats, as the empty names of null transitions may.
  for (uint32_t t = 0; t < transitionNames.size(); ++t) transitionIndex_.emplace(transitionNames[t], t);
}

// Creates one slot per formula, rewrites the formula bounds in place and fixes the horizon. The
// text is buffered because the end line, known only after the last formula, is printed ahead of
// it. Without sim-stop, horizons 5 and 8 make endTime 8 while the entries keep 5 and 8; with
// sim-stop 6 both entries get 6.
template <class M, class A>
void SimulativeCslModelChecker<M, A>::initData(Entries& formulasToCheck, const FormulaList& formulas) {
  accumulators.assign(formulas.size(), Accumulator());
  runsPerFormula.assign(formulas.size(), 0);
  endTime = -1;
  const bool given = options.simStop.hasValue();
  if (given) endTime = options.simStop.getValue();
  std::ostringstream buffer;
  buffer << "\n";
  size_t slot = 0;
  for (const Formula& f : formulas) {
    // Thousands of long formulas take seconds to print.
    VESK_POLL_INTERRUPT();
    const Rep* rep = f.getRep();
    const double own = checkEndTime(rep);
    if (!given) endTime = std::max(endTime, own);
    buffer << "checking: " << *rep << "\n";
    try {
      setPlaceIds(rep);
    } catch (const std::exception&) {
      // Like the numerical checker: a formula that names what the net has
      // not ends the run, after its "checking: " line.
      out << buffer.str();
      out.flush();
      throw;
    }
    buffer << "normalized: " << *rep << "\n";
    // A long-run value needs a run without a finite end, so it does not go together with a given
    // stop below kNever. The buffer is written first so that the output shows which formula was
    // concerned.
    if (given && endTime < kNever && hasSteadyStateOperator(rep)) {
      out << buffer.str();
      out.flush();
      std::ostringstream text;
      text << *rep;
      kelvor::simulation::refuseSteadyStateUnderStop(text.str(), endTime);
    }
    // Without sim-stop every formula runs as far as it needs, as if it were
    // alone: a time-bounded one never waits for the long run of another.
    formulasToCheck.push_back({slot, rep, given ? endTime : own});
    ++slot;
  }
  char line[64];
  std::snprintf(line, sizeof line, "end: %g\n", endTime);
  out << line << buffer.str() << "\n";
  // Holds the horizon whether it was given or computed, and must be set before the generator gets
  // the options.
  options.simStop.setValue(endTime);
  simulator = simulatorGen.getSimulationAlgorithm(model, options);
  if (options.exportResults.hasValue() && !options.exportResults.getValue().empty()) {
    const std::string separator = options.simInputSeparator.getValue().substr(0, 1);
    traceExport = std::make_unique<kelvor::aux::ExportCSV<double, unsigned>>(
        options.exportResults.getValue(), separator, static_cast<unsigned>(options.precisionResults.getValue()));
    if (options.threadCount() >= 2)
      WARNING("the runs are traced only on one thread: %s stays empty\n", options.exportResults.getValue().c_str());
  }
}

template <class M, class A>
void SimulativeCslModelChecker<M, A>::checkNormalized(const Entries& formulasToCheck, const RewardMap& rewardMap,
                                                      int64_t runs) {
  if (!progress_)
    progress_ = std::make_unique<vesk::aux::ProgressTimer>(
        out, static_cast<uint64_t>(std::max<int64_t>(runs, 0)) * formulasToCheck.size());
  const double confidence = options.simConfidence.getValue();
  // A target of 0 switches the early stop off: a width of zero is replaced below by target + 1, so
  // the width stays above the target and the run count alone ends the loop.
  const double target = options.simRuns.hasValue() ? 0.0 : options.simAccuracy.getValue();
  if (formulasToCheck.empty()) return;
  // The width starts at 1.0. With a target of 1 or more, or one that is not a number, no run is
  // made and the accumulators stay empty.
  if (!(target < 1)) {
    runCount = 0;
    return;
  }
  // Every formula runs under its own horizon, which the evaluators read through endTime; the
  // common value returns after the last formula.
  const double end = endTime;
  for (const Entry& e : formulasToCheck) {
    const size_t i = e.slot;
    const bool summary = steadyStateSummary(e.formula);
    endTime = e.horizon;
    runCount = 0;
    double width = 1.0;
    // With fewer runs than threads a worker's share is 0. Its slots then stay empty and add
    // nothing to the merge.
    if (runs <= 0) continue;
    do {
      const Accumulator r = check(e.formula, rewardMap);
      // A run can end without a sample, for instance when the reward name is unknown. It is still
      // counted, so such a formula comes to an end too.
      if (r.size() > 0) accumulators[i] += r;
      ++runCount;
      ++runsPerFormula[i];
      // A steady-state run gives one sample, its long-run mean: the width
      // is judged every ten such runs.
      const uint64_t judged = summary ? accumulators[i].size() : r.size();
      // A worker judges its own samples only, not the merged ones. One run yields at most one
      // sample, so outside steady-state summaries judged never reaches 10, the width stays 1.0 and
      // the formula takes all its runs.
      if (r.size() > 0 && judged % 10 == 0) {
        const Accumulator& acc = accumulators[i];
        const auto [lo, hi] = kelvor::stat::confidenceInterval(acc.mean(), acc.sampleVariance(),
                                                               static_cast<unsigned>(acc.size()), confidence);
        width = hi - lo;
        // Equal samples show no spread, which is no proof of precision: with target 0.01 the width
        // becomes 1.01 and sampling goes on.
        if (countsAsZero(width) || width < 0) width = target + 1;
      }
      // Only the single checker or worker 0 moves the progress display. The lock is needed because
      // the timer was given the shared stream.
      if (index == -1 || index == 0) {
        const std::lock_guard<std::mutex> lock(sharedOutMutex());
        ++*progress_;
      }
      VESK_POLL_INTERRUPT();
    } while (width > target && runCount < runs);
  }
  endTime = end;
}

template <class M, class A>
void SimulativeCslModelChecker<M, A>::writeResults(const FormulaList& formulas) {
  size_t i = 0;
  for (const Formula& f : formulas) {
    VESK_POLL_INTERRUPT();
    const Rep* rep = f.getRep();
    const auto kind = StateFormulas::token(rep);
    out << "\n" << "runs: " << runsPerFormula[i] << "\n" << "result: " << *rep << "\n" << "\n";
    const Accumulator& acc = accumulators[i];
    // Fewer than two samples show no spread: a point interval and variance
    // 0, as for a formula without runs, never the 0/0 of the estimate.
    const bool spread = acc.size() >= 2;
    const double variance = spread ? acc.sampleVariance() : 0.0;
    const double mean = acc.mean();
    double lo = mean;
    double hi = mean;
    const double confidence = options.simConfidence.getValue();
    // The formulas on reward-bounded paths, PROB_REWARD_QUERY and PROB_REWARD_BOUND, do not belong
    // here: their samples are 0 or 1, so they are printed as probabilities.
    const bool reward = kind == Formula::REWARD_BOUND || kind == Formula::REWARD_QUERY;
    if (spread) {
      const auto n = static_cast<unsigned>(acc.size());
      // Only yes/no samples have the Wilson interval: rewards and the
      // long-run means of runs take their own spread.
      const bool strictlyInside = mean > 0 && !countsAsZero(mean) && mean < 1 && !countsAsZero(mean - 1) &&
                                  !reward && !steadyStateSummary(rep);
      // If all yes/no samples agree, the mean is 0 or 1 and the variance 0, and the plain interval
      // is taken. A mean of 0.3 from yes/no samples goes to wilsonInterval.
      std::tie(lo, hi) = strictlyInside ? kelvor::stat::wilsonInterval(mean, n, confidence)
                                        : kelvor::stat::confidenceInterval(mean, variance, n, confidence);
    }
    const std::string what = reward ? "the expected reward" : "the expected probability";
    kelvor::aux::finiteResult(mean, what);
    kelvor::aux::finiteResult(variance, "the variance of " + what);
    kelvor::aux::finiteResult(lo, "the confidence interval of " + what);
    kelvor::aux::finiteResult(hi, "the confidence interval of " + what);
    out << (reward ? "Expected reward(m0) = " : "Expected probability(m0) = ") << std::scientific
        << std::setprecision(10) << "[" << lo << ", " << hi << "]" << std::fixed << std::setprecision(3) << " with "
        << confidence * 100 << "% confidence level" << "\n"
        << std::scientific << std::setprecision(10) << "Mean = " << mean << "\n"
        << "Variance = " << variance << "\n";
    // Only the bounded forms carry a threshold, in their down child, and end in a verdict; a query
    // prints its interval alone.
    if (kind == Formula::PROB_BOUND || kind == Formula::STEADY_BOUND || kind == Formula::REWARD_BOUND ||
        kind == Formula::PROB_REWARD_BOUND) {
      // Without a single sample there is nothing to judge by.
      const int v = acc.size() == 0 ? -1 : abstract(rep->getDown(), lo, hi);
      out << (v == 1 ? "formula is TRUE" : v == 0 ? "formula is FALSE" : "formula is UNKNOWN") << "\n";
    }
    out << "\n";
    ++i;
  }
}

// Compares the threshold p with the whole interval and returns 1 for true, 0 for false and -1 when
// the interval does not settle it. For "less than 0.3", [0.1, 0.2] gives 1, [0.35, 0.4] gives 0
// and [0.25, 0.35] gives -1.
template <class M, class A>
int SimulativeCslModelChecker<M, A>::abstract(const Rep* comparison, double lo, double hi) const {
  const auto& label = StateFormulas::label(comparison);
  const double p = bound(label.getLowerTimeBound());
  switch (label.getToken()) {
    case Formula::LT: return clearlyAbove(p, hi) ? 1 : belowOrClose(p, lo) ? 0 : -1;
    case Formula::LE: return aboveOrClose(p, hi) ? 1 : clearlyBelow(p, lo) ? 0 : -1;
    case Formula::GT: return clearlyBelow(p, lo) ? 1 : aboveOrClose(p, hi) ? 0 : -1;
    case Formula::GE: return belowOrClose(p, lo) ? 1 : clearlyAbove(p, hi) ? 0 : -1;
    // True needs [lo, hi] inside [a, b], false needs the two apart. With a = 0.2 and b = 0.6,
    // [0.3, 0.5] gives 1, [0.7, 0.8] gives 0 and [0.5, 0.7], which overlaps the edge, gives -1.
    case Formula::INTERVAL: {
      const double a = p;
      const double b = bound(label.getUpperTimeBound());
      if (belowOrClose(a, lo) && aboveOrClose(b, hi)) return 1;
      if (clearlyAbove(a, hi) || clearlyBelow(b, lo)) return 0;
      return -1;
    }
    default: return -1;
  }
}

// Tells whether a run's sample is a long-run mean instead of a yes/no value, which decides how the
// width is judged and which interval is printed. A filter is looked through, since its sample
// comes from the formula inside. Unlike hasSteadyStateOperator, it does not search the operands.
template <class M, class A>
bool SimulativeCslModelChecker<M, A>::steadyStateSummary(const Rep* formula) {
  switch (StateFormulas::token(formula)) {
    case Formula::STEADY_QUERY:
    case Formula::STEADY_BOUND: return true;
    case Formula::REWARD_QUERY: return StateFormulas::token(formula->getDown()) == Formula::STEADY_REWARD;
    case Formula::REWARD_BOUND: return StateFormulas::token(formula->getRight()) == Formula::STEADY_REWARD;
    case Formula::FILTER: return steadyStateSummary(formula->getDown());
    default: return false;
  }
}

template <class M, class A>
bool SimulativeCslModelChecker<M, A>::hasSteadyStateOperator(const Rep* formula) {
  // A long conjunction is a deep tree: no recursion.
  std::vector<const Rep*> pending{formula};
  while (!pending.empty()) {
    const Rep* r = pending.back();
    pending.pop_back();
    const auto kind = StateFormulas::token(r);
    if (kind == Formula::STEADY_QUERY || kind == Formula::STEADY_REWARD || kind == Formula::STEADY_BOUND) return true;
    if (r->getDown() != nullptr) pending.push_back(r->getDown());
    if (r->getRight() != nullptr) pending.push_back(r->getRight());
  }
  return false;
}

// Returns null both for an unknown name and for an empty entry; check then leaves the run without
// a sample.
template <class M, class A>
const typename SimulativeCslModelChecker<M, A>::Rewards* SimulativeCslModelChecker<M, A>::rewardsOf(
    const Rep* formula, const RewardMap& rewardMap) {
  const auto it = rewardMap.find(StateFormulas::label(formula).getName());
  return it == rewardMap.end() || !it->second ? nullptr : it->second.get();
}

template <class M, class A>
typename SimulativeCslModelChecker<M, A>::Accumulator SimulativeCslModelChecker<M, A>::check(
    const Rep* formula, const RewardMap& rewardMap) {
  // Every evaluator below reads step, so the run must be started first. Queries keep their path in
  // the down child; the bounded forms keep the comparison there and the path on the right.
  nextState(true, nullptr);
  Accumulator r;
  const Rep* left = formula->getDown();
  const Rep* right = formula->getRight();
  switch (const auto kind = StateFormulas::token(formula)) {
    case Formula::PROB_QUERY: r(evalPathFormula(left) ? 1.0 : 0.0); break;
    case Formula::PROB_BOUND: r(evalPathFormula(right) ? 1.0 : 0.0); break;
    case Formula::PROB_REWARD_QUERY:
    case Formula::PROB_REWARD_BOUND:
      rewardName_ = StateFormulas::label(formula).getName();
      if (const Rewards* rewards = rewardsOf(formula, rewardMap))
        r(evalRewardPathFormula(kind == Formula::PROB_REWARD_QUERY ? left : right, *rewards) ? 1.0 : 0.0);
      break;
    case Formula::STEADY_QUERY: r = evalSteadyState(left, nullptr); break;
    case Formula::STEADY_BOUND: r = evalSteadyState(right, nullptr); break;
    case Formula::REWARD_QUERY:
    case Formula::REWARD_BOUND:
      rewardName_ = StateFormulas::label(formula).getName();
      if (const Rewards* rewards = rewardsOf(formula, rewardMap))
        r = evalRewardFormula(kind == Formula::REWARD_QUERY ? left : right, *rewards);
      break;
    case Formula::FILTER: r = filter(formula, rewardMap); break;
    default: writeShared(out, "token = " + std::to_string(static_cast<int>(kind)) + "\n"); break;
  }
  return r;
}

// Searches for a marking that satisfies the filter, then restarts the run from it for the inner
// formula. The first attempt uses the run that check has already begun. The search has no time
// limit: endTime is kNever meanwhile, which also turns on the state store, so a run that converges
// without a hit ends as a failed attempt.
template <class M, class A>
typename SimulativeCslModelChecker<M, A>::Accumulator SimulativeCslModelChecker<M, A>::filter(
    const Rep* formula, const RewardMap& rewardMap) {
  const double saved = endTime;
  endTime = kNever;
  uint64_t failed = 0;
  bool first = true;
  for (;;) {
    if (!first) nextState(true, nullptr);
    first = false;
    if (evalPathFormula(formula)) break;
    // After 10000 failed runs the user is asked; a yes starts the count afresh, a no restores the
    // horizon and gives no sample.
    if (++failed % 10000 == 0) {
      if (!askToContinue()) {
        endTime = saved;
        return {};
      }
      failed = 0;
    }
  }
  endTime = saved;
  const vesk::functions::FunctionArgument& m = *step->marking;
  // The tokens are copied out because the inner check starts a new run and moves step on. The
  // temporary start is taken back afterwards, so the next run begins at the net's own marking.
  std::vector<unsigned> start(static_cast<size_t>(m.getMaxVarId()) + 1);
  for (unsigned i = 0; i < start.size(); ++i) start[i] = m.get(i);
  simulator->setTempInitialMarking(start);
  converged = false;
  const Accumulator r = check(formula->getDown(), rewardMap);
  simulator->resetInitialMarking();
  return r;
}

// Prompt and answer under one lock: several workers may ask at once. The
// end of the input counts as "n".
template <class M, class A>
bool SimulativeCslModelChecker<M, A>::askToContinue() {
  const std::lock_guard<std::mutex> lock(sharedOutMutex());
  out << "No filter state found within 10000 runs!\n" << "Do you want to continue (y/n)? ";
  out.flush();
  std::string word;
  if (!(*in_ >> word)) return false;
  return word == "y" || word == "Y";
}

// --- one run ---

template <class M, class A>
bool SimulativeCslModelChecker<M, A>::withinHorizonAt(double t) const {
  // A time equal or close to the horizon still belongs to the run: with endTime 5, 4.9 and 5 are
  // inside and 5.2 is not.
  return endTime > t || close(t, endTime);
}

template <class M, class A>
bool SimulativeCslModelChecker<M, A>::withinHorizon() const {
  return withinHorizonAt(tIn());
}

// Without a step, as in a coordinator that left all runs to workers, the bound is read on the
// net's initial marking.
template <class M, class A>
double SimulativeCslModelChecker<M, A>::bound(const vesk::functions::Function* f) const {
  return stateFormulas.boundValue(f, step != nullptr ? step->marking.get() : nullptr);
}

template <class M, class A>
bool SimulativeCslModelChecker<M, A>::evalStateFormula(const Rep* formula) const {
  return stateFormulas.evalStateFormula(formula, *step->marking, step->ended);
}

// Starts a run or moves it by one step, and is the one place that updates step, entryTime and
// lastTransition. step->time is the moment the current marking is left: entered at 2.5 and left at
// 4, a marking gains a sojourn of 1.5. Callers that want firing rewards afterwards must pass
// rewards, because only then is the earlier marking kept.
template <class M, class A>
void SimulativeCslModelChecker<M, A>::nextState(bool first, const Rewards* rewards) {
  const bool steady = endTime >= kNever;
  if (first) {
    step = &simulator->next(true);
    converged = false;
    // Outside steady-state mode the store stays untouched, unless a filter
    // has used it in an earlier run.
    if (steady || stateSpace->highWater() > 0) stateSpace->clear();
    stepCount = 0;
    currentNode = nullptr;
    entryTime = 0;
    lastTransition = -1;
  } else {
    // The time and the marking must be read before the simulator moves on, since they describe the
    // marking being left.
    entryTime = step->time;
    if (rewards != nullptr) firings_.keep(*step->marking);
    step = &simulator->next(false);
    ++stepCount;
    lastTransition = step->transition;
  }
  if (steady) {
    currentNode = &stateSpace->node(stateSpace->add(*step->marking));
    // Repeated visits add up in the same node. The firing rewards added next use an interval of
    // length zero, so state rewards contribute nothing to impulse.
    currentNode->sojourn += step->time - entryTime;
    // Transitions with a rate earn at that rate in the marking that enables
    // them (giveValue); the others earn here, per firing.
    if (!first && rewards != nullptr) currentNode->impulse += evalReward(*rewards, entryTime, entryTime, true, false);
    // The mask lets the test run every 1024 steps. Once converged, a run stays so until the next
    // one starts.
    if (!first && !converged && (stepCount & 1023) == 0) convergenceTest();
  }
  exportTrace(entryTime, rewards);
}

// The run has converged when no marking's share of time has moved by more than the accuracy since
// the last test, weighted by the marking's value. A share going from 0.50 to 0.52 at value 1 gives
// 0.02 and fails an accuracy of 0.01. A value of zero weighs as 1, so those markings must settle
// too.
template <class M, class A>
void SimulativeCslModelChecker<M, A>::convergenceTest() {
  const double accuracy = options.simAccuracy.getValue();
  const double t = step->time;
  bool ok = true;
  for (uint64_t i = 0; i < stateSpace->highWater(); ++i) {
    const auto idx = static_cast<kelvor::statespace::StateSpace<Node>::Index>(i);
    if (!stateSpace->isActive(idx)) continue;
    Node& n = stateSpace->node(idx);
    const double f = n.sojourn / t;
    const double w = countsAsZero(n.value) ? 1.0 : n.value;
    const double e = std::fabs(f - n.fraction) * w;
    if (e > accuracy && !close(e, accuracy)) ok = false;
    // Refreshed even after the test has failed, because evalSteadyState weights with these
    // fractions and the next test compares against them; leaving the loop early would keep old
    // ones.
    n.fraction = f;
  }
  converged = ok;
}

template <class M, class A>
void SimulativeCslModelChecker<M, A>::exportTrace(double time, const Rewards*) {
  if (!traceExport) return;
  if (time == 0) {
    // runCount starts at 0 for each formula, so the header is written in its first run and an
    // empty line parts the later ones.
    if (runCount == 0) {
      std::vector<std::string> names;
      for (const auto* p : model.getPlOrder()) names.push_back(p != nullptr ? p->getName() : std::string());
      traceExport->writeHeader("Time", names);
    } else {
      traceExport->writeEmptyLine();
    }
  }
  const vesk::functions::FunctionArgument& m = *step->marking;
  tokens_.resize(static_cast<size_t>(m.getMaxVarId()) + 1);
  for (unsigned i = 0; i < tokens_.size(); ++i) tokens_[i] = m.get(i);
  traceExport->writeVector(time, tokens_);
}

// Follows the run marking by marking until the path formula is decided, the horizon is passed or
// the run converges. The time bounds are read once, in the marking where the path begins.
template <class M, class A>
bool SimulativeCslModelChecker<M, A>::evalPathFormula(const Rep* path) {
  if (!withinHorizon()) return false;
  const auto kind = StateFormulas::token(path);
  const auto& label = StateFormulas::label(path);
  // Relies on the order of the enumerators: the timed path kinds must stay in one block from
  // UNTIL_T to NEXT_T.
  const bool timed = kind >= Formula::UNTIL_T && kind <= Formula::NEXT_T;
  const double lo = timed ? bound(label.getLowerTimeBound()) : 0.0;
  const double hi = timed ? bound(label.getUpperTimeBound()) : 0.0;
  const Rep* left = path->getDown();
  const Rep* right = path->getRight();
  // The stay in the marking has to overlap the window. For [2, 5], a stay from 1 to 3 meets it and
  // one from 6 to 7 does not.
  auto meetsWindow = [&] { return !clearlyBelow(tOut(), lo) && !clearlyAbove(tIn(), hi); };
  // The answer for a run that ends undecided: false for until and finally, true for globally once
  // a marking has been checked and held.
  bool remembered = false;
  for (;;) {
    switch (kind) {
      case Formula::UNTIL_T:
        // Before the window opens the left side must hold already. Inside it the right side is
        // tried first, as it completes the until even where the left side fails.
        if (clearlyBelow(tIn(), lo) && !evalStateFormula(left)) return false;
        if (meetsWindow()) {
          if (evalStateFormula(right)) return true;
          if (!evalStateFormula(left)) return false;
        }
        break;
      case Formula::UNTIL:
        if (evalStateFormula(right)) return true;
        if (!evalStateFormula(left)) return false;
        break;
      case Formula::FINALLY_T:
        if (meetsWindow() && evalStateFormula(left)) return true;
        break;
      case Formula::FINALLY:
        if (evalStateFormula(left)) return true;
        break;
      case Formula::GLOBALLY_T:
        if (meetsWindow()) {
          if (!evalStateFormula(left)) return false;
          remembered = true;
        }
        break;
      case Formula::GLOBALLY:
        if (!evalStateFormula(left)) return false;
        remembered = true;
        break;
      case Formula::NEXT_T:
        // The firing itself must fall into the window, so the moment of leaving is tested, and
        // then the formula in the marking reached.
        if (clearlyBelow(tOut(), lo) || clearlyAbove(tOut(), hi)) return false;
        nextState(false, nullptr);
        return evalStateFormula(left);
      case Formula::NEXT: nextState(false, nullptr); return evalStateFormula(left);
      case Formula::FILTER:
        if (evalStateFormula(right)) return true;
        break;
      default: writeShared(out, "token = " + std::to_string(static_cast<int>(kind)) + "\n"); break;
    }
    if (converged) return remembered;
    nextState(false, nullptr);
    if (!withinHorizon()) return remembered;
  }
}

// Like evalPathFormula, but the path has to meet a reward window as well as a time window. rIn and
// rOut are the rewards gathered at the start and at the end of the current stay.
template <class M, class A>
bool SimulativeCslModelChecker<M, A>::evalRewardPathFormula(const Rep* path, const Rewards& rewards) {
  const auto kind = StateFormulas::token(path);
  const auto& label = StateFormulas::label(path);
  const Rep* left = path->getDown();
  const Rep* right = path->getRight();
  double rIn = 0;
  double rOut = evalReward(rewards, tIn(), tOut(), false);
  const double loT = bound(label.getLowerTimeBound());
  const double hiT = bound(label.getUpperTimeBound());
  const double loR = bound(label.getLowerRewardBound());
  const double hiR = bound(label.getUpperRewardBound());
  if (!withinHorizon()) return false;
  bool remembered = false;
  while (belowOrClose(rIn, hiR)) {
    // rs and re are the rewards where the stay enters and leaves the time window. With window [2,
    // 5], a stay from 1 to 7, state reward 3 and rIn 4, rs is 4 + 3 = 7 and re is 4 + 12 = 16, so
    // a reward window [10, 20] is met.
    const double rs = clearlyBelow(tIn(), loT) ? rIn + evalReward(rewards, tIn(), loT, false) : rIn;
    const double re = clearlyAbove(tOut(), hiT) ? rIn + evalReward(rewards, tIn(), hiT, false) : rOut;
    const bool meetsBoth = !clearlyBelow(tOut(), loT) && !clearlyAbove(tIn(), hiT) && !clearlyBelow(re, loR) &&
                           !clearlyAbove(rs, hiR);
    switch (kind) {
      case Formula::FINALLY_TR:
        if (meetsBoth && evalStateFormula(left)) return true;
        break;
      case Formula::GLOBALLY_TR:
        if (meetsBoth) {
          if (!evalStateFormula(left)) return false;
          remembered = true;
        }
        break;
      case Formula::NEXT_TR:
        if (clearlyBelow(tOut(), loT) || clearlyAbove(tOut(), hiT) || clearlyBelow(rOut, loR) ||
            clearlyAbove(rOut, hiR))
          return false;
        nextState(false, &rewards);
        return evalStateFormula(left);
      case Formula::UNTIL_TR:
        // The left side must hold as long as either lower limit, time or reward, is still ahead.
        if ((clearlyBelow(tIn(), loT) || clearlyBelow(rIn, loR)) && !evalStateFormula(left)) return false;
        if (meetsBoth) {
          if (evalStateFormula(right)) return true;
          if (!evalStateFormula(left)) return false;
        }
        break;
      default: ERROR("checkRewardPath() should not happen");
    }
    if (converged) return remembered;
    // The rewards are passed so that the firing can be replayed just below. Its reward goes into
    // the new rOut together with that of the stay, while rIn takes over the old rOut.
    nextState(false, &rewards);
    const double inc = evalReward(rewards, tIn(), tOut(), true);
    rIn = rOut;
    rOut += inc;
    if (!withinHorizon()) return remembered;
  }
  // The gathered reward has passed the upper limit, so the outcome is the remembered one.
  return remembered;
}

// Values a marking once, at its first visit: 1 or 0 for a state formula, the earning rate for
// rewards. It reads the current step, so the node must be the one of the current marking.
template <class M, class A>
void SimulativeCslModelChecker<M, A>::giveValue(Node& node, const Rep* stateFormula, const Rewards* rewards) {
  if (stateFormula != nullptr && !evalStateFormula(stateFormula))
    node.value = 0;
  else
    node.value = rewards != nullptr ? rewardRate(*rewards) : 1.0;
  node.evaluated = true;
}

// What the structure earns per time unit in the current marking: its state
// rewards, and for every stochastic transition enabled here its rate times
// its reward, guard and reward read in this marking as the chain reads
// them. Immediate, deterministic and scheduled transitions have no rate.
template <class M, class A>
bool SimulativeCslModelChecker<M, A>::rated(uint32_t t) const {
  const std::vector<uint32_t>& kinds = model.getFiringKinds();
  return t < kinds.size() && kinds[t] == kelvor::ctmc::STOCHASTIC;
}

// Takes the marking as an argument because replayed firings are judged in earlier markings than
// the current one.
template <class M, class A>
double SimulativeCslModelChecker<M, A>::rewardValue(const vesk::functions::Function* f,
                                                    const vesk::functions::FunctionArgument& m) const {
  return kelvor::simulation::checkedReward(model, rewardName_, m, tIn(),
                                           [&] { return stateFormulas.boundValue(f, &m); });
}

template <class M, class A>
double SimulativeCslModelChecker<M, A>::rewardRate(const Rewards& rewards) {
  double sum = 0;
  const vesk::functions::FunctionArgument& m = *step->marking;
  const std::vector<kelvor::simulation::SimTrans>& records = simulator->getStepAlgorithm().getTransitions();
  for (const auto& entry : rewards) {
    if (!stateFormulas.evalAtomic(entry->guard, m)) continue;
    if (!entry->isTransitionReward()) {
      sum += rewardValue(entry->reward, m);
      continue;
    }
    // A reward on a name the net does not have earns nothing. Transitions without a rate are
    // passed over too; nextState has booked their rewards as impulse, and counting them here would
    // double them.
    const auto it = transitionIndex_.find(entry->getTrName());
    if (it == transitionIndex_.end()) continue;
    const uint32_t t = it->second;
    if (!rated(t) || t >= records.size()) continue;
    const kelvor::simulation::SimTrans& record = records[t];
    if (!enabledIn(record, m)) continue;
    const double rate = (*record.rateEvaluator)(&m);
    // The simulator never fires a transition whose rate is not positive.
    if (rate > 0) sum += rate * rewardValue(entry->reward, m);
  }
  // With a state reward of 1 and an enabled transition of rate 2 and reward 3, the marking earns 1
  // + 2 * 3 = 7 per time unit.
  return sum;
}

template <class M, class A>
typename SimulativeCslModelChecker<M, A>::Accumulator SimulativeCslModelChecker<M, A>::evalSteadyState(
    const Rep* stateFormula, const Rewards* rewards) {
  // Only steady-state mode keeps a node for the current marking.
  if (currentNode == nullptr) return {};
  if (!currentNode->evaluated) giveValue(*currentNode, stateFormula, rewards);
  while (!converged && !step->ended) {
    if (!withinHorizon()) break;
    nextState(false, rewards);
    // The step that brings convergence may have entered a new marking. It is valued even though
    // the loop is about to end, since the mean below reads the value of every active node.
    if (!currentNode->evaluated) giveValue(*currentNode, stateFormula, rewards);
  }
  kelvor::stat::WeightedAccumulator weighted;
  // A dead run stays in its dead marking for good: that is its long run,
  // converged whatever the test last saw.
  if (step->ended) {
    weighted(currentNode->value, 1);
  } else {
    for (uint64_t i = 0; i < stateSpace->highWater(); ++i) {
      const auto idx = static_cast<kelvor::statespace::StateSpace<Node>::Index>(i);
      if (!stateSpace->isActive(idx)) continue;
      // A node with value 1, sojourn 4 and impulse 6 counts as 1 + 6 / 4 = 2.5, weighted by its
      // fraction of the time.
      const Node& n = stateSpace->node(idx);
      // Per unit of time in the marking: the firings' rewards count as rates.
      weighted(n.value + (n.sojourn > 0 ? n.impulse / n.sojourn : 0.0), n.fraction);
    }
  }
  // One run, one sample: the markings of a run are no independent samples,
  // so the interval is drawn from the spread between runs.
  Accumulator r;
  if (weighted.size() > 0) r(weighted.mean());
  return r;
}

// Gathers rewards along one run until the reward formula is settled, and returns one sample or
// none. For cumulative and instantaneous rewards, t is the time point from the lower bound.
template <class M, class A>
typename SimulativeCslModelChecker<M, A>::Accumulator SimulativeCslModelChecker<M, A>::evalRewardFormula(
    const Rep* rewardPath, const Rewards& rewards) {
  const auto kind = StateFormulas::token(rewardPath);
  const auto& label = StateFormulas::label(rewardPath);
  const double t = label.hasLowerTimeBound() ? bound(label.getLowerTimeBound()) : 0.0;
  double sum = 0;
  auto sample = [](double x) {
    Accumulator r;
    r(x);
    return r;
  };
  for (;;) {
    // Past the horizon a cumulative sum is complete, whereas a goal not reached or a time point
    // not met gives no sample.
    if (!withinHorizon()) return kind == Formula::CUMULATIVE ? sample(sum) : Accumulator();
    switch (kind) {
      case Formula::FINALLY:
        // The firing that enters a marking of the goal earns too; the stay
        // there does not.
        if (evalStateFormula(rewardPath->getDown())) return sample(sum + evalReward(rewards, tIn(), tIn(), true));
        // The goal was not reached and nothing new is expected: a dead run still reports what it
        // earned, any other gives no sample.
        if (converged) return step->ended ? sample(sum) : Accumulator();
        sum += evalReward(rewards, tIn(), tOut(), true);
        break;
      case Formula::STEADY_REWARD: return evalSteadyState(nullptr, &rewards);
      case Formula::CUMULATIVE:
        // Decided once the run is past t: beside an unbounded formula the
        // horizon lies far beyond t, and the run would go on until then.
        if (clearlyAbove(tIn(), t)) return sample(sum);
        // The last stay is cut at t. With t = 5, state reward 2 and stays from 0 to 3 and 3 to 7,
        // the sum is 6 + 4 = 10, returned once tIn() is 7.
        sum += evalReward(rewards, tIn(), std::min(tOut(), t), true);
        break;
      case Formula::INSTANTANEOUS:
        // The interval from -1 to 0 has length one, so the state rewards come out as plain values,
        // not multiplied by a stay. Nothing has been added to sum in this case.
        if (!clearlyBelow(tOut(), t) && !clearlyAbove(tIn(), t)) return sample(evalReward(rewards, -1.0, 0.0, false) + sum);
        break;
      default: ERROR("checkReward() should not happen");
    }
    nextState(false, &rewards);
  }
}

// Adds the state rewards of the current marking over [from, to] and, on request, the rewards of
// the firings that led into it. With from equal to to, only the firings count. ratedFirings set to
// false leaves out transitions with a rate, which steady-state runs account for in giveValue.
template <class M, class A>
double SimulativeCslModelChecker<M, A>::evalReward(const Rewards& rewards, double from, double to,
                                                   bool withTransitionRewards, bool ratedFirings) const {
  double sum = 0;
  const vesk::functions::FunctionArgument& m = *step->marking;
  for (const auto& entry : rewards) {
    if (entry->isTransitionReward()) {
      // No firing has happened at the start of a run, and one beyond the horizon earns nothing;
      // from is the moment of the firing.
      if (!withTransitionRewards || lastTransition < 0 || !withinHorizonAt(from)) continue;
      // Every firing of the step, each judged in the marking it fired in. A
      // transition a leap fired k times earns k times.
      const std::string& name = entry->getTrName();
      // Needs the marking that nextState kept before the step, so a nextState call with rewards
      // must have come first.
      firings_.replay(simulator->getStepAlgorithm().getTransitions(), step->fired, m,
                      [&](const kelvor::simulation::Firing& f, const vesk::functions::FunctionArgument& at) {
                        const uint32_t t = f.transition;
                        const bool counted =
                            t < transitionNames.size() && name == transitionNames[t] && (ratedFirings || !rated(t));
                        if (counted && stateFormulas.evalAtomic(entry->guard, at))
                          sum += static_cast<double>(f.times) * rewardValue(entry->reward, at);
                      });
    } else {
      if (!stateFormulas.evalAtomic(entry->guard, m)) continue;
      // The stay is cut at the horizon: with endTime 5, a stay from 3 to 7 and reward 2 it adds (5
      // - 3) * 2 = 4.
      const double upper = clearlyBelow(to, endTime) ? to : endTime;
      sum += (upper - from) * rewardValue(entry->reward, m);
    }
  }
  return sum;
}

// The member bodies are in this file, so any other pair of model and atom needs an instantiation
// of its own here.
template class SimulativeCslModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;

}  // namespace kelvor::csl
