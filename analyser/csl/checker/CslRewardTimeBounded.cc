// The reward-bounded untils over a bounded time interval: transient passes
// over the reward levels of a reward-level model. Intervals that do not
// start at 0 take two passes, the later part of the path first; its answer
// starts the pass over [0, t1], in which no state is a goal and the
// phi-violating states absorb with value 0.
#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include "analyser/csl/checker/CslCheckerSupport.h"
#include "analyser/csl/checker/CslModelChecker.h"
#include "analyser/csl/checker/CslUntilEvaluators.h"
#include "analyser/ctmc/engine/RewardVectors.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/TransientSolverM.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/exc/Messages.h"
#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"

namespace kelvor::csl {

namespace {

using Vector = kelvor::ctmc::ComputationVectors::Vector;
using RewardModel = kelvor::ctmc::FiniteMarkovRewardModel;
using Detection = kelvor::mult::SteadyStateDetectionPrismRelative;
// One exit rate per state, blocks by slices of the levels.
using StepsSolver = kelvor::ctmc::TransientSolverM<kelvor::ctmc::C27, Detection>;
// An exit rate per level and state; the top level does not move.
using WindowSolver = kelvor::ctmc::TransientSolverMultiFullDiag<kelvor::ctmc::C24, Detection>;
// An exit rate per level and state; the top level moves and counts.
using ExceedingSolver = kelvor::ctmc::TransientSolverMultiFullDiag<kelvor::ctmc::C25, Detection>;

using detail::optionValue;

// The value of option threads, 0 resolved as the driver resolves it.
unsigned optionThreads() {
  const int threads = optionValue<int>("threads");
  if (threads > 0) return static_cast<unsigned>(threads);
  return std::max(1u, std::thread::hardware_concurrency());
}

void setOperands(const vesk::idd::Idd& psi, const vesk::idd::Idd& phi) {
  auto& multi = kelvor::sidd::ExtractionMULTI::getInstance();
  multi.untilRightStates = psi;
  multi.untilLeftStates = phi;
}

// The operands of a transient pass. A path is judged at its first
// psi-moment in the interval, but the partitions let psi-states inside phi
// go on earning reward below the window: the absorbing psi-states are left
// out of the allowed set, which freezes them on every level. Passes without
// goal and point intervals keep phi whole.
void setPassOperands(const vesk::idd::Idd& psi, const vesk::idd::Idd& phi, const vesk::idd::Idd& absorbing) {
  setOperands(psi, vesk::idd::diff(phi, vesk::idd::intsec(psi, absorbing)));
}

unsigned long statesOf(const RewardModel& m) { return m.getStateIndex().getStateNr(); }

// Entries of the levels [from, end) of a level-expanded vector to 0.
void clearLevels(Vector& v, unsigned long n, uint32_t from, uint32_t end) {
  v.initInterval(0.0, static_cast<unsigned long>(from) * n, static_cast<unsigned long>(end) * n);
}

// Three level-expanded vectors in the temporary, initial and result slots
// while they live.
struct LevelVectors {
  LevelVectors(const RewardModel& m, kelvor::ctmc::ComputationVectors& cv)
      : tmp(m.levels * statesOf(m), true), initial(tmp.getSize(), true), result(tmp.getSize(), true), cv(cv) {
    cv.tmp = &tmp;
    cv.initial = &initial;
    cv.result = &result;
  }
  LevelVectors(const LevelVectors&) = delete;
  LevelVectors& operator=(const LevelVectors&) = delete;
  ~LevelVectors() { releaseSlots(cv, {&tmp, &initial, &result}); }

