// Reward-bounded paths: the dispatcher over the kinds of time and reward
// intervals, the time-unbounded untils over reward levels, and the
// reward-bounded next.
//
// An until is judged at its first psi-moment inside the time interval:
// psi is absorbing, so the reward counted is the one accumulated up to
// that moment.
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "analyser/csl/checker/CslCheckerSupport.h"
#include "analyser/csl/checker/CslModelChecker.h"
#include "analyser/csl/checker/CslUntilEvaluators.h"
#include "analyser/ctmc/engine/RewardVectors.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolverMultiFullDiag.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/exc/Messages.h"
#include "common/idd/Diff.h"

namespace kelvor::csl {

using detail::infinite;
using detail::optionValue;
using kelvor::ctmc::FiniteMarkovRewardModel;

namespace {

// The level-expanded vectors of one reward model, in the bundle's
// exit-rate and result slots while they live.
struct LevelVectors {
  // State s of level k sits at entry k * n + s: with n = 3, level 2 starts at entry 6. The level
  // count is widened first, so the product is not formed in a narrower type.
  LevelVectors(const FiniteMarkovRewardModel& m, kelvor::ctmc::ComputationVectors& cv)
      : n(m.getStateIndex().getStateNr()),
        diag(static_cast<unsigned long>(m.levels) * n, true),
        result(static_cast<unsigned long>(m.levels) * n, true),
        cv(cv) {
    diag = 0.0;
    result = 0.0;
    cv.diag = &diag;
    cv.result = &result;
  }
  LevelVectors(const LevelVectors&) = delete;
  LevelVectors& operator=(const LevelVectors&) = delete;
  // Clears initial, tmp and b as well, which the constructor did not set, so no slot filled during
  // a solve outlives it. Copy the answer out with levelZeroInto first.
  ~LevelVectors() { cv.diag = cv.result = cv.initial = cv.tmp = cv.b = nullptr; }

  // Only level 0, no reward accumulated yet, is the answer.
  void levelZeroInto(kelvor::ctmc::ProbVector& out) { out.copySubRange(result, 0, 0, n); }

