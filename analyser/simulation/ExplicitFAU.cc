/*
 * Computes expected token counts over the output grid, and the probability of a formula at the
 * end, by moving one probability distribution over markings through time. simulateRun cuts each
 * interval into sub-intervals; for each, shiftProbabilities turns the last result into the new
 * start and solution alternates collect, which gathers arriving mass and finds the highest exit
 * rate, with propagate, which weighs and spreads it. Mass that lands in vanishing markings is
 * pushed on by checkVanishing before the next pass. Nodes are made and rated on first use by
 * successorOf, newNode and computeRate. An exit rate above maxLambda makes resetStates discard all
 * results, and simulateRun starts over with the raised rate.
 */
#include "analyser/simulation/ExplicitFAU.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>

#include "analyser/ctmc/chain/TimedTransitions.h"
#include "analyser/mult/bp/BirthProcess.h"
#include "analyser/simulation/RegistryOption.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::simulation {
namespace {

// The difference is relative to b, or absolute when b is 0. The bound of 2^-52 forgives about one
// rounding step: 1 and 1 + 2^-52 count as equal.
bool nearlyEqual(double a, double b) { return std::fabs(a - b) / (b != 0 ? std::fabs(b) : 1.0) < 0x1p-52; }
bool clearlyLess(double a, double b) { return a < b && !nearlyEqual(a, b); }

}  // namespace

ExplicitFAU::ExplicitFAU(const kelvor::ctmc::MarkovModel& model, unsigned workerId, const std::vector<SimPlace>& places,
                         const std::vector<SimTrans>& transitions, double startTime, double endTime,
                         const kelvor::aux::IntervalSplitter& intervalSplit, MarkingPtr initialMarking,
                         const Matrix& markingSums, const Matrix& markingSquares, const Matrix& firingSums,
                         const std::vector<double>& spResults)
    : SimAlgorithm(workerId, places, transitions, startTime, endTime, intervalSplit, std::move(initialMarking),
                   markingSums, markingSquares, firingSums, spResults),
      model(model),
      kinds(model.getFiringKinds()) {
  immediateList = std::make_unique<ImmediateTransitionList>();
  timeline = std::make_unique<TimeEventTimeline>();
  // Its uniformisation knows rates and weights only.
  kelvor::ctmc::refuseTimedTransitions(model, "the fast adaptive uniformization (--approximative, --sim-algorithm=99)",
                                       "simulate the net instead (--simulative, --sim-algorithm=1, 2 or 5)");
  // A count of 0, which a negative option also becomes, leaves the number of sub-intervals to
  // chooseSteps.
  int n = 0;
  if (readRegistryOption("appr-steps", n)) steps = static_cast<unsigned>(std::max(0, n));
  readRegistryOption("appr-delta", delta);
  readRegistryOption("appr-epsilon", epsilon);
  // While this is 0, simulateRun derives the rate from the initial marking.
  readRegistryOption("appr-lambda", maxLambda);
}

ExplicitFAU::~ExplicitFAU() = default;

void ExplicitFAU::start(unsigned) {
  MESSAGE("delta: %.9g\n", delta);
  MESSAGE("epsilon: %.9g\n", epsilon);
  MESSAGE("max lambda: %.9g\n", maxLambda);
  MESSAGE("using explicit fast adaptive uniformization engine\n");
  if (startTime > endTime) {
    WARNING("sim-start %g lies after sim-stop %g: nothing to compute\n", startTime, endTime);
    return;
  }
  simulateRun();
}

const StepRecord& ExplicitFAU::next(bool) {
  ERROR("explicit fast adaptive uniformization engine doesn't support this!\n");
}

