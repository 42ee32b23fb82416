/*
 * Decides time-bounded probability formulas by simulation runs whose engine asks back about the
 * states it meets. For each formula the list version of check normalises it and hands it on; the
 * single version sets the time bounds, registers its predicates and starts the run. The predicates
 * store marking, times and deadlock flag in members, which the formula evaluation then reads, so
 * one checker cannot serve two runs at once. The probability read from the run is printed and, if
 * the formula has a bound, compared with it.
 */
#include "analyser/csl/sim/ApproximativeCslModelChecker.h"

#include <ostream>

#include "analyser/auxi/ResultValues.h"
#include "analyser/csl/CSLTransformations.h"
#include "analyser/simulation/Simulation.h"
#include "common/auxi/AutoTimer.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/formula/ILFormula.h"
#include "common/functions/eval/Comparison.h"

namespace kelvor::csl {

namespace {

// Against the reference y: below and not close, above and not close.
bool clearlyBelow(double x, double y) { return vesk::functions::L<double>::op(x, y); }
bool clearlyAbove(double x, double y) { return vesk::functions::G<double>::op(x, y); }

// Being noreturn lets the switch in evalPathFormula use this as a case that yields no judgement.
[[noreturn]] void unbounded() { ERROR("approximate CSL model checking requires time bounded operators!\n"); }

}  // namespace

template <class M, class A>
ApproximativeCslModelChecker<M, A>::ApproximativeCslModelChecker(M& model,
                                                                 kelvor::simulation::SimulationOptions& options,
                                                                 std::ostream& out)
    : model(model), options(options), out(out), stateFormulas(model, out) {}

template <class M, class A>
void ApproximativeCslModelChecker<M, A>::check(const FormulaList& formulas) {
  for (const Formula& formula : formulas) {
    // The end time is taken from the formula as written, before normalisation. It is provisional:
    // the single-formula check overwrites simStop with the path formula's own upper bound.
    const double end = checkEndTime(formula.getRep());
    if (end < 0)
      MESSAGE("no time bounded operator found, use --sim-stop to specify end-time\n");
    else
      options.simStop.setValue(end);
    out << "checking: " << *formula.getRep() << "\n";
    const Formula f = normalize(formula);
    setPlaceIds(f.getRep());
    out << "normalized: " << *f.getRep() << "\n";
    {
      const vesk::aux::AutoTimer timer(out, "\n", "mc time: ", "\n\n");
      check(f.getRep());
    }
    VESK_POLL_INTERRUPT();
  }
}

template <class M, class A>
void ApproximativeCslModelChecker<M, A>::check(const Rep* formula) {
  // The value -1 means no bound given. Resetting it here keeps the bounds of the previous formula
  // from leaking in, and the test for negative bounds below catches whichever is still unset.
  lowerBound = upperBound = -1;
  const auto kind = StateFormulas::token(formula);
  if (kind == Formula::STEADY_QUERY || kind == Formula::STEADY_BOUND)
    ERROR("Approximative CSL model checking forbids the steady state operator");
  if (kind != Formula::PROB_QUERY && kind != Formula::PROB_BOUND) {
    MESSAGE("token = %d\n", static_cast<int>(kind));
    return;
  }
  // A query has the path formula as its one operand; a bound formula has the comparison on the
  // left and the path on the right.
  const Rep* path = kind == Formula::PROB_QUERY ? formula->getDown() : formula->getRight();
  pathFormula = path;
  const auto& label = StateFormulas::label(path);
  if (label.hasLowerTimeBound()) lowerBound = label.computeLowerTimeBound();
  if (label.hasUpperTimeBound()) upperBound = label.computeUpperTimeBound();
  if (lowerBound < 0 || upperBound < 0) unbounded();
  if (lowerBound > upperBound) ERROR("incorrect time bound: %f > %f\n", lowerBound, upperBound);
  options.simStart.setValue(lowerBound);
  options.simStop.setValue(upperBound);

  kelvor::simulation::Simulation<kelvor::simulation::ExplicitFAU, M> simulation(model, options);
  const kelvor::simulation::ExplicitFAU::Predicate predicate = [this](kelvor::simulation::MarkingPtr m, double a,
                                                                      double b, bool dead) {
    return checkFunctionArgument(std::move(m), a, b, dead);
  };
  // The engine is given the address, so both predicates must live until start has returned.
  // Registering has to come before start.
  simulation.getStepAlgorithm().setFormulaPredicate(&predicate);
  // Before the lower bound of an until a path that leaves the left side has
  // failed, whatever it meets later.
  const kelvor::simulation::ExplicitFAU::Predicate leftSide = [this](kelvor::simulation::MarkingPtr m, double, double,
                                                                     bool dead) {
    stateMarking = std::move(m);
    deadlock = dead;
    return evalStateFormula(pathFormula->getDown()) ? kelvor::simulation::fau::refused
                                                    : kelvor::simulation::fau::absorbed;
  };
  if (label.getToken() == Formula::UNTIL_T) simulation.getStepAlgorithm().setBeforeStartPredicate(&leftSide);
  simulation.start();
  double p = simulation.getSpResults().at(0);
  // For globally, evalPathFormula accepts the states that violate the operand, so the run yields
  // the probability of a violation: 0.2 there means 0.8 for the formula.
  if (label.getToken() == Formula::GLOBALLY_T) p = 1 - p;
  MESSAGE("\nProb(m0) = %.15E\n", kelvor::aux::finiteResult(p, "Prob(m0)"));
  if (kind == Formula::PROB_BOUND) {
    const auto& bound = StateFormulas::label(formula->getDown());
    // Here the lower bound of the comparison label is no time but the probability to compare with.
    const bool verdict = holds(bound.getToken(), p, bound.computeLowerTimeBound());
    MESSAGE(verdict ? "-> the formula is TRUE\n" : "-> the formula is FALSE\n");
  }
}

// Compares without tolerance, so EQ holds just for identical doubles. A token that is no
// comparison gives false.
template <class M, class A>
bool ApproximativeCslModelChecker<M, A>::holds(typename Formula::TType comparison, double p, double b) {
  switch (comparison) {
    case Formula::LT: return p < b;
    case Formula::LE: return p <= b;
    case Formula::GT: return p > b;
    case Formula::GE: return p >= b;
    case Formula::EQ: return p == b;
    case Formula::NEQ: return p != b;
    default: return false;
  }
}

template <class M, class A>
typename ApproximativeCslModelChecker<M, A>::Judgement ApproximativeCslModelChecker<M, A>::checkFunctionArgument(
    kelvor::simulation::MarkingPtr marking, double a, double b, bool dead) {
  stateMarking = std::move(marking);
  stepStart = a;
  stepEnd = b;
  deadlock = dead;
  return evalPathFormula(pathFormula);
}

// Accepted means the path formula is satisfied, refused leaves the question open, and absorbed
// gives the path up. For an until with lower bound 2, a state at time 1 that satisfies the left
// side is refused; at time 3 it is accepted if the right side holds, and absorbed if neither side
// does.
template <class M, class A>
typename ApproximativeCslModelChecker<M, A>::Judgement ApproximativeCslModelChecker<M, A>::evalPathFormula(
    const Rep* path) {
  using kelvor::simulation::fau::absorbed;
  using kelvor::simulation::fau::accepted;
  using kelvor::simulation::fau::refused;
  const double lo = lowerBound;
  const double hi = upperBound;
  // The comparisons are tolerant: a time close to a bound, on either side of it, still counts as
  // inside the window.
  const bool inWindow = !clearlyBelow(stepStart, lo) && !clearlyAbove(stepEnd, hi);
  switch (StateFormulas::token(path)) {
    case Formula::UNTIL_T:
      // Judged by the state's own time: the second time is always 0.
      if (clearlyBelow(stepStart, lo) && !evalStateFormula(path->getDown())) return absorbed;
      if (!inWindow) return refused;
      if (evalStateFormula(path->getRight())) return accepted;
      // Left fails before right holds: the path is lost, and stays lost.
      return evalStateFormula(path->getDown()) ? refused : absorbed;
    case Formula::FINALLY_T: return inWindow && evalStateFormula(path->getDown()) ? accepted : refused;
    case Formula::GLOBALLY_T: return inWindow && !evalStateFormula(path->getDown()) ? accepted : refused;
    case Formula::UNTIL:
    case Formula::FINALLY:
    case Formula::GLOBALLY: unbounded();
    default: ERROR("Approximative CSL model checker: invalid operator!");
  }
}

// Dereferences stateMarking, so one of the predicates must have stored a marking first.
template <class M, class A>
bool ApproximativeCslModelChecker<M, A>::evalStateFormula(const Rep* formula) const {
  return stateFormulas.evalStateFormula(formula, *stateMarking, deadlock);
}

// Matches the extern template declaration in the header, which keeps other translation units from
// instantiating the class themselves.
template class ApproximativeCslModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;

}  // namespace kelvor::csl