  // Must stay declared before diag and result: members are initialised in declaration order, and
  // both sizes are computed from n.
  unsigned long n;
  kelvor::ctmc::ProbVector diag;
  kelvor::ctmc::ProbVector result;
  kelvor::ctmc::ComputationVectors& cv;
};

// Clears the half-open range of levels [from, to): with n = 3, from = 1 and to = 3 it writes
// entries 3 to 8. Equal bounds write nothing.
void zeroLevels(kelvor::ctmc::ProbVector& v, unsigned long n, uint32_t from, uint32_t to) {
  if (v.getSize() == 0) return;
  for (unsigned long i = static_cast<unsigned long>(from) * n; i < static_cast<unsigned long>(to) * n; ++i) v[i] = 0;
}

// Values are computed for the phi-states outside psi only: the partitions
// would let phi-and-psi states below the reward window go on earning, and
// the until must stop at its first psi-moment.
void restrictExtraction(const vesk::idd::Idd& phi, const vesk::idd::Idd& psi) {
  // The extraction is a singleton, so both sets stay in force after the call; each unbounded
  // evaluator below therefore sets them before it builds its solver.
  auto& multi = kelvor::sidd::ExtractionMULTI::getInstance();
  multi.untilRightStates = psi;
  multi.untilLeftStates = vesk::idd::diff(phi, psi);
}

// The until's linear system over the levels: psi starts at 1 and stays;
// clear takes out the levels that do not count.
template <class Solver, class Clear>
void solveOverLevels(FiniteMarkovRewardModel& m, const vesk::idd::Idd& psi, unsigned threads,
                     kelvor::ctmc::ComputationVectors& cv, Clear clear) {
  Solver solver(&m, threads, cv);
  vesk::idd::Idd goal = psi;
  solver.setTrivialStates(goal);
  solver.setInitialStates(goal);
  solver.setAbsorbingStates(goal);
  // Clearing must follow the setters, which could otherwise refill the levels, and precede the
  // solve, which works from the start vector and the right-hand side.
  clear(*solver.initialDistribution());
  clear(*solver.b());
  solver.solve(0);
}

}  // namespace

// Functions are substituted before the variables are collected, so that just the names left
// unresolved are rejected. The argument object is built afterwards, from the substituted function.
template <class Model, class Atom>
double CslModelChecker<Model, Atom>::computeBound(Function* bound) {
  bound->substituteFunctions(registry());
  // Any name left is a place or unknown; a constant has none (the binding's
  // own test counts constants as reading the marking).
  std::set<std::string> names;
  bound->getVariables(names);
  if (!names.empty())
    ERROR("%s", "functions defining the lower bound of temporal operators are not allowed to contains place name!");
  std::unique_ptr<vesk::functions::FunctionArgument> argument(bound->createFunctionArgument());
  return bound->compute(argument.get(), 0);
}

// Tightens the bounds, fixes the number of reward levels, settles empty and inconsistent
// intervals, then picks one evaluator by the shape of the two intervals. The returned handle is
// non-null just for U[t,t][0,r]; in the other cases the answer is in result alone.
template <class Model, class Atom>
auto CslModelChecker<Model, Atom>::evalUntil(const RewardBlocks& rewards, const DD& phi, const DD& psi, double t1,
                                             double t2, double r1, double r2, Vector& result, Vectors& cv) -> Handle {
  Chain copy(chain_);
  out_.flush();
  MESSAGE("checking bounds ...");
  // Has to run first: it may lower t2 and r2, and both the level count and the choice of evaluator
  // below use the lowered values.
  checkBounds(copy, rewards, t1, t2, r1, r2, result);
  if (kelvor::options::oReg()->hasOptionValue("steps-joint-distribution")) {
    rewardLevels = static_cast<unsigned>(optionValue<int>("steps-joint-distribution"));
    MESSAGE("%u reward levels!\n", rewardLevels);
  } else {
    // The levels reach up to r2, or up to r1 when the upper end is open. The quotient is rounded
    // up: x = 10 with a step of 0.3 gives 33.3, thus 34 levels.
    const double x = infinite(r2) ? r1 : r2;
    rewardLevels = static_cast<unsigned>(std::ceil(x / markovianDelta_));
    MESSAGE("%f / %f --> %u reward levels!\n", x, markovianDelta_, rewardLevels);
  }
  // An interval can also become empty through checkBounds: with r2 = 6 and a smallest reward rate
  // of 2, an open t2 becomes 3, so a t1 of 5 ends here with zero, as 5 time units would already
  // earn at least 10.
  if (t1 > t2 || r1 > r2) {
    result = 0.0;
    return nullptr;
  }
  // No row takes an empty time or reward interval or a negative reward: the
  // caller's vector would be printed as it came.
  const bool timeOk = t1 >= 0 && t2 > 0;
  const bool rewardOk = r1 >= 0 && r2 > 0;
  if (!timeOk || !rewardOk)
    ERROR("given time and reward intervals are not consistent - time[%f,%f] reward[%f,%f]\n", t1, t2, r1, r2);
  const bool plainReward = r1 == 0 && infinite(r2);
  if (t1 == 0 && infinite(t2)) {
    if (plainReward) {
      Vector none(0, false);
      evalUntil_0_oo_0_oo(phi, psi, result, none, cv);
    } else if (r1 == 0) {
      evalUntil_0_oo_0_r(copy, rewards, phi, psi, r2, result, cv);
    } else if (infinite(r2)) {
      evalUntil_0_oo_r_oo(copy, rewards, phi, psi, r1, result, cv);
    } else {
      evalUntil_0_oo_r1_r2(copy, rewards, phi, psi, r1, r2, result, cv);
    }
    return nullptr;
  }
  // An unrestricted reward needs no levels, just a timed until. After this return r1 == 0 implies
  // a finite r2, which the branches below that test r1 alone rely on.
  if (plainReward) {
    evalTimedUntilOn(copy, phi, psi, t1, t2, result, cv);
    return nullptr;
  }
  const bool openReward = infinite(r2);
  if (t1 == 0) {
    if (openReward)
      evalUntil_0_t_r_oo(copy, rewards, phi, psi, t2, r1, result, cv);
    else
      evalUntil_0_t_r1_r2(copy, rewards, phi, psi, t2, r1, r2, result, cv);
  } else if (t1 == t2) {
    if (r1 == 0) {
      // The evaluator keeps its levels for the quantile.
      auto joint = std::make_shared<UntilEvaluator_t_t_0_r>(copy, rewards, phi, psi, t1, r2, rewardLevels, result, cv,
                                                            false);
      (*joint)();
      // Sharing ownership keeps the evaluator's vectors, and the slots of cv that point at them,
      // valid while the caller holds the handle.
      return joint;
    }
    if (openReward)
      evalUntil_t_t_r_oo(copy, rewards, phi, psi, t1, r1, result, cv);
    else
      evalUntil_t_t_r1_r2(copy, rewards, phi, psi, t1, r1, r2, result, cv);
  } else if (infinite(t2)) {
    if (r1 == 0)
      evalUntil_t_oo_0_r(copy, rewards, phi, psi, t1, r2, result, cv);
    else if (openReward)
      evalUntil_t_oo_r_oo(copy, rewards, phi, psi, t1, r1, result, cv);
    else
      evalUntil_t_oo_r1_r2(copy, rewards, phi, psi, t1, r1, r2, result, cv);
  } else if (openReward) {
    evalUntil_t1_t2_r_oo(copy, rewards, phi, psi, t1, t2, r1, result, cv);
  } else {
    evalUntil_t1_t2_r1_r2(copy, rewards, phi, psi, t1, t2, r1, r2, result, cv);
  }
  return nullptr;
}

// Uses result as scratch space for the reward rates of the states and leaves it zeroed. An open t2
// is cut by the smallest rate if that is positive; otherwise r2 may be cut by the largest rate.
template <class Model, class Atom>
void CslModelChecker<Model, Atom>::checkBounds(Chain& model, const RewardBlocks& rewards, double t1, double& t2,
                                               double r1, double& r2, Vector& result) {
  if (!optionValue<bool>("csrl-markovian-reduce-bounds")) return;
  if (r1 == 0 && infinite(r2)) return;
  result = 0.0;
  kelvor::ctmc::computeRewards(model, rewards.first, result, 1);
  const unsigned long n = result.getSize();
  double low = n > 0 ? result[0] : 0.0;
  double high = low;
  for (unsigned long i = 0; i < n; ++i) {
    low = std::min(low, result[i]);
    high = std::max(high, result[i]);
  }
  result = 0.0;
  if (infinite(t2)) {
    if (low > 0) {
      // A path earns at least low per time unit, so r2 is used up by time r2 / low: r2 = 12 and
      // low = 3 give t2 = 4. A quotient not below the largest double leaves t2 open.
      const double q = r2 / low;
      if (q < std::numeric_limits<double>::max()) {
        out_ << "Setting the maximal possible time to " << q << "\n";
        t2 = q;
      }
      return;
    }
    out_.flush();
    WARNING("There are states with zero reward thus it is not possible to evaluate U[t,oo][r1,r2]!\n");
  }
  // Earning at the largest rate for the whole time gives the limit: high = 4 and t2 = 5 make 20,
  // so r2 = 50 shrinks to 20. If r1 is above the limit and below r2, both bounds stay.
  const double most = high * t2;
  if (r1 > most && r2 > r1) {
    out_ << "The maximal possible reward at time " << t2 << " is  below the given reward of " << r1 << "\n";
  } else if (most < r2 && !(infinite(r2) && r1 > 0 && t2 == t1)) {
    out_ << "Setting the maximal possible reward to " << most << "\n";
    r2 = most;
  }
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_0_oo_0_r(Chain& model, const RewardBlocks& rewards, const DD& phi,
                                                      const DD& psi, double r, Vector& result, Vectors& cv) {
  evalUntil_0_oo_r1_r2(model, rewards, phi, psi, 0, r, result, cv);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_0_oo_r1_r2(Chain& model, const RewardBlocks& rewards, const DD& phi,
                                                        const DD& psi, double r1, double r2, Vector& result,
                                                        Vectors& cv) {
  // The order is fixed: the model gives the vectors their size, the vectors must be in the slots
  // of cv before the solver is built, and level 0 must be copied out before levels leaves scope.
  FiniteMarkovRewardModel m(model, rewards, r2, rewardLevels, r1);
  LevelVectors levels(m, cv);
  evalUntil_0_oo_r1_r2_aux(m, phi, psi, result, cv);
  levels.levelZeroInto(result);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_0_oo_r_oo(Chain& model, const RewardBlocks& rewards, const DD& phi,
                                                       const DD& psi, double r, Vector& result, Vectors& cv) {
  FiniteMarkovRewardModel m(model, rewards, r, rewardLevels, r + 1);
  LevelVectors levels(m, cv);
  evalUntil_0_oo_r_oo_aux_fullDiag(m, phi, psi, cv);
  levels.levelZeroInto(result);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_0_oo_r1_r2_aux(FiniteMarkovRewardModel& m, const DD& phi, const DD& psi,
                                                            Vector& result, Vectors& cv) {
  result = 0.0;
  if (vesk::idd::empty(m.getReachableStates())) return;
  const unsigned long n = m.getStateIndex().getStateNr();
  restrictExtraction(phi, psi);
  // Only psi-states reached inside the reward window count.
  solveOverLevels<kelvor::ctmc::LinearEquationSystemSolverMultiFullDiag<kelvor::ctmc::C21, kelvor::ctmc::C22>>(
      m, psi, threads_, cv, [&](kelvor::ctmc::ProbVector& v) {
        // With n = 3, five levels and lowerLevel = 2, entries 0 to 5 below the window and 12 to 14
        // in the top level are cleared, so psi-states keep their start value in entries 6 to 11.
        zeroLevels(v, n, 0, m.lowerLevel);
        zeroLevels(v, n, m.levels - 1, m.levels);
      });
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_0_oo_r_oo_aux_fullDiag(FiniteMarkovRewardModel& m, const DD& phi,
                                                                    const DD& psi, Vectors& cv) {
  restrictExtraction(phi, psi);
  if (vesk::idd::empty(m.getReachableStates())) return;
  const unsigned long n = m.getStateIndex().getStateNr();
  cv.resultVector() = 0.0;
  // Only the top level, the rewards beyond the bound, counts.
  solveOverLevels<kelvor::ctmc::LinearEquationSystemSolverMultiFullDiag<kelvor::ctmc::C20, kelvor::ctmc::C23>>(
      m, psi, threads_, cv, [&](kelvor::ctmc::ProbVector& v) { zeroLevels(v, n, 0, m.levels - 1); });
}

// The sojourn time in a state is exponential and independent of which state comes next, so the
// answer is the untimed next probability times the chance that the sojourn ends at a time both
// intervals allow.
template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalRewardNext(const RewardBlocks& rewards, const DD& phi, double t1, double t2,
                                                  double r1, double r2, Vector& result, Vectors& cv) {
  if (r1 == 0 && r2 < 0) {
    evalNext(phi, t1, t2, result, cv);
    return;
  }
  const unsigned long n = chain_.getStateIndex().getStateNr();
  Vector rho(n, true);
  rho = 0.0;
  kelvor::ctmc::computeRewards(chain_, rewards.first, rho, 1);
  Vector exits(n, true);
  untimedNext(phi, result, exits, cv);
  const double inf = std::numeric_limits<double>::infinity();
  const double hiTime = infinite(t2) ? inf : t2;
  const double hiReward = infinite(r2) ? inf : r2;
  // Every state on its own: the times in [t1, t2] at which the reward
  // earned in it, rho * tau, lies in [r1, r2].
  for (unsigned long i = 0; i < n; ++i) {
    if (result[i] == 0) continue;
    const double rate = rho[i];
    double lo = t1;
    double hi = hiTime;
    if (rate > 0) {
      // With times [0, 1], rewards [2, 8] and a rate of 4, the reward allows 0.5 to 2, and the
      // intersection is 0.5 to 1.
      lo = std::max(lo, r1 / rate);
      hi = std::min(hi, hiReward / rate);
    } else if (rate < 0) {
      // Dividing by a negative rate swaps the ends: a rate of -2 and rewards from -6 to 4 allow
      // times from -2 to 3, and t1 cuts off the negative part.
      lo = std::max(lo, hiReward / rate);
      hi = std::min(hi, r1 / rate);
    } else if (!(r1 <= 0 && 0 <= hiReward)) {
      // At rate 0 the reward stays 0; if the reward interval excludes 0, no time qualifies and the
      // interval is made empty.
      hi = lo;
    }
    if (!(lo < hi)) {
      result[i] = 0;
      continue;
    }
    const double e = exits[i];
    // An open end is handled apart, because an exit rate of 0 times infinity would give NaN. With
    // e = 2 and times from 0.5 to 1 the factor is exp(-1) - exp(-2), about 0.233.
    const double upper = hi == inf ? 0.0 : std::exp(-e * hi);
    result[i] *= std::exp(-e * lo) - upper;
  }
}

// The template definitions live in this source file, so the members listed are instantiated here
// for both models. A changed signature must be changed in this list too.
#define KELVOR_CSL_REWARD_UNTIL(M)                                                                                     \
  template double CslModelChecker<M, vesk::il::ILFormula>::computeBound(Function*);                                    \
  template auto CslModelChecker<M, vesk::il::ILFormula>::evalUntil(const RewardBlocks&, const DD&, const DD&, double,  \
                                                                   double, double, double, Vector&, Vectors&)          \
      ->Handle;                                                                                                        \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalRewardNext(const RewardBlocks&, const DD&, double,        \
                                                                        double, double, double, Vector&, Vectors&);    \
  template void CslModelChecker<M, vesk::il::ILFormula>::checkBounds(Chain&, const RewardBlocks&, double, double&,     \
                                                                     double, double&, Vector&);                        \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_0_oo_0_r(Chain&, const RewardBlocks&, const DD&,    \
                                                                            const DD&, double, Vector&, Vectors&);     \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_0_oo_r_oo(Chain&, const RewardBlocks&, const DD&,   \
                                                                             const DD&, double, Vector&, Vectors&);    \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_0_oo_r1_r2(                                         \
      Chain&, const RewardBlocks&, const DD&, const DD&, double, double, Vector&, Vectors&);                           \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_0_oo_r1_r2_aux(FiniteMarkovRewardModel&, const DD&, \
                                                                                  const DD&, Vector&, Vectors&);       \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_0_oo_r_oo_aux_fullDiag(                             \
      FiniteMarkovRewardModel&, const DD&, const DD&, Vectors&);
KELVOR_CSL_REWARD_UNTIL(kelvor::ctmc::FiniteCTMCModel)
KELVOR_CSL_REWARD_UNTIL(kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>)
#undef KELVOR_CSL_REWARD_UNTIL

}  // namespace kelvor::csl