// A configured count wins over the automatic one. Otherwise a length up to 1 is one step, and a
// longer one takes at least 8, more when the Poisson parameter per step would pass 2^24. With d =
// 10 and lambda = 1e8 the parameter is 1e9, and 1e9 / 16777216 = 59.6 gives 60 steps.
unsigned ExplicitFAU::chooseSteps(unsigned steps, double d, double lambda) {
  if (steps != 0) return steps;
  if (d <= 1) return 1;
  const double limit = 16777216.0;
  const double lastStep = std::numeric_limits<uint32_t>::max();
  const double poisson = d * lambda;
  double n = std::max(8.0, std::ceil(poisson / limit));
  // The quotient may round below a whole number: a step more then.
  while (n <= lastStep && poisson / n > limit) ++n;
  // Written as a negation after a loop that ends at the same bound, so an infinite parameter is
  // refused here instead of being converted to unsigned.
  if (!(n <= lastStep)) {
    std::ostringstream what;
    what << "the Poisson parameter " << poisson << " needs " << n << " steps, more than the "
         << std::numeric_limits<uint32_t>::max() << " steps of a uniformisation run";
    throw vesk::exc::Exc(VESK_HERE, what.str());
  }
  return static_cast<unsigned>(n);
}

unsigned ExplicitFAU::stepsUpTo(double bound, double d) const {
  try {
    return chooseSteps(steps, d, maxLambda);
  } catch (const vesk::exc::Exc& e) {
    // The count follows from the caller's time: name it.
    std::ostringstream what;
    what << "the time bound " << bound << " at the uniformisation rate " << maxLambda << ": " << e.getMsg();
    throw vesk::exc::Exc(VESK_HERE, what.str());
  }
}

// Moves the distribution reached by the last sub-interval into probNext, where the first collect
// of the next one picks it up. It must run before each solution, which sums its weighted results
// into probAcc from zero.
void ExplicitFAU::shiftProbabilities() {
  for (Index i = 0; i < space.highWater(); ++i) {
    fau::node& n = space.node(i);
    n.probNext = n.probAcc;
    n.prob = 0;
    n.probAcc = 0;
  }
}

void ExplicitFAU::simulateRun() {
  const std::vector<double>& widths = intervalSplit.getPoints();
  // Each turn rebuilds everything except maxLambda, which resetStates has reached with a higher
  // value. The step counts are therefore chosen anew for the larger rate.
  do {
    restart = false;
    t = 0;
    secondTime = 0;
    nextOutputTime = startTime;
    outputIndex = 0;
    space.clear();
    enabledSum = 0;
    enabledCount = 0;
    failedProbability = 0;
    beforeStart = startTime > 0;
    MarkingPtr first(initialMarking->clone());
    first->init();
    const Index i0 = newNode(first);
    space.node(i0).prob = 1;
    // probAcc carries the mass into the first shiftProbabilities and serves output at time 0; prob
    // is what settleStart needs to pass it on when the marking is vanishing.
    space.node(i0).probAcc = 1;
    if (space.node(i0).vanishing) {
      settleStart();
    } else if (maxLambda == 0) {
      // One percent of headroom over the initial exit rate: at a rate of 10 the limit is 10.1, and
      // a marking with exit rate 12 forces a restart with 12.
      maxLambda = 1.01 * space.node(i0).exitRate;
    }
    if (clearlyLess(t, startTime)) {
      const unsigned n = stepsUpTo(startTime, startTime);
      vesk::aux::ProgressTimer progress(std::cout, n);
      for (unsigned j = 0; j < n && !restart; ++j) {
        t += startTime / n;
        shiftProbabilities();
        solution(startTime / n);
        ++progress;
      }
      // Summed steps may round off the interval's end.
      t = startTime;
      // Must come while probAcc holds the distribution at the start time and before the formula
      // predicate takes over. Without a predicate for this stretch no state was judged, so there
      // is nothing to forget.
      if (!restart && beforeStartPredicate != nullptr) dropFailed();
    }
    beforeStart = false;
    if (!restart) emitDueOutput();
    if (!restart && startTime < endTime) {
      vesk::aux::ProgressTimer progress(std::cout, widths.size());
      // Kept apart from t, which gathers the rounding of the sub-steps. It adds the same widths in
      // the same order as nextOutputTime, so the two agree exactly when a row is due.
      double gridTime = startTime;
      for (size_t k = 0; k < widths.size() && clearlyLess(t, endTime) && !restart; ++k) {
        const unsigned n = stepsUpTo(endTime, widths[k]);
        for (unsigned j = 0; j < n && !restart; ++j) {
          t += widths[k] / n;
          shiftProbabilities();
          solution(widths[k] / n);
        }
        // After a reset the rows are zeroed and the nodes inactive; output now would advance the
        // row index for nothing.
        if (restart) break;
        gridTime += widths[k];
        t = gridTime;
        emitDueOutput();
        ++progress;
      }
    }
  } while (restart);
  finish();
}