  Vector tmp;
  Vector initial;
  Vector result;
  kelvor::ctmc::ComputationVectors& cv;
};

// The states outside nonZero start at 0. A continued pass zeroes them on
// every level and leaves every other entry of the earlier answer: the
// solver's own call would also zero the higher levels of each state whose
// level-0 value is 0, as a psi-state below the reward window has.
template <class Solver>
void setZeroStates(Solver& solver, RewardModel& m, const vesk::idd::Idd& nonZero, Vector& x, bool continuation) {
  if (!continuation) {
    solver.setZeroStates(nonZero);
    return;
  }
  const unsigned long n = statesOf(m);
  Vector marks(n, true);
  marks = 0.0;
  kelvor::ctmc::assignStates(m, vesk::idd::diff(m.getReachableStates(), nonZero), marks, 1.0);
  for (unsigned long i = 0; i < n; ++i)
    if (marks[i] != 0)
      for (uint32_t l = 0; l < m.levels; ++l) x[static_cast<unsigned long>(l) * n + i] = 0.0;
}

// One transient pass of Solver over t: the exit rates in a new vector of
// diagLength entries, the state sets in the solvers' order, then clear on
// the start vector x (the bundle's initial one).
template <class Solver, class Clear>
void runPass(RewardModel& m, const vesk::idd::Idd& psi, const vesk::idd::Idd& absorbing,
             const vesk::idd::Idd& nonZero, Vector& x, double t, kelvor::ctmc::ComputationVectors& cv,
             unsigned long diagLength, bool continuation, unsigned threads, Clear clear) {
  Vector diag(diagLength, true);
  cv.diag = &diag;
  {
    Solver solver(&m, continuation, threads, cv);
    vesk::idd::Idd trivial = psi;
    solver.setTrivialStates(trivial);
    solver.setAbsorbingStates(absorbing);
    setZeroStates(solver, m, nonZero, x, continuation);
    clear();
    solver.solve(t);
  }
  releaseSlots(cv, {&diag});
}

// The first pass of a [t, oo) row: solve, the linear system from the goal
// over [0, oo), leaves its answer in v.initial, with the exit rates in a
// vector of their own; then the slots of the pass over [0, t].
template <class Solve>
void fromTheGoal(LevelVectors& v, kelvor::ctmc::ComputationVectors& cv, Solve solve) {
  {
    Vector diag(v.tmp.getSize(), true);
    cv.diag = &diag;
    cv.result = &v.initial;
    solve();
    releaseSlots(cv, {&diag});
  }
  cv.initial = &v.initial;
  cv.result = &v.result;
  cv.tmp = &v.tmp;
}

// The absorbing states of a pass from the goal: outside phi, or in psi.
vesk::idd::Idd goalAbsorbing(const vesk::idd::Idd& reach, const vesk::idd::Idd& phi, const vesk::idd::Idd& psi) {
  return vesk::idd::diff(reach, vesk::idd::intsec(phi, vesk::idd::diff(reach, psi)));
}

// The level-0 slice of the bundle's result.
void levelZero(kelvor::ctmc::ComputationVectors& cv, Vector& result, unsigned long n) {
  result.copySubRange(cv.resultVector(), 0, 0, n);
}

// The largest reward a path can have gathered by time t: the largest
// reward rate (at least 0) times t. result is the scratch and ends at 0.
double largestReward(kelvor::ctmc::FiniteCTMCModel& model, const kelvor::ctmc::RewardBlocks& rewards, double t,
                     Vector& result) {
  result = 0.0;
  kelvor::ctmc::computeRewards(model, rewards.first, result, 1);
  const double rate = std::max(0.0, result.max());
  result = 0.0;
  return rate * t;
}

// The checker's level count for the reward window [r, R] that replaces
// [r, oo): the dispatcher counted the levels of r, and spread over R they
// would be R / r times wider. Back to the count of r when it goes.
class WindowLevels {
 public:
  WindowLevels(unsigned& levels, double r, double R) : levels_(levels), saved_(levels) {
    if (r > 0 && R > r) levels_ = static_cast<unsigned>(std::ceil(static_cast<double>(levels) * R / r));
  }
  WindowLevels(const WindowLevels&) = delete;
  WindowLevels& operator=(const WindowLevels&) = delete;
  ~WindowLevels() { levels_ = saved_; }

