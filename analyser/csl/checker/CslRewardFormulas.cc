// The reward operators of the checker: expected rewards (reachability,
// long-run, cumulative, instantaneous) and probabilities of paths with
// reward bounds.
#include <cmath>
#include <limits>
#include <memory>

#include "analyser/auxi/ResultValues.h"
#include "analyser/csl/checker/CslCheckerSupport.h"
#include "analyser/csl/checker/CslModelChecker.h"
#include "analyser/ctmc/engine/RewardVectors.h"
#include "analyser/ctmc/engine/VanishingPaths.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/TransientSolver.h"
#include "common/auxi/Timer.h"
#include "common/exc/Messages.h"
#include "common/functions/FunctionExceptions.h"
#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"
#include "common/idd/StateNr.h"
#include "common/idd/Unio.h"

namespace kelvor::csl {

using detail::KeepAbsorbing;
using Detection = kelvor::mult::SteadyStateDetectionPrismRelative;

namespace {

// Takes a NaN to finiteResult and prints the rest with 15 decimals; printf's %E writes an infinite
// value as INF.
void reportExpected(std::ostream& out, double value) {
  // The line goes through C stdio: the stream's text must come first.
  out.flush();
  // A goal missed with positive probability costs without end: that
  // reward is infinite, and the line says so; a value that is not a
  // number has no such meaning.
  if (std::isnan(value)) kelvor::aux::finiteResult(value, "the expected reward");
  MESSAGE("\nExpected reward = %.15E\n", value);
}

}  // namespace

// Each case fills result with one value per state and reports one number from it. The vectors are
// locals lent to cv, so each case sets the slots it used back to null before those locals are
// destroyed.
template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalRewardFormula(const Formula& f, Vector& result, Vectors& cv,
                                                     const RewardBlocks& structure) {
  using vesk::idd::diff;
  using vesk::idd::unio;
  const Label& label = static_cast<const Label&>(*f.getRep()->getLabel());
  if (label.hasLowerTimeBound()) requireValue(label.getLowerTimeBound());
  const unsigned long n = chain_.getStateIndex().getStateNr();
  // Read by the cumulative and instantaneous cases only; without a bound they run to time 0.
  const double t = label.hasLowerTimeBound() ? label.computeLowerTimeBound() : 0.0;
  switch (f.getToken()) {
    case Formula::FINALLY: {
      // Backward searches split the states. With moves a to g, a to b and b to itself, and g the
      // goal, reaching is {a, g}, inf is {b}, lost is {a, b} and maybe is empty, so a gets an
      // infinite reward although it can reach g.
      const DD goal = check(Formula(f.getRep()->getDown()), DD(DD::ALL));
      const DD reaching = reach().limBwdReach(goal, unio(rs_, goal));
      const DD inf = diff(rs_, reaching);
      // Goal states are kept out of the limit: a path that reached the goal before it wanders into
      // inf has not missed it.
      const DD lost = reach().limBwdReach(inf, unio(diff(rs_, goal), inf));
      const DD maybe = diff(diff(rs_, lost), goal);
      out_ << "goal " << vesk::idd::getStateNr(goal) << " inf " << vesk::idd::getStateNr(inf) << " maybe "
           << vesk::idd::getStateNr(maybe) << "\n";
      // Declared outside the solver's block, so it is destroyed after the solver.
      KeepAbsorbing keep(chain_);
      Vector d(n, true);
      Vector w(n, true);
      w = 0.0;
      cv.diag = &d;
      cv.result = cv.initial = &result;
      vesk::aux::Timer timer;
      result = 0.0;
      kelvor::ctmc::computeRewards(chain_, structure.first, result, w, 1);
      kelvor::ctmc::computeRewards(chain_, structure.second, result, w, 1);
      {
        std::unique_ptr<kelvor::ctmc::SolverB> solver(solverGen_.getSolver(&chain_, threads_, cv, false));
        // Lost states outside inf are in neither start nor stop. Whatever the solver leaves for
        // them does not matter, since every lost entry is overwritten with infinity after the
        // solve.
        const DD stop = unio(goal, inf);
        DD start = maybe;
        solver->setInitialStates(start);
        solver->setAbsorbingStates(stop);
        Vector& tmp = *solver->tmp();
        for (unsigned long i = 0; i < n; ++i) {
          // The reward earned per visit.
          if (d[i] != 0) {
            // d holds the exit rates and 1 / d[i] is the mean stay: a reward rate of 3 with exit
            // rate 2 gives 1.5 per visit. This has to follow the solver's set-up, because nothing
            // in this function fills d.
            w[i] /= d[i];
          } else {
            // Without an exit rate there is no finite mean stay to scale by, and the division
            // would give infinity or NaN. The size test below is needed because tmp may have fewer
            // than n entries.
            w[i] = 0;
            if (tmp.getSize() > i) tmp[i] = 0;
          }
        }
        // No time passes in a vanishing state, whatever rates the exit-rate
        // pass gives it: it earns nothing, and its entry, which the
        // elimination overwrites, must not hold a right-hand side.
        kelvor::ctmc::assignStates(chain_, chain_.getVanishingStates(), w, 0.0);
        // State numbers index the vector, so it is cleared only when it has one entry per state.
        if (tmp.getSize() == n) kelvor::ctmc::assignStates(chain_, chain_.getVanishingStates(), tmp, 0.0);
        solver->setTrivialStates(start);
        solver->setInitialStates(start);
        solver->setAbsorbingStates(stop);
        cv.result = &result;
        // The per-visit rewards go into x in any case, and into b as well when b has entries. x
        // may be result itself, so w has to remain a separate vector.
        Vector& x = *solver->initialDistribution();
        Vector& b = *solver->b();
        for (unsigned long i = 0; i < n; ++i) {
          x[i] = w[i];
          if (b.getSize() > 0) b[i] = w[i];
        }
        out_.flush();
        MESSAGE("\nTime for computing rewards: %f (secs)\n", timer.elapsedSeconds());
        solver->solve(0);
        // The solution is left in x; the copy is needed only when x is a vector of its own.
        if (&x != &result) result.copyContent(x, 0, n);
      }
      cv.diag = cv.result = cv.initial = nullptr;
      // Who may miss the goal for ever earns without end; the linear system
      // would give Inf 0 and its ancestors a finite value.
      kelvor::ctmc::assignStates(chain_, lost, result, std::numeric_limits<double>::infinity());
      reportExpected(out_, atInitial(result));
      return;
    }
    case Formula::STEADY_REWARD: {
      kelvor::ctmc::SteadyStateAnalysis<Model> steady(&chain_, &solverGen_, &alg_, out_, threads_, steadyComplete_,
                                                      &structure);
      Vector v(n, true);
      cv.diag = &v;
      cv.result = &result;
      {
        KeepAbsorbing keep(chain_);
        steady.compute(v, result, rs_);
      }
      cv.diag = cv.result = nullptr;
      // With steadyComplete_ the answer is the sum of the entries over rs_; otherwise it is the
      // entry of the initial state.
      reportExpected(out_, steadyComplete_ ? kelvor::ctmc::sumOver(chain_, rs_, result) : atInitial(result));
      return;
    }
    // Both cases start from the reward vector i0 and differ in the solver. For a single state that
    // earns 2 per time unit and t = 3, the instantaneous reward is 2 and the cumulative one 2 * 3
    // = 6.
    case Formula::CUMULATIVE:
    case Formula::INSTANTANEOUS: {
      const bool cumulative = f.getToken() == Formula::CUMULATIVE;
      Vector i0(n, true);
      Vector d(n, true);
      Vector tmp(n, true);
      cv.initial = &i0;
      cv.diag = &d;
      cv.tmp = &tmp;
      cv.result = &result;
      vesk::aux::Timer timer;
      result = 0.0;
      i0 = 0.0;
      kelvor::ctmc::computeRewards(chain_, structure.first, i0, 1);
      // The solver starts the result afresh, so transition rewards, which
      // count for the accumulated reward only, join the start vector.
      if (cumulative) kelvor::ctmc::computeRewards(chain_, structure.second, i0, 1);
      KeepAbsorbing keep(chain_);
      {
        std::unique_ptr<kelvor::ctmc::TransientSolver<kelvor::ctmc::C19, Detection>> solver;
        if (cumulative)
          solver = std::make_unique<kelvor::ctmc::CumulativeTransientSolver<kelvor::ctmc::C19, Detection>>(
              &chain_, threads_, cv);
        else
          solver = std::make_unique<kelvor::ctmc::TransientSolver<kelvor::ctmc::C19, Detection>>(&chain_, threads_, cv,
                                                                                                 false);
        // No state absorbs here: there is no goal to stop at, and rewards count along the whole
        // path up to t.
        solver->setAbsorbingStates(empty_);
        out_.flush();
        MESSAGE("\nTime for computing rewards: %f (secs)\n", timer.elapsedSeconds());
        solver->solve(t);
      }
      cv.initial = cv.diag = cv.tmp = cv.result = nullptr;
      // Cleared in result itself, because the caller gets the whole vector and not just the
      // reported value.
      kelvor::ctmc::assignStates(chain_, chain_.getVanishingStates(), result, 0.0);
      reportExpected(out_, atInitial(result));
      return;
    }
    default: ERROR("checkReward() should not happen");
  }
}

// Maps each path operator to an until or next evaluation over time [t1, t2] and reward [r1, r2].
// Tokens without a case leave result untouched and return a null handle.
template <class Model, class Atom>
auto CslModelChecker<Model, Atom>::evalRewardPathFormula(const RewardBlocks& given, const Formula& f, Vector& result,
                                                         Vectors& cv) -> Handle {
  // The reward levels count state rewards: per-visit ones as their rates.
  const RewardBlocks structure = kelvor::ctmc::levelRewards(chain_, given);
  const Label& label = static_cast<const Label&>(*f.getRep()->getLabel());
  // A missing bound becomes 0, upper ones included, so a 0 in t2 or r2 does not tell "no upper
  // bound" from a bound of 0.
  const double t1 = label.hasLowerTimeBound() ? computeBound(label.getLowerTimeBound()) : 0.0;
  const double t2 = label.hasUpperTimeBound() ? computeBound(label.getUpperTimeBound()) : 0.0;
  const double r1 = label.hasLowerRewardBound() ? computeBound(label.getLowerRewardBound()) : 0.0;
  const double r2 = label.hasUpperRewardBound() ? computeBound(label.getUpperRewardBound()) : 0.0;
  const DD tangible = chain_.getTangibleStates();
  DD phi1;
  DD phi2;
  pathOperands(f, phi1, phi2);
  switch (f.getToken()) {
    // Finally is an until whose left operand holds in every tangible state, so phi1 becomes the
    // right operand.
    case Formula::FINALLY_TR: return evalUntil(structure, tangible, phi1, t1, t2, r1, r2, result, cv);
    case Formula::GLOBALLY_TR: {
      // Globally phi1 is the complement of reaching a tangible state outside phi1 within the same
      // bounds: 0.3 for the until gives 0.7. The subtraction has to come before the report.
      Handle h = evalUntil(structure, tangible, vesk::idd::diff(tangible, phi1), t1, t2, r1, r2, result, cv);
      result.substractFromOne();
      reportProb(result);
      return h;
    }
    case Formula::NEXT_TR:
      evalRewardNext(structure, phi1, t1, t2, r1, r2, result, cv);
      reportProb(result);
      return nullptr;
    case Formula::UNTIL_TR: return evalUntil(structure, phi1, phi2, t1, t2, r1, r2, result, cv);
    default: return nullptr;
  }
}

// The member templates are defined in this source file, so each model type used elsewhere needs an
// instantiation here, or linking fails.
#define KELVOR_CSL_REWARD_FORMULAS(M)                                                                               \
  template void CslModelChecker<M, vesk::il::ILFormula>::evalRewardFormula(const Formula&, Vector&, Vectors&,       \
                                                                           const RewardBlocks&);                    \
  template auto CslModelChecker<M, vesk::il::ILFormula>::evalRewardPathFormula(const RewardBlocks&, const Formula&, \
                                                                               Vector&, Vectors&)                   \
      ->Handle;
KELVOR_CSL_REWARD_FORMULAS(kelvor::ctmc::FiniteCTMCModel)
KELVOR_CSL_REWARD_FORMULAS(kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>)
#undef KELVOR_CSL_REWARD_FORMULAS

}  // namespace kelvor::csl