// Row 0 belongs to the start time and row k + 1 to the end of width k. After the last width the
// due time stops growing, and the number of rows ends the loop.
void ExplicitFAU::emitDueOutput() {
  const std::vector<double>& widths = intervalSplit.getPoints();
  while (!markingSums.empty() && !widths.empty() && nextOutputTime <= t && nextOutputTime <= endTime &&
         outputIndex < markingSums.size()) {
    generateResultPoint();
    if (outputIndex < widths.size()) nextOutputTime += widths[outputIndex];
    ++outputIndex;
  }
}

void ExplicitFAU::finish() {
  double sum = 0;
  for (Index i = 0; i < space.highWater(); ++i)
    if (space.isActive(i)) sum += space.node(i).probAcc;
  for (Index i = 0; i < space.highWater(); ++i) {
    if (!space.isActive(i)) continue;
    const fau::node& n = space.node(i);
    if (n.vanishing || n.probAcc == 0 || formulaPredicate == nullptr) continue;
    // The formula is asked again at the final time instead of reading the stored state, which was
    // judged when mass first reached the node.
    if ((*formulaPredicate)(n.marking, t, secondTime, n.exitRate == 0) == fau::accepted) spResults[0] += n.probAcc;
  }
  // What remains is the mass dropped by pruning, by the delta threshold and by cutting off the
  // birth process. Mass that failed before the start is known and not counted as lost.
  lostProbability = 1 - sum - failedProbability;
  MESSAGE("states: %d\n", static_cast<int>(space.activeCount()));
  MESSAGE("max states: %d\n", static_cast<int>(space.highWater()));
  MESSAGE("avg enabled transitions: %.9g\n", enabledCount > 0 ? enabledSum / enabledCount : 0.0);
  MESSAGE("lost probability: %.9g\n", lostProbability);
}

// Pass k stands for k jumps of the birth process: its weight w is the share of the interval's
// result taken from the distribution after k jumps. The passes end once the weights sum to 1 -
// epsilon.
void ExplicitFAU::solution(double dt) {
  kelvor::mult::BirthProcess birth(dt, epsilon);
  const double target = 1 - epsilon;
  if (!(target > 0) || nearlyEqual(target, 0)) return;
  double sum = 0;
  for (unsigned k = 0;; ++k) {
    const double lambda = collect(k);
    // The step counts were chosen for maxLambda, so a larger rate invalidates the intervals
    // already computed too, not just this one.
    if (lambda > maxLambda && !nearlyEqual(lambda, maxLambda)) {
      MESSAGE("Max Lambda = %f is to small, found Lambda = %f \n", maxLambda, lambda);
      maxLambda = lambda;
      resetStates();
      return;
    }
    const double w = birth.calculateNextProb(lambda);
    propagate(lambda, w, k);
    VESK_POLL_INTERRUPT();
    sum += w;
    if (sum >= target || nearlyEqual(sum, target)) return;
  }
}