 private:
  unsigned& levels_;
  unsigned saved_;
};

}  // namespace

// ------------------------------------------------------- transient passes

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t_r1_r2_aux(RewardModel& m, const DD& phi, const DD& psi,
                                                         const DD& absorbing, const DD& nonZero, Vector& x, double t,
                                                         Vector& y, Vectors& cv, uint32_t window,
                                                         bool continuation) {
  const unsigned long n = statesOf(m);
  setPassOperands(psi, phi, absorbing);
  y = 0.0;
  runPass<StepsSolver>(m, psi, absorbing, nonZero, x, t, cv, n, continuation, optionThreads(), [&] {
    clearLevels(x, n, 0, window);
    clearLevels(x, n, m.levels - 1, m.levels);
  });
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t_r1_r2_aux_fullDiag(RewardModel& m, const DD& phi, const DD& psi,
                                                                  const DD& absorbing, const DD& nonZero, double t,
                                                                  Vectors& cv) {
  const unsigned long n = statesOf(m);
  setPassOperands(psi, phi, absorbing);
  auto& multi = kelvor::sidd::ExtractionMULTI::getInstance();
  multi.boundCopy = m.lowerLevel;
  multi.copyCount = m.levels;
  Vector& x = cv.initialVector();
  runPass<WindowSolver>(m, psi, absorbing, nonZero, x, t, cv, m.levels * n, false, optionThreads(), [&] {
    clearLevels(x, n, 0, m.lowerLevel);
    clearLevels(x, n, m.levels - 1, m.levels);
  });
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t_r_oo_aux_fullDiag(RewardModel& m, const DD& phi, const DD& psi,
                                                                 const DD& absorbing, const DD& nonZero, double t,
                                                                 Vectors& cv, bool continuation) {
  const unsigned long n = statesOf(m);
  setPassOperands(psi, phi, absorbing);
  Vector& x = cv.initialVector();
  if (!continuation) x = 1.0;
  cv.resultVector() = 0.0;
  runPass<ExceedingSolver>(m, psi, absorbing, nonZero, x, t, cv, m.levels * n, continuation, threads_, [&] {
    // Only the top level, the rewards beyond the bound, counts.
    if (!continuation) clearLevels(x, n, 0, m.levels - 1);
  });
}

// ---------------------------------------------------------------- variants

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_0_t_r1_r2(Chain& model, const RewardBlocks& rewards, const DD& phi,
                                                       const DD& psi, double t, double r1, double r2, Vector& result,
                                                       Vectors& cv) {
  RewardModel m(model, rewards, r2, rewardLevels, r1);
  setOperands(psi, phi);
  LevelVectors v(m, cv);
  const DD absorbing = goalAbsorbing(m.getTangibleStates(), phi, psi);
  evalUntil_t_r1_r2_aux_fullDiag(m, phi, psi, absorbing, psi, t, cv);
  levelZero(cv, result, statesOf(m));
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_0_t_r_oo(Chain& model, const RewardBlocks& rewards, const DD& phi,
                                                      const DD& psi, double t, double r, Vector& result,
                                                      Vectors& cv) {
  if (!optionValue<bool>("csrl-markovian-full")) {
    const double R = largestReward(model, rewards, t, result);
    MESSAGE("evalUntil [0][%f][%f][%f]\n", t, r, R);
    // No path gathers that much by t.
    if (r > R) return;
    const WindowLevels levels(rewardLevels, r, R);
    evalUntil_0_t_r1_r2(model, rewards, phi, psi, t, r, R, result, cv);
    return;
  }
  RewardModel m(model, rewards, r, rewardLevels, r + 1);
  setOperands(psi, phi);
  LevelVectors v(m, cv);
  const DD absorbing = goalAbsorbing(m.getTangibleStates(), phi, psi);
  evalUntil_t_r_oo_aux_fullDiag(m, phi, psi, absorbing, psi, t, cv, false);
  levelZero(cv, result, statesOf(m));
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t_t_r1_r2(Chain& model, const RewardBlocks& rewards, const DD& phi,
                                                       const DD& psi, double t, double r1, double r2, Vector& result,
                                                       Vectors& cv) {
  if (!optionValue<bool>("csrl-markovian-full")) {
    const unsigned long n = model.getStateIndex().getStateNr();
    Vector y1(n, true);
    out_ << "computing joint distribution Y(" << t << "," << r1 << ")\n";
    {
      UntilEvaluator_t_t_0_r y(model, rewards, phi, psi, t, r1, rewardLevels, y1, cv, false);
      y();
    }
    out_ << "computing joint distribution Y(" << t << "," << r2 << ")\n";
    {
      UntilEvaluator_t_t_0_r y(model, rewards, phi, psi, t, r2, rewardLevels, result, cv, false);
      y();
    }
    for (unsigned long i = 0; i < n; ++i) result[i] -= y1[i];
    return;
  }
  RewardModel m(model, rewards, r2, rewardLevels, r1);
  setOperands(psi, phi);
  LevelVectors v(m, cv);
  const DD reach = m.getTangibleStates();
  evalUntil_t_r1_r2_aux(m, phi, psi, vesk::idd::diff(reach, phi), vesk::idd::intsec(psi, phi), v.initial, t, v.result,
                        cv, m.lowerLevel, false);
  levelZero(cv, result, statesOf(m));
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t_t_r_oo(Chain& model, const RewardBlocks& rewards, const DD& phi,
                                                      const DD& psi, double t, double r, Vector& result,
                                                      Vectors& cv) {
  if (!optionValue<bool>("csrl-markovian-full")) {
    const unsigned long n = model.getStateIndex().getStateNr();
    out_ << "computing distribution II(" << t << ")\n";
    evalTimedUntil(phi, psi, t, t, result, cv);
    out_ << "computing joint distribution Y(" << t << "," << r << ")\n";
    Vector y(n, true);
    {
      UntilEvaluator_t_t_0_r joint(model, rewards, phi, psi, t, r, rewardLevels, y, cv, false);
      joint();
    }
    out_ << "computing II-Y\n";
    for (unsigned long i = 0; i < n; ++i) result[i] -= y[i];
    return;
  }
  RewardModel m(model, rewards, r, rewardLevels, r + 1);
  setOperands(psi, phi);
  LevelVectors v(m, cv);
  const DD reach = m.getTangibleStates();
  evalUntil_t_r_oo_aux_fullDiag(m, phi, psi, vesk::idd::diff(reach, phi), vesk::idd::intsec(psi, phi), t, cv, false);
  levelZero(cv, result, statesOf(m));
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t_oo_0_r(Chain& model, const RewardBlocks& rewards, const DD& phi,
                                                      const DD& psi, double t, double r, Vector& result,
                                                      Vectors& cv) {
  evalUntil_t_oo_r1_r2(model, rewards, phi, psi, t, 0, r, result, cv);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t_oo_r1_r2(Chain& model, const RewardBlocks& rewards, const DD& phi,
                                                        const DD& psi, double t, double r1, double r2,
                                                        Vector& result, Vectors& cv) {
  const unsigned long n = model.getStateIndex().getStateNr();
  auto m1 = std::make_unique<RewardModel>(model, rewards, r2, rewardLevels, r1);
  setOperands(psi, phi);
  LevelVectors v(*m1, cv);
  const DD reach = m1->getTangibleStates();
  fromTheGoal(v, cv, [&] { evalUntil_0_oo_r1_r2_aux(*m1, phi, psi, result, cv); });
  m1.reset();
  RewardModel m2(model, rewards, r2, rewardLevels, 0);
  evalUntil_t_r1_r2_aux(m2, phi, empty_, vesk::idd::diff(reach, phi), phi, v.initial, t, v.result, cv, 0, true);
  levelZero(cv, result, n);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t_oo_r_oo(Chain& model, const RewardBlocks& rewards, const DD& phi,
                                                       const DD& psi, double t, double r, Vector& result,
                                                       Vectors& cv) {
  const unsigned long n = model.getStateIndex().getStateNr();
  auto m1 = std::make_unique<RewardModel>(model, rewards, r, rewardLevels, r + 1);
  setOperands(psi, phi);
  LevelVectors v(*m1, cv);
  const DD reach = m1->getTangibleStates();
  fromTheGoal(v, cv, [&] { evalUntil_0_oo_r_oo_aux_fullDiag(*m1, phi, psi, cv); });
  m1.reset();
  RewardModel m2(model, rewards, r, rewardLevels, r + 1);
  evalUntil_t_r_oo_aux_fullDiag(m2, phi, empty_, vesk::idd::diff(reach, phi), phi, t, cv, true);
  levelZero(cv, result, n);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t1_t2_r_oo(Chain& model, const RewardBlocks& rewards, const DD& phi,
                                                        const DD& psi, double t1, double t2, double r,
                                                        Vector& result, Vectors& cv) {
  if (!optionValue<bool>("csrl-markovian-full")) {
    // The largest double as upper bound would make every level that wide,
    // and nothing would leave level 0: the bound is what any path can
    // gather by t2.
    const double r2 = largestReward(model, rewards, t2, result);
    out_ << "bounds : I=[" << t1 << ", " << t2 << "], J=[" << r << "," << r2 << "]\n";
    if (r > r2) return;
    const WindowLevels levels(rewardLevels, r, r2);
    evalUntil_t1_t2_r1_r2(model, rewards, phi, psi, t1, t2, r, r2, result, cv);
    return;
  }
  const unsigned long n = model.getStateIndex().getStateNr();
  auto m1 = std::make_unique<RewardModel>(model, rewards, r, rewardLevels, r + 1);
  setOperands(psi, phi);
  LevelVectors v(*m1, cv);
  const DD reach = m1->getTangibleStates();
  const DD absorbing = goalAbsorbing(reach, phi, psi);
  evalUntil_t_r_oo_aux_fullDiag(*m1, phi, psi, absorbing, psi, t2 - t1, cv, false);
  v.initial.copyContent(v.result, 0, v.result.getSize());
  m1.reset();
  RewardModel m2(model, rewards, r, rewardLevels, r + 1);
  evalUntil_t_r_oo_aux_fullDiag(m2, phi, empty_, vesk::idd::diff(reach, phi), phi, t1, cv, true);
  levelZero(cv, result, n);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t1_t2_r1_r2(Chain& model, const RewardBlocks& rewards, const DD& phi,
                                                         const DD& psi, double t1, double t2, double r1, double r2,
                                                         Vector& result, Vectors& cv) {
  const unsigned long n = model.getStateIndex().getStateNr();
  auto m1 = std::make_unique<RewardModel>(model, rewards, r2, rewardLevels, r1);
  setOperands(psi, phi);
  LevelVectors v(*m1, cv);
  const DD reach = m1->getTangibleStates();
  const DD absorbing = goalAbsorbing(reach, phi, psi);
  evalUntil_t_r1_r2_aux_fullDiag(*m1, phi, psi, absorbing, psi, t2 - t1, cv);
  // The first pass's answer starts the second.
  cv.initial = &v.result;
  cv.result = &v.initial;
  // A psi-state outside phi ends a path in the second pass: below the
  // window its first-pass value would count a reward still to come.
  const uint32_t window = m1->lowerLevel;
  if (window > 0) {
    Vector marks(n, true);
    marks = 0.0;
    kelvor::ctmc::assignStates(*m1, vesk::idd::diff(psi, phi), marks, 1.0);
    for (unsigned long i = 0; i < n; ++i)
      if (marks[i] != 0)
        for (uint32_t l = 0; l < window; ++l) v.result[static_cast<unsigned long>(l) * n + i] = 0.0;
  }
  m1.reset();
  RewardModel m2(model, rewards, r2, rewardLevels, 0);
  evalUntil_t_r1_r2_aux(m2, phi, empty_, vesk::idd::diff(reach, phi), phi, v.result, t1, v.initial, cv, 0, true);
  levelZero(cv, result, n);
}

#define KELVOR_CSL_TIME_BOUNDED(M)                                                                                     \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_0_t_r1_r2(                                          \
      Chain&, const RewardBlocks&, const DD&, const DD&, double, double, double, Vector&, Vectors&);                   \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_0_t_r_oo(Chain&, const RewardBlocks&, const DD&,    \
                                                                            const DD&, double, double, Vector&,        \
                                                                            Vectors&);                                 \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_t_t_r1_r2(                                          \
      Chain&, const RewardBlocks&, const DD&, const DD&, double, double, double, Vector&, Vectors&);                   \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_t_t_r_oo(Chain&, const RewardBlocks&, const DD&,    \
                                                                            const DD&, double, double, Vector&,        \
                                                                            Vectors&);                                 \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_t_oo_0_r(Chain&, const RewardBlocks&, const DD&,    \
                                                                            const DD&, double, double, Vector&,        \
                                                                            Vectors&);                                 \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_t_oo_r_oo(Chain&, const RewardBlocks&, const DD&,   \
                                                                             const DD&, double, double, Vector&,       \
                                                                             Vectors&);                                \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_t_oo_r1_r2(                                         \
      Chain&, const RewardBlocks&, const DD&, const DD&, double, double, double, Vector&, Vectors&);                   \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_t1_t2_r_oo(                                         \
      Chain&, const RewardBlocks&, const DD&, const DD&, double, double, double, Vector&, Vectors&);                   \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_t1_t2_r1_r2(                                        \
      Chain&, const RewardBlocks&, const DD&, const DD&, double, double, double, double, Vector&, Vectors&);           \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_t_r1_r2_aux(                                        \
      RewardModel&, const DD&, const DD&, const DD&, const DD&, Vector&, double, Vector&, Vectors&, uint32_t, bool);   \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_t_r1_r2_aux_fullDiag(                               \
      RewardModel&, const DD&, const DD&, const DD&, const DD&, double, Vectors&);                                     \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalUntil_t_r_oo_aux_fullDiag(                                \
      RewardModel&, const DD&, const DD&, const DD&, const DD&, double, Vectors&, bool);
KELVOR_CSL_TIME_BOUNDED(kelvor::ctmc::FiniteCTMCModel)
KELVOR_CSL_TIME_BOUNDED(kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>)
#undef KELVOR_CSL_TIME_BOUNDED

}  // namespace kelvor::csl
