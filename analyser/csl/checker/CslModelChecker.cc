/*
 * Evaluates CSL formulas over a finite Markov chain and reports whether an initial state satisfies
 * them. Boolean operators combine sets of reachable states held as decision diagrams. A
 * quantitative operator fills a vector with one number per state, and a bound then compares that
 * vector with its threshold to get back to a set; a query prints its numbers and yields all
 * states. The solvers find their vectors through a shared bundle of pointers, so the slots must be
 * filled before a solver is built and emptied before the vectors die. Time-bounded untils are
 * composed of one or two transient phases, sometimes started from an untimed answer.
 */
#include "analyser/csl/checker/CslModelChecker.h"

#include <cmath>
#include <set>

#include "analyser/auxi/ResultValues.h"
#include "analyser/csl/CSLTransformations.h"
#include "analyser/csl/checker/CslCheckerSupport.h"
#include "analyser/csl/checker/CslUntilEvaluators.h"
#include "analyser/ctl/checker/IddCtlOps.h"
#include "analyser/ctmc/engine/VanishingPaths.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/NextSolver.h"
#include "analyser/ctmc/solver/StateDistributionOverTime2GnuplotFormat.h"
#include "analyser/ctmc/solver/TransientSolver.h"
#include "analyser/sidd/Compare.h"
#include "common/auxi/AutoTimer.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/formula/HeapRecursion.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/eval/Comparison.h"
#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"
#include "common/idd/MaxVals.h"
#include "common/idd/StateNr.h"
#include "common/idd/Unio.h"

namespace kelvor::csl {

using kelvor::ctl::CmpOp;
using IddOps = kelvor::ctl::CtlDDOps<vesk::idd::Idd>;
using CslTransient = kelvor::ctmc::TransientSolver<kelvor::ctmc::C19, kelvor::mult::SteadyStateDetectionPrismRelative>;

namespace {

// The vectors of a transient phase, start vector all ones, in the slots of
// the bundle while they live.
struct PhaseVectors {
  // The result vector is borrowed from the caller, while the other three belong to this object.
  // The bundle points into the object itself, which is why it cannot be copied and has to outlive
  // any solver that uses the bundle.
  PhaseVectors(unsigned long n, kelvor::ctmc::ProbVector& result, kelvor::ctmc::ComputationVectors& cv)
      : x0(n, true), tmp(n, true), diag(n, true), cv(cv) {
    // The ones are a default. An until whose lower time bound is positive and differs from the
    // upper one copies the answer of a later part over them before its next phase.
    x0 = 1.0;
    cv.initial = &x0;
    cv.tmp = &tmp;
    cv.result = &result;
    cv.diag = &diag;
  }
  PhaseVectors(const PhaseVectors&) = delete;
  PhaseVectors& operator=(const PhaseVectors&) = delete;
  // Without this the bundle would keep pointers to vectors that die with this object. The result
  // slot is emptied too, although the caller's vector lives on, so a later step has to set it
  // again.
  ~PhaseVectors() { cv.initial = cv.tmp = cv.result = cv.diag = nullptr; }