// Adds the mass that arrived in the last pass to each node and returns the highest exit rate among
// the nodes that hold any. Using this maximum keeps the staying share in propagate from going
// negative.
double ExplicitFAU::collect(unsigned k) {
  double lambda = 0;
  for (Index i = 0; i < space.highWater(); ++i) {
    if (!space.isActive(i)) continue;
    if (space.node(i).prob == 0 && space.node(i).probNext == 0 && space.node(i).probAcc == 0) continue;
    if (space.node(i).state == fau::unjudged) checkNodeState(i);
    fau::node& n = space.node(i);
    n.prob += n.probNext;
    n.probNext = 0;
    // The first two passes prune nothing, so mass can spread first. Later a node goes when it
    // holds less than delta and has added nothing to this sub-interval's result; its remaining
    // mass is lost.
    if (k >= 2 && clearlyLess(n.prob, delta) && n.probAcc == 0) {
      n.prob = 0;
      n.probNext = 0;
      n.probAcc = 0;
      space.deactivate(i);
    } else {
      lambda = std::max(lambda, n.exitRate);
    }
  }
  return lambda;
}

// Sends go to probNext, not prob, so mass moves one jump per pass even when the receiver is
// visited later in the same loop.
void ExplicitFAU::propagate(double lambda, double w, unsigned k) {
  bool vanishingSeen = false;
  // Nodes made during the pass are visited too; references are taken anew
  // after every addition.
  for (Index i = 0; i < space.highWater(); ++i) {
    if (!space.isActive(i) || space.node(i).prob == 0) continue;
    fau::node& n = space.node(i);
    if (n.vanishing) {
      vanishingSeen = true;
      continue;
    }
    n.probAcc += n.prob * w;
    // Such nodes keep their whole prob, so later passes go on crediting it to probAcc. The test
    // for 0 also guards the division below.
    if (n.state == fau::accepted || n.state == fau::absorbed || lambda == 0) continue;
    // With lambda 4, prob 0.8 and successor rates 1 and 2, q is 0.2: the node keeps (4 - 3) x 0.2
    // = 0.2 and sends 0.2 and 0.4.
    const double q = n.prob / lambda;
    n.prob = (lambda - n.exitRate) * q;
    for (size_t s = 0; s < space.node(i).successors.size(); ++s) {
      const double m = space.node(i).successors[s].value * q;
      // Tested before successorOf, so that a negligible share does not create a node.
      if (!(m > delta)) continue;
      const Index succ = successorOf(i, s);
      if (!space.isActive(succ)) continue;
      space.node(succ).probNext += m;
      if (space.node(succ).vanishing) vanishingSeen = true;
    }
  }
  if (vanishingSeen) checkVanishing(k);
}

// Each pass carries mass one immediate firing further, and the loop ends when no vanishing node
// received any. A chain of three vanishing markings thus takes three passes.
void ExplicitFAU::checkVanishing(unsigned k) {
  bool sent = true;
  // After this many passes the nodes are searched for a way out, then
  // after twice as many.
  uint64_t passes = 0;
  uint64_t due = 1024;
  while (sent) {
    sent = false;
    // The returned rate is ignored: vanishing nodes hold mass here, and their exit rates are sums
    // of weights.
    collect(k);
    if (++passes == due) {
      refuseClosedVanishing();
      due *= 2;
    }
    for (Index i = 0; i < space.highWater(); ++i) {
      if (!space.isActive(i) || !space.node(i).vanishing || space.node(i).prob == 0) continue;
      for (size_t s = 0; s < space.node(i).successors.size(); ++s) {
        const fau::Successor e = space.node(i).successors[s];
        if (e.trans >= kinds.size() || kinds[e.trans] != kelvor::ctmc::IMMEDIATE) continue;
        // Weights 1 and 3 split the mass into a quarter and three quarters.
        const double m = space.node(i).prob * e.value / space.node(i).exitRate;
        if (!(m > delta)) continue;
        const Index succ = successorOf(i, s);
        if (!space.isActive(succ)) continue;
        space.node(succ).probNext += m;
        if (space.node(succ).vanishing) sent = true;
      }
      // Cleared only after all shares are computed from it. Mass sent back to the node itself
      // survives, as it waits in probNext.
      space.node(i).prob = 0;
    }
    VESK_POLL_INTERRUPT();
  }
}

