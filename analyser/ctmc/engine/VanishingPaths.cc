/*
 * Carries probability mass forwards, and values backwards, through the immediate transitions of
 * vanishing states by repeated passes over the chain's random switches. settleOnTangible does the
 * forward walk with C01 jobs. accumulateBack does the backward walk with C00 jobs and serves both
 * pullFromTangible, on which the initial-state functions rest, and addVisitRates, on which
 * levelRewards rests. Both loops ask a Passes object whether enough has settled and end the run
 * through it when that takes too long. Vectors are indexed by the chain's state index, and the
 * visitRateBlocks cache kept in the chain spares a repeated computation.
 */
#include "analyser/ctmc/engine/VanishingPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "analyser/ctmc/engine/ChainJob.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/sidd/AbstractBlock.h"
#include "analyser/sidd/SumVector.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/functions/Function.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/idd/Intsec.h"
#include "common/idd/StateNr.h"

namespace kelvor::ctmc {

namespace {

using vesk::idd::Idd;

// f by reference: a summing functor keeps its sum.
template <class F>
void forStates(FiniteCTMCModel& chain, const Idd& states, F&& f) {
  chain.getStateIndex().indexedTraverse_(states.getRoot(), chain.getStateIndex().getRoot(), 0, f);
}

void assign(FiniteCTMCModel& chain, const Idd& states, ProbVector& v, double value) {
  forStates(chain, states, FiniteCTMCModel::AssignValue<ConstantExpression>(v, ConstantExpression{value}));
}

// Entries of states outside the walked set keep their old values, so a target that must hold
// nothing else has to be zeroed before the walk.
struct Copy {
  ProbVector* target;
  const ProbVector* source;
  void operator()(unsigned long i) { (*target)[i] = (*source)[i]; }
};

ProbVector copyOf(FiniteCTMCModel& chain, const ProbVector& v) {
  const unsigned long n = chain.getStateIndex().getStateNr();
  ProbVector c(n, true);
  for (unsigned long i = 0; i < n; ++i) c[i] = v[i];
  return c;
}

// As many passes as the solver engine's elimination allows.
class Passes {
 public:
  explicit Passes(FiniteCTMCModel& chain) {
    const uint64_t states = std::stoull(vesk::idd::getStateNr(chain.getVanishingStates()).toString(false));
    // Without a cycle, a path visits each of s vanishing states at most once, so s + 1 passes are
    // enough to reach one that moves nothing. Cycles can need more, and max-iterations can raise
    // the limit for them but never lower it: 5 vanishing states give 6 passes with an option of 3,
    // and 100 with an option of 100. A negative option counts as 0.
    const int limit = kelvor::options::oReg()->getOptionValue<kelvor::options::BasicOption<int>>("max-iterations");
    limit_ = static_cast<uint32_t>(
        std::min<uint64_t>(std::max<uint64_t>(states + 1, limit < 0 ? 0 : static_cast<uint64_t>(limit)), 0xFFFFFFFFu));
  }
  // Called at the head of a pass, before its work: with a limit of 6 the sixth pass still runs and
  // the seventh call ends in ERROR.
  void next() {
    VESK_POLL_INTERRUPT();
    if (++passes_ > limit_) ERROR("vanishing-state elimination did not settle after %u passes\n", limit_);
  }
  // A NaN compares false: it never settles.
  static bool settled(double moved, double mass) { return moved == 0 || moved < 0x1p-52 * mass; }