  kelvor::ctmc::ProbVector x0;
  kelvor::ctmc::ProbVector tmp;
  kelvor::ctmc::ProbVector diag;
  kelvor::ctmc::ComputationVectors& cv;
};

// Turns numbers back into a state set: of the given states, those whose entry in v satisfies Op
// against the threshold. With entries 0.3 and 0.7, a threshold of 0.5 and "greater or equal", the
// second state remains.
template <class Op>
vesk::idd::Idd compareWith(kelvor::ctmc::FiniteCTMCModel& chain, const vesk::idd::Idd& states,
                           kelvor::ctmc::ProbVector& v, double threshold) {
  kelvor::sidd::Compare<kelvor::ctmc::ProbVector, Op> c(v, threshold);
  return chain.getStateIndex().abstract(states, c);
}

}  // namespace

using detail::infinite;
using detail::KeepAbsorbing;
using detail::optionValue;

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::MRMEvaluator::operator()() {
  ERROR("Should never be called!\n");
}

// The binding takes its net, place order, transition order and builder from the algorithm's own
// net interface, so the atoms use the same order as the reachable sets. The steady-state analysis
// is handed pointers to the chain, the solver generator and the algorithm, which therefore have to
// outlive the checker. The rate graph is left to reach().
template <class Model, class Atom>
CslModelChecker<Model, Atom>::CslModelChecker(Chain& chain, kelvor::options::LINSolverGen& solverGen,
                                              Algorithm& algorithm, std::ostream& out, Printer& printer,
                                              unsigned threads, bool steadyComplete)
    : chain_(chain),
      init_(chain.initialStates),
      rs_(chain.getReachableStates()),
      steady_(std::make_unique<kelvor::ctmc::SteadyStateAnalysis<Model>>(&chain, &solverGen, &algorithm, out, threads,
                                                                         steadyComplete)),
      solverGen_(solverGen),
      alg_(algorithm),
      model_(&algorithm.getNetDD()),
      binding_(model_->getNet(), model_->getPlOrder(), model_->getTrOrder(), model_->getBuilder()),
      maxVals_(vesk::idd::getMaxVals(rs_)),
      out_(out),
      printer_(printer),
      threads_(threads),
      steadyComplete_(steadyComplete),
      markovianDelta_(optionValue<double>("csrl-markovian-delta")) {}

template <class Model, class Atom>
CslModelChecker<Model, Atom>::~CslModelChecker() = default;

// The rate graph is built on the first call, and graph_ doubles as the flag for that. If the graph
// differs, the search over the rates is used from then on; a null byRates_ means that the caller's
// algorithm serves. That search is built on *graph_, so the graph must not be replaced while
// byRates_ exists.
template <class Model, class Atom>
auto CslModelChecker<Model, Atom>::reach() -> Algorithm& {
  if (graph_ == nullptr) {
    graph_ = std::make_unique<kelvor::ctmc::RateGraph>(chain_);
    if (graph_->differs()) byRates_ = std::make_unique<kelvor::ctmc::RateReach<Model>>(*model_, *graph_);
  }
  return byRates_ != nullptr ? *byRates_ : alg_;
}

template <class Model, class Atom>
const vesk::functions::FunctionRegistry& CslModelChecker<Model, Atom>::registry() const {
  return model_->getBuilder().registry();
}

// ---------------------------------------------------------------- the frame

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::check(const FormulaList& formulas) {
  for (const Formula& f : formulas) {
    // Sets two digits for this formula and puts the caller's precision back at the end of the loop
    // body, also when the check throws.
    struct Precision {
      std::ostream& os;
      std::streamsize saved;
      ~Precision() { os.precision(saved); }
    } precision{out_, out_.precision(2)};
    out_ << "checking: " << *f.getRep() << "\n";
    // The recursion handles just the tokens listed in its switches, and any other token falls
    // through to a default-constructed set. The formula therefore has to be in normal form before
    // it is checked.
    const Formula n = normalize(f);
    out_ << "normalized: " << *n.getRep() << "\n";
    {
      vesk::aux::AutoTimer timer(out_, "\n", "MC time: ", "\n\n");
      const DD result = check(n, DD(DD::ALL));
      out_ << "number satisfying states: " << vesk::idd::getStateNr(result) << "\n\n";
      // One satisfying initial state is enough for TRUE; they need not all satisfy the formula. A
      // query such as PROB_QUERY returns all states, so its verdict is TRUE whatever number it
      // printed.
      out_ << (vesk::idd::empty(vesk::idd::intsec(result, init_)) ? "-> the formula is FALSE\n"
                                                                  : "-> the formula is TRUE\n");
    }
    // Polled between formulas, when the results of the finished one have already been written.
    VESK_POLL_INTERRUPT();
  }
}

// One pending subformula. The context is the set of states outside which a quantitative operator
// zeroes its vector, stage tells whether the first operand is back, and a keeps that operand's
// states while the second is evaluated.
template <class Model, class Atom>
struct CslModelChecker<Model, Atom>::Frame {
  Formula f;
  DD context;
  int stage = 0;
  DD a{};
};

template <class Model, class Atom>
auto CslModelChecker<Model, Atom>::check(const Formula& root, const DD& context) -> DD {
  using Step = vesk::formula::Step<Frame, DD>;
  const DD all(DD::ALL);
  // A frame is entered first with a null sub and again with the result of each call it asked for.
  // For a conjunction the first entry calls the left operand, the second stores its set in a and
  // calls the right one, and the third returns the intersection.
  return vesk::formula::recurseOnHeap<DD>(Frame{root, context}, [&](Frame& fr, const DD* sub) -> Step {
    const vesk::formula::FormulaRep* rep = fr.f.getRep();
    if (rep == nullptr) throw vesk::exc::Exc(VESK_HERE, "empty CSL formula");
    const int token = fr.f.getToken();
    const Formula down(rep->getDown());
    const Formula right(rep->getRight());
    switch (token) {
      case Formula::NEG:
        if (sub == nullptr) return Step::call(Frame{down, all});
        // The complement is taken within the reachable states. A query below a negation yields all
        // states, so its negation is empty.
        return Step::done(vesk::idd::diff(rs_, *sub));
      case Formula::AND:
      case Formula::OR:
      case Formula::EQV:
        if (sub == nullptr) return Step::call(Frame{down, all});
        if (fr.stage == 0) {
          fr.a = *sub;
          fr.stage = 1;
          return Step::call(Frame{right, all});
        }
        if (token == Formula::AND) return Step::done(vesk::idd::intsec(fr.a, *sub));
        if (token == Formula::OR) return Step::done(vesk::idd::unio(fr.a, *sub));
        // Both or neither; the normal form keeps an equivalence over another.
        return Step::done(
            vesk::idd::unio(vesk::idd::intsec(fr.a, *sub), vesk::idd::diff(rs_, vesk::idd::unio(fr.a, *sub))));
      case Formula::FILTER:
        // Only the filtered operand sees the filter's states.
        if (sub == nullptr) return Step::call(Frame{right, all});
        if (fr.stage == 0) {
          out_ << "filter : " << vesk::idd::getStateNr(*sub) << "\n";
          fr.stage = 1;
          // The filter's formula has to be finished first, because its states are the operand's
          // context. The result is the operand's own set, not intersected with the filter. The
          // context reaches just the operand directly below, as the Boolean cases pass all states
          // on.
          return Step::call(Frame{down, *sub});
        }
        return Step::done(*sub);
      // Path and steady-state operators check their state operands by a fresh call of check, so
      // the machine stack grows with the nesting of these operators but not with the depth of the
      // Boolean structure.
      default: return Step::done(checkQuantitative(fr.f, fr.context));
    }
  });
}

// Without a filter the context is the full set, the difference is empty and the vector stays as it
// is.
template <class Model, class Atom>
void CslModelChecker<Model, Atom>::zeroOutside(Vector& v, const DD& context) {
  kelvor::ctmc::assignStates(chain_, vesk::idd::diff(rs_, context), v, 0.0);
}

// This changes v, and callers go on to use the changed values. After a filter, the states outside
// it enter a comparison with value 0, so a bound such as "< 0.5" holds in them.
template <class Model, class Atom>
void CslModelChecker<Model, Atom>::zeroAndPrint(Vector& v, const DD& context) {
  zeroOutside(v, context);
  printer_.print(v, "");
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::reportProb(Vector& v) {
  // The line goes through C stdio: the stream's text must come first.
  out_.flush();
  MESSAGE("\nProb(m0) = %.15E\n", kelvor::aux::finiteResult(atInitial(v), "Prob(m0)"));
}

template <class Model, class Atom>
double CslModelChecker<Model, Atom>::atInitial(Vector& v) {
  return kelvor::ctmc::initialValue(chain_, v);
}

// Thresholds are kept in the time bounds of the comparison's label: the lower one holds the
// threshold, and the upper one the far end of an interval. Named functions must be substituted
// before abstract() computes the values. Callers do this ahead of the numerical work, so a missing
// threshold ends the run early; a null message lets it pass here.
template <class Model, class Atom>
void CslModelChecker<Model, Atom>::prepareThreshold(const Formula& cmp, const char* missing) {
  const Label& label = static_cast<const Label&>(*cmp.getRep()->getLabel());
  if (!label.hasLowerTimeBound()) {
    if (missing != nullptr) ERROR("%s", missing);
    return;
  }
  label.getLowerTimeBound()->substituteFunctions(registry());
  if (label.hasUpperTimeBound()) label.getUpperTimeBound()->substituteFunctions(registry());
}

// The reference points into the chain's own map, so it holds as long as that entry does. A name
// the chain does not know ends the run.
template <class Model, class Atom>
auto CslModelChecker<Model, Atom>::rewardStructure(const Formula& f) const -> const RewardBlocks& {
  const std::string& name = static_cast<const Label&>(*f.getRep()->getLabel()).getName();
  const auto it = chain_.rewardStructures.find(name);
  if (it == chain_.rewardStructures.end()) ERROR("unkown reward structur: %s \n", name.c_str());
  return it->second;
}

template <class Model, class Atom>
auto CslModelChecker<Model, Atom>::checkQuantitative(const Formula& f, const DD& context) -> DD {
  const vesk::formula::FormulaRep* rep = f.getRep();
  const Formula down(rep->getDown());
  const Formula right(rep->getRight());
  const DD all(DD::ALL);
  const unsigned long n = chain_.getStateIndex().getStateNr();
  // Declared ahead of the vectors and evaluator handles in the cases below, so that it is
  // destroyed after them: an evaluator's destructor still writes to the bundle.
  Vectors cv;
  switch (f.getToken()) {
    case Formula::ATOM: return vesk::idd::intsec(vesk::il::makeDD(f.getAtomic()), rs_);
    case Formula::COMPARISON: {
      const DD r = abstractAtomic(down);
      out_ << "abstracting:  (" << *down.getRep() << ")"
           << "  states: " << vesk::idd::getStateNr(r) << "\n";
      return r;
    }
    case Formula::DEADLOCK: return deadStates();
    case Formula::PROB_QUERY: {
      Vector v(n, true);
      evalPathFormula(down, v, cv);
      // The filter evaluation overwrites v. With this option the lines below print and report the
      // values weighted over the filter states, not the path probabilities just computed.
      if (optionValue<bool>("eval-filter")) evaluateFilter(v, cv, context);
      kelvor::ctmc::pullIntoInitial(chain_, v);
      zeroAndPrint(v, context);
      reportProb(v);
      return all;
    }
    case Formula::PROB_REWARD_QUERY: {
      Vector v(n, true);
      const RewardBlocks& structure = rewardStructure(f);
      evalRewardPathFormula(structure, down, v, cv);
      kelvor::ctmc::pullIntoInitial(chain_, v);
      zeroAndPrint(v, context);
      reportProb(v);
      return all;
    }
    case Formula::PROB_BOUND: {
      // In a bound, down is the comparison with the threshold and right the formula to evaluate.
      // In a query there is no comparison, and down is the formula itself.
      prepareThreshold(down, "no function defining the probability threshold");
      Vector v(n, true);
      evalPathFormula(right, v, cv);
      kelvor::ctmc::pullIntoInitial(chain_, v);
      zeroAndPrint(v, context);
      return abstract(down, v);
    }
    case Formula::PROB_REWARD_BOUND: {
      prepareThreshold(down, "no function defining the propability treshhold");
      Vector v(n, true);
      const RewardBlocks& structure = rewardStructure(f);
      evalRewardPathFormula(structure, right, v, cv);
      kelvor::ctmc::pullIntoInitial(chain_, v);
      zeroAndPrint(v, context);
      return abstract(down, v);
    }
    case Formula::STEADY_QUERY:
    case Formula::STEADY_BOUND: {
      const bool bound = f.getToken() == Formula::STEADY_BOUND;
      if (bound) prepareThreshold(down, "no function defining the propability treshhold");
      const DD sat = check(bound ? right : down, all);
      Vector first(n, true);
      Vector second(n, true);
      {
        KeepAbsorbing keep(chain_);
        steady_->compute(first, second, sat);
      }
      // Per state a value; complete, a distribution.
      if (!steadyComplete_) kelvor::ctmc::pullIntoInitial(chain_, second);
      zeroAndPrint(second, context);
      // For a distribution the answer is the sum over the satisfying states: with 0.2, 0.3 and
      // 0.5, and the first and third satisfying, it is 0.7. Otherwise the entry of the initial
      // state is already the answer. States outside the context were zeroed above and add nothing
      // to the sum.
      const double value = steadyComplete_ ? kelvor::ctmc::sumOver(chain_, sat, second) : atInitial(second);
      if (!bound) {
        out_.flush();
        MESSAGE("\nSteady state probability: %.15E\n\n",
                kelvor::aux::finiteResult(value, "the steady state probability"));
        return all;
      }
      // The single number is written into all entries, so the comparison below gives either all
      // reachable states or none.
      second = value;
      printer_.print(second, "");
      return abstract(down, second);
    }
    case Formula::REWARD_QUERY: {
      Vector v(n, true);
      out_ << "reward structure: " << static_cast<const Label&>(*rep->getLabel()).getName() << "\n";
      const RewardBlocks& structure = rewardStructure(f);
      evalRewardFormula(down, v, cv, structure);
      // As for the steady-state probability, the values are not pulled into the initial state when
      // the analysis is complete and the reward is a steady-state one.
      if (!(steadyComplete_ && down.getToken() == Formula::STEADY_REWARD)) kelvor::ctmc::pullIntoInitial(chain_, v);
      zeroAndPrint(v, context);
      return all;
    }
    case Formula::REWARD_BOUND: {
      // Named functions in the threshold are substituted here as for the
      // other bounds: a threshold naming a constant must not fail.
      prepareThreshold(down, nullptr);
      Vector v(n, true);
      const RewardBlocks& structure = rewardStructure(f);
      evalRewardFormula(right, v, cv, structure);
      if (!(steadyComplete_ && right.getToken() == Formula::STEADY_REWARD)) kelvor::ctmc::pullIntoInitial(chain_, v);
      zeroAndPrint(v, context);
      return abstract(down, v);
    }
    case Formula::QUANTILE: {
      Vector v(n, true);
      const RewardBlocks& structure = rewardStructure(f);
      // The handle owns the vector that the result slot points to, so it has to stay alive until
      // the scan of the levels is over. From here on v serves as the buffer for one level.
      const Handle handle = evalRewardPathFormula(structure, right, v, cv);
      // Only [t, t][0, r] leaves the levels to scan.
      if (handle == nullptr)
        ERROR("the quantile %s needs a time point and a reward interval [0, r]\n", f.getRep()->toString().c_str());
      const kelvor::ctmc::FiniteMarkovRewardModel& mrm = handle->rewardModel();
      // Signed, because the scan counts i down past 0 and ends at -1.
      const int levels = static_cast<int>(mrm.levels);
      Vector& multi = cv.resultVector();
      if (multi.getSize() < static_cast<unsigned long>(levels) * n)
        throw vesk::exc::Exc(VESK_HERE, "the quantile's level vector is shorter than its levels");
      int i = levels - 1;
      for (; i >= 0; --i) {
        // The level vector holds n entries per level, one level after the other, and this copies
        // level i. The scan starts at the top and stops at the first level where an initial state
        // meets the comparison. With 5 levels of width 2, stopping at i = 4 gives 1 * 2 = 2, and
        // stopping at i = 2 gives 3 * 2 = 6.
        v.copySubRange(multi, 0, static_cast<unsigned long>(i) * n, static_cast<unsigned long>(i + 1) * n);
        if (!vesk::idd::empty(vesk::idd::intsec(abstract(down, v), init_))) break;
      }
      // check() has set the stream to two digits, too few for the quantile; the setting is put
      // back after the line.
      const std::streamsize saved = out_.precision(15);
      out_ << "\nQ(m0) = " << kelvor::aux::finiteResult((levels - i) * mrm.levelWidth, "Q(m0)") << "\n\n";
      out_.precision(saved);
      return all;
    }
    default: return DD();
  }
}

// Compares over all reachable states, whatever the context was. The threshold is computed here, so
// its named functions must have been substituted by prepareThreshold.
template <class Model, class Atom>
auto CslModelChecker<Model, Atom>::abstract(const Formula& cmp, Vector& v) -> DD {
  const Label& label = static_cast<const Label&>(*cmp.getRep()->getLabel());
  const double b = label.computeLowerTimeBound();
  switch (cmp.getToken()) {
    case Formula::LT: return compareWith<vesk::functions::L<double>>(chain_, rs_, v, b);
    case Formula::LE: return compareWith<vesk::functions::LE<double>>(chain_, rs_, v, b);
    case Formula::GT: return compareWith<vesk::functions::G<double>>(chain_, rs_, v, b);
    case Formula::GE: return compareWith<vesk::functions::GE<double>>(chain_, rs_, v, b);
    case Formula::EQ: return compareWith<vesk::functions::EQ<double>>(chain_, rs_, v, b);
    case Formula::NEQ: return compareWith<vesk::functions::NE<double>>(chain_, rs_, v, b);
    case Formula::INTERVAL: {
      // Both ends of an interval belong to it, and the second comparison looks just at the
      // survivors of the first. For [0.2, 0.6] and the values 0.1, 0.4 and 0.9, the upper end
      // keeps the first two and the lower end then leaves 0.4.
      const DD below = compareWith<vesk::functions::LE<double>>(chain_, rs_, v, label.computeUpperTimeBound());
      return compareWith<vesk::functions::GE<double>>(chain_, below, v, b);
    }
    default: return DD();
  }
}

template <class Model, class Atom>
auto CslModelChecker<Model, Atom>::abstractAtomic(const Formula& cmp) -> DD {
  const Label& label = static_cast<const Label&>(*cmp.getRep()->getLabel());
  Function* f = label.getLowerTimeBound();
  Function* g = label.getUpperTimeBound();
  if (f == nullptr || g == nullptr)
    throw vesk::exc::Exc(VESK_HERE, "comparison without two functions: " + cmp.getRep()->toString());
  // Substitution comes first, so that a named constant counts as a number in the shortcuts below.
  // Place ids are set last, when the functions have their final form.
  f->substituteFunctions(registry());
  g->substituteFunctions(registry());
  binding_.processRegularExpressions(f);
  binding_.processRegularExpressions(g);
  binding_.setPlaceIds(*f);
  binding_.setPlaceIds(*g);
  const int token = cmp.getToken();
  if (token < Formula::LT || token > Formula::NEQ) return DD();
  // The arithmetic relies on the formula tokens and CmpOp listing the six comparisons from LT to
  // NEQ in the same order; the range check above keeps other tokens out.
  const CmpOp op = static_cast<CmpOp>(token - Formula::LT + static_cast<int>(CmpOp::LT));
  // A place against a number is an interval atom: a whole number is the
  // atom itself, any other the atom of what the comparison means on token
  // counts.
  if (f->isVariable() && g->isValue())
    return vesk::idd::intsec(IddOps::placeVsConst(f->getVarName(), op, g->getValue()), rs_);
  // The shortcut wants the place on the left, so the comparison is turned round: 3 < p becomes p >
  // 3.
  if (f->isValue() && g->isVariable())
    return vesk::idd::intsec(IddOps::placeVsConst(g->getVarName(), kelvor::ctl::mirror(op), f->getValue()), rs_);
  std::set<std::string> names;
  f->getVariables(names);
  g->getVariables(names);
  // The two functions are compared over the places they read, within the largest token counts
  // found in the reachable set. The box can contain markings that are not reachable, which the
  // intersection below removes.
  const DD box = IddOps::boundingBox(names, maxVals_, model_->getNet());
  return vesk::idd::intsec(kelvor::ctl::compareFunctions(box, op, f, g), rs_);
}

template <class Model, class Atom>
auto CslModelChecker<Model, Atom>::deadStates() const -> DD {
  // Computed once and kept. The net interface's own dead states can be used only if its reachable
  // set is assigned and equals the chain's; otherwise the potential dead states are cut down to
  // the chain's set.
  if (!deadReady_) {
    if (model_->isRSAssigned() && vesk::idd::equal(model_->getReachableStates(), rs_))
      dead_ = model_->getReachableDeadStates();
    else
      dead_ = vesk::idd::intsec(model_->getPotDeadStates(), rs_);
    deadReady_ = true;
  }
  return dead_;
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evaluateFilter(Vector& v, Vectors& cv, const DD& filter) {
  out_.flush();
  MESSAGE("\nFilter evaluation ... \n");
  zeroOutside(v, filter);
  const unsigned long n = chain_.getStateIndex().getStateNr();
  // The until writes into v, so the filter's values need a copy of their own. A copy of full
  // length also selects the weighted form of the until. If two filter states with values 0.8 and
  // 0.4 are reached with probability 0.25 and 0.75, the initial state gets 0.2 + 0.3 = 0.5.
  Vector weights(n, true);
  weights.copyContent(v, 0, n);
  evalUntil_0_oo_0_oo(rs_, filter, v, weights, cv);
  MESSAGE("\nExpected conditional probability of the initial state = %.15E\n",
          kelvor::aux::finiteResult(atInitial(v), "the expected conditional probability"));
  printer_.print(v, "");
}

// ----------------------------------------------------------- path formulas

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::requireValue(Function* bound) {
  // A time bound has to be a plain number once named functions are replaced. One that still is
  // not, such as a bound reading a place, throws instead of being computed.
  bound->substituteFunctions(registry());
  if (!bound->isValue()) throw vesk::functions::NoValueException(VESK_HERE, bound->toString());
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::pathOperands(const Formula& f, DD& phi1, DD& phi2) {
  const DD all(DD::ALL);
  const DD tangible = chain_.getTangibleStates();
  // Vanishing states are taken out of both operands; the untimed until lets paths through them
  // again by itself. An absent operand leaves its set as the caller passed it, so a unary operator
  // has its operand in phi1.
  if (f.getRep()->getDown() != nullptr) phi1 = vesk::idd::intsec(tangible, check(Formula(f.getRep()->getDown()), all));
  if (f.getRep()->getRight() != nullptr)
    phi2 = vesk::idd::intsec(tangible, check(Formula(f.getRep()->getRight()), all));
  out_ << "checking pathformula " << *f.getRep() << "\n";
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalPathFormula(const Formula& f, Vector& result, Vectors& cv) {
  const Label& label = static_cast<const Label&>(*f.getRep()->getLabel());
  double t1 = 0;
  double t2 = 0;
  if (label.hasLowerTimeBound()) {
    requireValue(label.getLowerTimeBound());
    t1 = label.computeLowerTimeBound();
  }
  if (label.hasUpperTimeBound()) {
    requireValue(label.getUpperTimeBound());
    t2 = label.computeUpperTimeBound();
  }
  DD phi1;
  DD phi2;
  pathOperands(f, phi1, phi2);
  // An empty vector tells the untimed until that there are no weights.
  Vector none(0, false);
  switch (f.getToken()) {
    case Formula::UNTIL_T: evalTimedUntil(phi1, phi2, t1, t2, result, cv); break;
    case Formula::FINALLY_T: evalTimedUntil(rs_, phi1, t1, t2, result, cv); break;
    case Formula::GLOBALLY_T: evalTimedGlobally(phi1, t1, t2, result, cv); break;
    case Formula::NEXT_T: evalNext(phi1, t1, t2, result, cv); break;
    // The upper bound -1 stands for "no time bound" and is recognised by its sign in evalNext.
    case Formula::NEXT: evalNext(phi1, 0, -1, result, cv); break;
    case Formula::UNTIL: evalUntil_0_oo_0_oo(phi1, phi2, result, none, cv); break;
    case Formula::FINALLY: evalUntimedFinally(phi1, result, cv); break;
    case Formula::GLOBALLY: evalUntimedGlobally(phi1, result, cv); break;
    default: break;
  }
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalTimedUntil(const DD& phi1, const DD& phi2, double t1, double t2, Vector& result,
                                                  Vectors& cv) {
  // The transient phases run on a copy of the chain, while the untimed parts work on chain_
  // itself.
  Chain work(chain_);
  evalTimedUntilOn(work, phi1, phi2, t1, t2, result, cv);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalTimedUntilOn(Chain& work, const DD& phi1, const DD& phi2, double t1, double t2,
                                                    Vector& result, Vectors& cv) {
  result = 0.0;
  // With no goal state the probability is 0 everywhere, so no solver is started.
  if (vesk::idd::empty(phi2)) return;
  Vector none(0, false);
  if (t1 == 0) {
    if (infinite(t2))
      evalUntil_0_oo_0_oo(phi1, phi2, result, none, cv);
    else if (t2 > 0)
      evalUntil_0_t_0_oo(work, phi1, phi2, t2, result, cv);
    else
      ERROR("inconsistent time interval [$f,%f]\n", t1);
    return;
  }
  if (infinite(t2))
    evalUntil_t_oo_0_oo(work, phi1, phi2, t1, result, cv);
  else if (t1 == t2)
    evalUntil_t_t_0_oo(work, phi1, phi2, t1, result, cv);
  else if (t2 > t1)
    evalUntil_t1_t2_0_oo(work, phi1, phi2, t1, t2, result, cv);
  else
    ERROR("wrong time interval for until [%f,%f\n]", t1, t2);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_0_oo_0_oo(const DD& phi1, const DD& phi2, Vector& result, Vector& weights,
                                                       Vectors& cv) {
  using vesk::idd::diff;
  using vesk::idd::unio;
  // A path of the chain passes a vanishing marking without spending time
  // there: phi1 need not hold in it, as in the timed until.
  const DD vanishing = chain_.getVanishingStates();
  // Graph search settles the certain cases before any numbers. States outside a cannot reach phi2
  // and have probability 0; states outside e cannot reach such a state before phi2 and have
  // probability 1. If s0 moves to a goal s1 or to a dead end s2, then a is {s0, s1}, no is {s2}, e
  // is {s0, s2}, yes is {s1} and maybe is {s0}.
  const DD a = reach().limBwdReach(phi2, unio(unio(phi1, phi2), vanishing));
  const DD maybe = diff(a, phi2);
  const DD no = diff(rs_, a);
  const DD e = reach().limBwdReach(no, unio(diff(unio(phi1, vanishing), phi2), no));
  const DD yes = diff(rs_, e);
  // The result is cleared before the weights are read, so the two must be different vectors.
  result = 0.0;
  if (vesk::idd::equal(no, rs_)) return;
  const unsigned long n = chain_.getStateIndex().getStateNr();
  // The test for n > 0 keeps the empty vector from passing as weights on a chain without states.
  // With weights the shortcut to 1 below does not apply, since the answer is then a mean of the
  // weights and not a probability of arrival.
  const bool weighted = weights.getSize() == n && n > 0;
  if (!weighted && vesk::idd::empty(no)) {
    result = 1.0;
    return;
  }
  out_ << "yes " << vesk::idd::getStateNr(yes) << " no " << vesk::idd::getStateNr(no) << " maybe "
       << vesk::idd::getStateNr(maybe) << "\n";
  KeepAbsorbing keep(chain_);
  Vector d(n, true);
  cv.diag = &d;
  cv.result = &result;
  {
    std::unique_ptr<kelvor::ctmc::SolverB> solver(solverGen_.getSolver(&chain_, threads_, cv, false));
    DD goal = phi2;
    DD start = yes;
    solver->setTrivialStates(goal);
    solver->setInitialStates(start);
    // The solver treats all states but maybe as absorbing. The states of yes that lie outside phi2
    // are therefore still solved for.
    solver->setAbsorbingStates(diff(rs_, maybe));
    if (weighted) {
      Vector& x = *solver->initialDistribution();
      Vector& b = *solver->b();
      for (unsigned long i = 0; i < n; ++i) {
        x[i] = weights[i];
        // Not every solver has a right-hand side; its size tells.
        if (b.getSize() > 0) b[i] = weights[i];
      }
    }
    solver->solve(0.0);
  }
  // The diagonal dies with this method, so its slot is emptied. The result belongs to the caller
  // and its slot stays set.
  cv.diag = nullptr;
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntimedFinally(const DD& phi, Vector& result, Vectors& cv) {
  Vector none(0, false);
  evalUntil_0_oo_0_oo(rs_, phi, result, none, cv);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalTimedGlobally(const DD& phi, double t1, double t2, Vector& result, Vectors& cv) {
  // Staying in phi throughout the interval is the opposite of being outside it at some time: 0.3
  // for the until becomes 0.7. If the complement is empty, the until returns zeros and the answer
  // is 1.
  evalTimedUntil(rs_, vesk::idd::diff(rs_, phi), t1, t2, result, cv);
  result.substractFromOne();
}

// The paths that stay in phi for ever are those that reach, inside phi,
// the states that cannot leave it: an until of its own, whose small values
// keep their digits, which 1 - P(F !phi) loses.
template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntimedGlobally(const DD& phi, Vector& result, Vectors& cv) {
  Vector none(0, false);
  // The reachable set is closed under firing.
  const DD leaving = reach().limBwdReachClosed(vesk::idd::diff(chain_.getTangibleStates(), phi), rs_);
  // The goal is the part of phi from which no tangible state outside phi can be reached. If there
  // is none, the result is 0, however long a path may linger in phi.
  evalUntil_0_oo_0_oo(phi, vesk::idd::diff(phi, leaving), result, none, cv);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalNext(const DD& phi, double t1, double t2, Vector& result, Vectors& cv) {
  const unsigned long n = chain_.getStateIndex().getStateNr();
  Vector d(n, true);
  untimedNext(phi, result, d, cv);
  const bool untimed = t1 == 0 && t2 < 0;
  for (unsigned long i = 0; !untimed && i < n; ++i) {
    const double e = d[i];
    // The sojourn time is exponential with exit rate e, so the jump falls into the interval with
    // probability exp(-e*t1) - exp(-e*t2). For e = 2 and [0, 1] that is about 0.865, and a
    // successor probability of 0.5 becomes about 0.432. Without a finite upper bound the second
    // term is 0.
    const double upper = t2 < 0 ? 0.0 : (infinite(t2) ? 0.0 : std::exp(-e * t2));
    const double lower = t1 == 0 ? 1.0 : std::exp(-e * t1);
    result[i] *= lower - upper;
  }
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::untimedNext(const DD& phi, Vector& result, Vector& d, Vectors& cv) {
  const unsigned long n = chain_.getStateIndex().getStateNr();
  KeepAbsorbing keep(chain_);
  Vector tmp(n, true);
  cv.diag = &d;
  cv.result = &result;
  // Start and result share one vector: the solver starts from the states of phi and leaves the
  // one-step probabilities in the same place.
  cv.initial = &result;
  cv.tmp = &tmp;
  {
    kelvor::ctmc::NextSolver<kelvor::ctmc::C11> solver(&chain_, threads_, cv);
    // No state may be absorbing here, since even a state of phi has to take a step to count.
    solver.setAbsorbingStates(empty_);
    DD target = phi;
    solver.setInitialStates(target);
    solver.solve(0.0);
  }
  // The solver leaves reciprocals in the diagonal; evalNext needs the exit rates themselves.
  d.invert();
  cv.diag = cv.result = cv.initial = cv.tmp = nullptr;
}

// The one transient phase from which the timed untils are built. The initial, tmp, result and diag
// slots must be set before the call. Callers pass as nonZero the states whose start value counts:
// phi2 for [0, t], phi1 and phi2 together for [t, t], and phi1 when starting from an earlier
// answer.
template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t_t_0_oo_aux(Chain& work, const DD& absorbing, const DD& ones,
                                                          const DD& nonZero, double t, Vectors& cv) {
  {
    CslTransient solver(&work, threads_, cv, false);
    solver.setAbsorbingStates(absorbing);
    DD trivial = ones;
    solver.setTrivialStates(trivial);
    solver.setZeroStates(nonZero);
    if (kelvor::options::oReg()->hasOptionValue("export-dist-evolution"))
      solver.addObserver(new kelvor::ctmc::StateDistributionOverTime2GnuplotFormat(
          cv.resultVector(), &chain_, optionValue<std::string>("export-dist-evolution")));
    solver.solve(t);
  }
  // No time is spent in a vanishing state, so it gets no value of its own. The indices come from
  // chain_ though the solver ran on work, so both must number their states alike.
  kelvor::ctmc::assignStates(chain_, chain_.getVanishingStates(), cv.resultVector(), 0.0);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_0_t_0_oo(Chain& work, const DD& phi1, const DD& phi2, double t,
                                                      Vector& result, Vectors& cv) {
  PhaseVectors phase(chain_.getStateIndex().getStateNr(), result, cv);
  // Making phi2 absorbing turns "reached by time t" into "there at time t". States outside phi1
  // are absorbing as well, so a path that enters one before the goal is lost.
  evalUntil_t_t_0_oo_aux(work, vesk::idd::unio(phi2, vesk::idd::diff(rs_, phi1)), phi2, phi2, t, cv);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t_oo_0_oo(Chain& work, const DD& phi1, const DD& phi2, double t,
                                                       Vector& result, Vectors& cv) {
  const unsigned long n = chain_.getStateIndex().getStateNr();
  Vector none(0, false);
  evalUntil_0_oo_0_oo(phi1, phi2, result, none, cv);
  bool allOne = true;
  for (unsigned long i = 0; i < n && allOne; ++i) allOne = result[i] == 1.0;
  if (allOne) return;
  PhaseVectors phase(n, result, cv);
  // The untimed answer starts a phase of length t, during which the path must stay in phi1. Being
  // in a state with untimed value 0.4 at time t with probability 0.5 contributes 0.2. The copy is
  // needed because the solver writes into result.
  phase.x0.copyContent(result, 0, n);
  evalUntil_t_t_0_oo_aux(work, vesk::idd::diff(work.getReachableStates(), phi1), empty_, phi1, t, cv);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t_t_0_oo(Chain& work, const DD& phi1, const DD& phi2, double t,
                                                      Vector& result, Vectors& cv) {
  PhaseVectors phase(chain_.getStateIndex().getStateNr(), result, cv);
  // Unlike for [0, t], phi2 is not absorbing: a path may pass through it and leave again before t,
  // and only where it stands at time t matters.
  evalUntil_t_t_0_oo_aux(work, vesk::idd::diff(work.getTangibleStates(), phi1), phi2, vesk::idd::intsec(phi1, phi2), t,
                         cv);
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::evalUntil_t1_t2_0_oo(Chain& work, const DD& phi1, const DD& phi2, double t1,
                                                        double t2, Vector& result, Vectors& cv) {
  using vesk::idd::diff;
  const DD s = work.getTangibleStates();
  const unsigned long n = chain_.getStateIndex().getStateNr();
  PhaseVectors phase(n, result, cv);
  // The later part first: its answer starts the earlier one.
  evalUntil_t_t_0_oo_aux(work, diff(s, diff(phi1, phi2)), phi2, phi2, t2 - t1, cv);
  // For [3, 5] the phase above covers the last 2 time units and the one below the first 3. Both
  // write into result, so the first answer has to be moved to the start vector in between.
  phase.x0.copyContent(result, 0, n);
  evalUntil_t_t_0_oo_aux(work, diff(s, phi1), empty_, phi1, t1, cv);
}

// The joint-distribution evaluators are defined before the checker is
// instantiated, which instantiates them: clang emits a member class's
// vtable only there, not for an instantiation of the member class alone.
void releaseSlots(kelvor::ctmc::ComputationVectors& cv,
                  std::initializer_list<const kelvor::ctmc::ComputationVectors::Vector*> gone) {
  // Pointers are compared, so a slot that has meanwhile been given another vector is left alone.
  for (kelvor::ctmc::ComputationVectors::Vector** slot : {&cv.initial, &cv.result, &cv.diag, &cv.tmp, &cv.b})
    for (const kelvor::ctmc::ComputationVectors::Vector* v : gone)
      if (*slot == v) *slot = nullptr;
}

// The reward model is built in the base class, ahead of the members, because its number of levels
// determines the vectors' length: one block of states per reward level. The slots point into this
// object and stay set after the evaluation, which lets the quantile read the levels.
template <class Model, class Atom>
CslModelChecker<Model, Atom>::UntilEvaluator_t_0_r::UntilEvaluator_t_0_r(
    const Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, const DD& absorbing,
    const DD& nonZero, double t, double l, double u, uint32_t s, Vector& result, Vectors& cv, bool)
    : MRMEvaluator(std::make_unique<RewardModel>(model, rewards, u, s, l)),
      cv_(cv),
      phi_(phi),
      psi_(psi),
      absorbing_(absorbing),
      nonZero_(nonZero),
      t_(t),
      x_(this->rewardModel().levels * this->rewardModel().getStateIndex().getStateNr(), true),
      y_(x_.getSize(), true),
      w_(x_.getSize(), true),
      result_(result) {
  y_ = 1.0;
  cv.initial = &y_;
  cv.result = &x_;
  cv.tmp = &w_;
}

template <class Model, class Atom>
CslModelChecker<Model, Atom>::UntilEvaluator_t_0_r::~UntilEvaluator_t_0_r() {
  releaseSlots(cv_, {&x_, &y_, &w_});
}

template <class Model, class Atom>
void CslModelChecker<Model, Atom>::UntilEvaluator_t_0_r::operator()() {
  RewardModel& m = this->rewardModel();
  evalUntil_t_r1_r2_aux(m, phi_, psi_, absorbing_, nonZero_, cv_.initialVector(), t_, x_, cv_, m.lowerLevel, false);
  // The block of level 0 comes first in the vector and is the answer; the other levels stay behind
  // in the evaluator.
  result_.copySubRange(cv_.resultVector(), 0, 0, m.getStateIndex().getStateNr());
}

// The path must be in psi exactly at time t with a reward of at most r. As in the [t, t] until
// without rewards, only the tangible states outside phi are absorbing, and the states in both sets
// are those that count.
template <class Model, class Atom>
CslModelChecker<Model, Atom>::UntilEvaluator_t_t_0_r::UntilEvaluator_t_t_0_r(const Chain& model,
                                                                             const RewardBlocks& rewards,
                                                                             const DD& phi, const DD& psi, double t,
                                                                             double r, uint32_t s, Vector& result,
                                                                             Vectors& cv, bool flag)
    : UntilEvaluator_t_0_r(model, rewards, phi, psi, vesk::idd::diff(model.getTangibleStates(), phi),
                           vesk::idd::intsec(psi, phi), t, 0, r, s, result, cv, flag) {}

// The member bodies are defined in this source, so a checker for another model needs its own
// instantiation here.
template class CslModelChecker<kelvor::ctmc::FiniteCTMCModel, vesk::il::ILFormula>;
template class CslModelChecker<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>,
                               vesk::il::ILFormula>;

}  // namespace kelvor::csl