void ExplicitFAU::settleStart() {
  checkVanishing(0);
  double lambda = 0;
  for (Index i = 0; i < space.highWater(); ++i) {
    if (!space.isActive(i)) continue;
    fau::node& n = space.node(i);
    // The last pass of checkVanishing may have sent mass to tangible nodes that no collect has
    // gathered yet, so both fields count.
    n.probAcc = n.vanishing ? 0 : n.prob + n.probNext;
    n.prob = 0;
    n.probNext = 0;
    if (n.probAcc > 0) lambda = std::max(lambda, n.exitRate);
  }
  // Immediate weights are no rates: the rate comes from where the mass rests.
  if (maxLambda == 0) maxLambda = 1.01 * lambda;
}

void ExplicitFAU::refuseClosedVanishing() {
  constexpr size_t kNodes = size_t{1} << 16;
  std::vector<Index> pending;
  for (Index i = 0; i < space.highWater(); ++i)
    if (space.isActive(i) && space.node(i).vanishing && space.node(i).prob > 0) pending.push_back(i);
  // Without this return an empty search would fall through to the error below.
  if (pending.empty()) return;
  const Index first = pending.front();
  std::set<Index> seen(pending.begin(), pending.end());
  std::set<unsigned> cycling;
  // Follows immediate successors from all vanishing nodes with mass at once. One way out is enough
  // to return; the error is reached only when the search runs dry among vanishing nodes.
  while (!pending.empty()) {
    const Index i = pending.back();
    pending.pop_back();
    if (!space.node(i).vanishing) return;
    for (size_t s = 0; s < space.node(i).successors.size(); ++s) {
      const unsigned tr = space.node(i).successors[s].trans;
      if (tr >= kinds.size() || kinds[tr] != kelvor::ctmc::IMMEDIATE) continue;
      // A successor not made yet had too little probability to be sent
      // any: what goes its way is dropped, and the passes end.
      const Index succ = space.node(i).successors[s].succ;
      if (succ == 0xFFFFFFFFu || !space.isActive(succ)) return;
      cycling.insert(tr);
      if (seen.insert(succ).second) {
        if (seen.size() > kNodes) return;
        pending.push_back(succ);
      }
    }
  }
  std::ostringstream when;
  when << " in the step up to time " << t;
  throw vesk::exc::Exc(VESK_HERE, immediateCycleText(places, transitions, {cycling.begin(), cycling.end()},
                                                     *space.node(first).marking, seen.size(), when.str()));
}

// The entry is copied because newNode may add to the space and move what a reference points to.
// The index found is stored in the entry, so the firing is worked out once.
ExplicitFAU::Index ExplicitFAU::successorOf(Index i, size_t s) {
  const fau::Successor e = space.node(i).successors[s];
  if (e.succ != 0xFFFFFFFFu) return e.succ;
  MarkingPtr m(space.node(i).marking->clone());
  for (const FiringEffect& f : transitions[e.trans].firingEffects) {
    // Signed 64-bit arithmetic lets a negative change work on an unsigned count: 5 tokens with
    // change -2 give 3. After a reset the change alone is the new count.
    const int64_t base = f.reset ? 0 : static_cast<int64_t>(m->get(f.place));
    m->set(static_cast<unsigned>(base + f.change), f.place);
  }
  m->init();
  const Index succ = newNode(m);
  space.node(i).successors[s].succ = succ;
  return succ;
}

ExplicitFAU::Index ExplicitFAU::newNode(MarkingPtr marking) {
  const Index i = static_cast<Index>(space.add(*marking));
  // A node that already has a marking was found, not made, and keeps its rates. A new one must be
  // rated before it is judged, since checkNodeState reads vanishing and exitRate.
  if (!space.node(i).marking) {
    space.node(i).marking = std::move(marking);
    computeRate(i);
  }
  if (space.node(i).state == fau::unjudged) checkNodeState(i);
  return i;
}