 private:
  uint32_t passes_ = 0;
  uint32_t limit_ = 0;
};

}  // namespace

void settleOnTangible(FiniteCTMCModel& chain, ProbVector& x) {
  const Idd vanishing = chain.getVanishingStates();
  if (vanishing.getRoot() == Idd::EMPTY) return;
  const unsigned long n = chain.getStateIndex().getStateNr();
  // The mass still in vanishing states, the mass of one region and what
  // the immediate transitions pass on from there.
  ProbVector moving(n, true), region(n, true), passed(n, true);
  moving = 0.0;
  region = 0.0;
  forStates(chain, vanishing, Copy{&moving, &x});
  assign(chain, vanishing, x, 0.0);
  Passes passes(chain);
  for (;;) {
    passes.next();
    passed = 0.0;
    // Two regions may lead into one state: each job reads its own region
    // only, as the backward walk would take the other's mass too.
    for (size_t k = 0; k < chain.randomSwitches.size(); ++k) {
      const Idd sources = chain.randomSwitches[k].effectiveStates();
      forStates(chain, sources, Copy{&region, &moving});
      runChainJob<C01>(chain, chain.randomSwitchTargets[k], region, passed);
      // region must be zero everywhere before the next switch fills it, or that job would read
      // this switch's mass again. Clearing just the sources is enough, as nothing else was
      // written.
      assign(chain, sources, region, 0.0);
    }
    // What arrived on vanishing states becomes the mass of the next pass and is taken out of
    // passed, so that the loop below adds the tangible share alone to x.
    moving = 0.0;
    forStates(chain, vanishing, Copy{&moving, &passed});
    assign(chain, vanishing, passed, 0.0);
    double moved = 0, mass = 0;
    for (unsigned long i = 0; i < n; ++i) {
      x[i] += passed[i];
      moved += std::fabs(moving[i]);
      mass += std::fabs(x[i]);
    }
    // Sums of absolute values keep entries of opposite sign from cancelling and ending the loop
    // early. For an all-zero x both sums are 0, and it is the moved == 0 test that stops the loop,
    // since 0 < 0 is false.
    if (Passes::settled(moved, mass)) break;
  }
}

// Level l owns the entries l * n to l * n + n - 1: with n = 4, state 3 of level 2 is entry 11. A
// level holding only zeros is skipped, which saves its passes.
void settleOnTangible(FiniteCTMCModel& chain, ProbVector& x, uint32_t copies) {
  if (chain.getVanishingStates().getRoot() == Idd::EMPTY) return;
  const unsigned long n = chain.getStateIndex().getStateNr();
  ProbVector copy(n, true);
  for (uint32_t level = 0; level < copies; ++level) {
    const unsigned long offset = static_cast<unsigned long>(level) * n;
    bool occupied = false;
    for (unsigned long i = 0; i < n; ++i) occupied |= x[offset + i] != 0;
    if (!occupied) continue;
    for (unsigned long i = 0; i < n; ++i) copy[i] = x[offset + i];
    settleOnTangible(chain, copy);
    for (unsigned long i = 0; i < n; ++i) x[offset + i] = copy[i];
  }
}

namespace {

// acc gains what the vanishing states get back from step through one,
// two, ... immediate firings.
void accumulateBack(FiniteCTMCModel& chain, ProbVector& step, ProbVector& acc) {
  const unsigned long n = chain.getStateIndex().getStateNr();
  ProbVector pulled(n, true);
  Passes passes(chain);
  for (;;) {
    passes.next();
    pulled = 0.0;
    // All switches read the same step and add into pulled; step changes only after the last of
    // them, so one pass is exactly one firing further back.
    for (const SubCTMCDescription& block : chain.randomSwitches) runChainJob<C00>(chain, block, step, pulled);
    double moved = 0, mass = 0;
    for (unsigned long i = 0; i < n; ++i) {
      step[i] = pulled[i];
      acc[i] += pulled[i];
      moved += std::fabs(pulled[i]);
      mass += std::fabs(acc[i]);
    }
    if (Passes::settled(moved, mass)) break;
  }
}

}  // namespace

void pullFromTangible(FiniteCTMCModel& chain, ProbVector& v) {
  const Idd vanishing = chain.getVanishingStates();
  if (vanishing.getRoot() == Idd::EMPTY) return;
  // Old values on vanishing states would otherwise be pulled back along with the tangible ones.
  // Example: s leads to a tangible state of value 2 with 0.25 and to one of value 6 with 0.75, so
  // v[s] becomes 0.5 + 4.5 = 5.
  assign(chain, vanishing, v, 0.0);
  ProbVector step = copyOf(chain, v);
  accumulateBack(chain, step, v);
}

void addVisitRates(FiniteCTMCModel& chain, const SubCTMCDescription& block, ProbVector& y) {
  const Idd vanishing = chain.getVanishingStates();
  const unsigned long n = chain.getStateIndex().getStateNr();
  // Per visit a firing of the transition earns its reward, with the
  // probability that the transition is the one chosen: its weight over
  // the weights of all immediate transitions there.
  ProbVector visit(n, true), weights(n, true);
  visit = 0.0;
  weights = 0.0;
  runChainJob<C02>(chain, block, visit, visit);
  runChainJob<C02>(chain, SubCTMCDescription(vanishing, Idd(), chain.getImmediateTransitions()), weights, weights);
  // With weights 1 and 3 in a state and a reward of 8 on the first transition, a visit earns 8 * 1
  // / 4 = 2. States without an immediate weight get 0 instead of a division by zero.
  for (unsigned long i = 0; i < n; ++i) visit[i] = weights[i] > 0 ? visit[i] / weights[i] : 0.0;
  // Summed over the vanishing states a visit leads through, entered at the
  // rates of the stochastic transitions of the tangible states.
  ProbVector earned = copyOf(chain, visit);
  accumulateBack(chain, visit, earned);
  runChainJob<C00>(chain, SubCTMCDescription(chain.getTangibleStates(), Idd(), chain.getStochasticTransitions()),
                   earned, y);
}

namespace {

// The states whose entry is exactly value.
struct EqualTo {
  // The exact comparison works because the value searched for was itself read from an entry of
  // this vector. block answers Descend for every range, so each state is tested singly.
  const ProbVector* v;
  double value;
  bool accept(uint64_t i) const { return (*v)[i] == value; }
  kelvor::sidd::Block block(uint64_t, uint64_t) const { return kelvor::sidd::Block::Descend; }
};

const FiniteCTMCModel::Blocks& visitRateBlocks(FiniteCTMCModel& chain, const SubCTMCDescription& block) {
  // The cache is keyed by the first transition of the block, which therefore must list at least
  // one.
  const uint32_t key = *block.transitions.begin();
  const auto known = chain.visitRateBlocks.find(key);
  if (known != chain.visitRateBlocks.end()) return known->second;
  const unsigned long n = chain.getStateIndex().getStateNr();
  ProbVector y(n, true);
  y = 0.0;
  addVisitRates(chain, block, y);
  // One region per rate: a reward-level transition has one rate function.
  std::set<double> rates;
  // Entries of 0 earn nothing and get no region. Rates 0, 2, 2, 5 give two blocks, one with two
  // states at 2 and one with a single state at 5.
  for (unsigned long i = 0; i < n; ++i)
    if (y[i] != 0) rates.insert(y[i]);
  FiniteCTMCModel::Blocks made;
  const Idd tangible = chain.getTangibleStates();
  for (const double rate : rates) {
    VESK_POLL_INTERRUPT();
    EqualTo equal{&y, rate};
    const Idd region = chain.getStateIndex().abstract(tangible, equal);
    const std::unique_ptr<vesk::functions::Function> reward(chain.getBuilder().createConstantFunction(rate));
    SubCTMCDescription rated;
    chain.addStateReward(rated, chain.ddToFormula(region), *reward);
    made.push_back(rated);
  }
  return chain.visitRateBlocks.emplace(key, std::move(made)).first->second;
}

}  // namespace

std::pair<FiniteCTMCModel::Blocks, FiniteCTMCModel::Blocks> levelRewards(
    FiniteCTMCModel& chain, const std::pair<FiniteCTMCModel::Blocks, FiniteCTMCModel::Blocks>& blocks) {
  std::pair<FiniteCTMCModel::Blocks, FiniteCTMCModel::Blocks> level;
  for (const FiniteCTMCModel::Blocks* list : {&blocks.first, &blocks.second}) {
    for (const SubCTMCDescription& block : *list) {
      if (!chain.earnsPerVisit(block)) {
        (list == &blocks.first ? level.first : level.second).push_back(block);
        continue;
      }
      // Rated blocks go to the state rewards even when the per-visit block came from the second
      // list, so that list keeps only blocks that are not earned per visit.
      const FiniteCTMCModel::Blocks& rated = visitRateBlocks(chain, block);
      level.first.insert(level.first.end(), rated.begin(), rated.end());
    }
  }
  return level;
}

void pullIntoInitial(FiniteCTMCModel& chain, ProbVector& v) {
  const Idd start = vesk::idd::intsec(chain.initialStates, chain.getVanishingStates());
  if (start.getRoot() == Idd::EMPTY) return;
  ProbVector pulled = copyOf(chain, v);
  // The pull fills every vanishing state, so it runs on a copy from which just the initial ones
  // are taken over.
  pullFromTangible(chain, pulled);
  forStates(chain, start, Copy{&v, &pulled});
}

double initialValue(FiniteCTMCModel& chain, const ProbVector& v) {
  const auto sumOver = [&](const ProbVector& values) {
    kelvor::sidd::SumVector<const ProbVector> sum;
    sum.vector = &values;
    // forStates takes the functor by reference, which is why the total can be read from sum
    // afterwards.
    forStates(chain, chain.initialStates, sum);
    return sum.sum;
  };
  if (vesk::idd::intsec(chain.initialStates, chain.getVanishingStates()).getRoot() == Idd::EMPTY) return sumOver(v);
  ProbVector values = copyOf(chain, v);
  pullIntoInitial(chain, values);
  return sumOver(values);
}

}  // namespace kelvor::ctmc