double ExplicitFAU::transitionValue(unsigned tr, vesk::functions::FunctionArgument& m) const {
  for (const PrePlace& iv : transitions[tr].enablingIntervals) {
    // The interval excludes its upper end: bounds 2 and 5 enable with 2, 3 or 4 tokens.
    const unsigned c = m.get(iv.place);
    if (c < iv.lower || c >= iv.upper) return 0;
  }
  const uint32_t kind = tr < kinds.size() ? kinds[tr] : kelvor::ctmc::STOCHASTIC;
  if (kind == kelvor::ctmc::DETERMINISTIC || kind == kelvor::ctmc::SCHEDULED) return 0;
  const double v = (*transitions[tr].rateEvaluator)(&m);
  if (kind == kelvor::ctmc::STOCHASTIC) return v < 0 ? 0 : v;
  return v;
}

void ExplicitFAU::computeRate(Index i) {
  vesk::functions::FunctionArgument& m = *space.node(i).marking;
  double immediateSum = 0, tangibleSum = 0;
  std::vector<fau::Successor> successors;
  const auto immediate = [&](unsigned tr) { return tr < kinds.size() && kinds[tr] == kelvor::ctmc::IMMEDIATE; };
  for (unsigned tr = 0; tr < nrTrans; ++tr) {
    if (!immediate(tr)) continue;
    const double v = transitionValue(tr, m);
    // A negative immediate weight enables nothing; it must not lower the exit rate.
    if (!(v > 0)) continue;
    immediateSum += v;
    successors.push_back({tr, v, 0xFFFFFFFFu});
  }
  // The other transitions never fire in a vanishing marking: their rates
  // are neither needed nor judged there.
  const bool vanishing = !successors.empty();
  for (unsigned tr = 0; tr < nrTrans && !vanishing; ++tr) {
    if (immediate(tr)) continue;
    const double v = transitionValue(tr, m);
    if (!(v > 0)) continue;
    tangibleSum += v;
    successors.push_back({tr, v, 0xFFFFFFFFu});
  }
  enabledSum += static_cast<double>(successors.size());
  enabledCount += 1;
  fau::node& n = space.node(i);
  n.successors = std::move(successors);
  n.vanishing = vanishing;
  n.exitRate = vanishing ? immediateSum : tangibleSum;
}

// Callers ask only for unjudged nodes, so a judgement stands until it is forgotten. Vanishing
// nodes stay unjudged, as no time is spent in them.
void ExplicitFAU::checkNodeState(Index i) {
  fau::node& n = space.node(i);
  const Predicate* judge = beforeStart ? beforeStartPredicate : formulaPredicate;
  if (n.vanishing || judge == nullptr) return;
  n.state = (*judge)(n.marking, t, secondTime, n.exitRate == 0);
}

void ExplicitFAU::dropFailed() {
  for (Index i = 0; i < space.highWater(); ++i) {
    fau::node& n = space.node(i);
    if (n.state == fau::absorbed) {
      failedProbability += n.probAcc;
      n.prob = n.probNext = n.probAcc = 0;
    }
    n.state = fau::unjudged;
  }
}

void ExplicitFAU::resetStates() {
  for (Index i = 0; i < space.highWater(); ++i) {
    space.deactivate(i);
    fau::node& n = space.node(i);
    n.state = fau::unjudged;
    n.probAcc = n.probNext = n.prob = 0;
  }
  // generateResultPoint adds to its rows, so values left from the abandoned attempt would be
  // counted twice.
  for (Matrix* grid : {&markingSums, &markingSquares, &firingSums})
    for (auto& row : *grid) std::fill(row.begin(), row.end(), 0.0);
  outputIndex = 0;
  restart = true;
}

void ExplicitFAU::generateResultPoint() {
  if (outputIndex >= markingSums.size()) return;
  std::vector<double>& row = markingSums[outputIndex];
  for (Index i = 0; i < space.highWater(); ++i) {
    if (!space.isActive(i)) continue;
    const fau::node& n = space.node(i);
    if (!(n.probAcc > 0)) continue;
    // The expected count is the sum of tokens times probability: 2 tokens at 0.25 and 4 at 0.75
    // give 3.5. Lost mass is not made up for by rescaling.
    for (unsigned j = 0; j < row.size(); ++j) row[j] += n.marking->get(j) * n.probAcc;
  }
}

}  // namespace kelvor::simulation
