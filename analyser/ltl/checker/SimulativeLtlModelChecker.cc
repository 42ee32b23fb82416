/*
 * Estimates how likely PLTLc formulas hold by simulating many runs and averaging their verdicts.
 * The setup gathers the places the formulas read, fixes the end times and creates the simulator
 * and detector, all of which the runs rely on. In each run the formulas are judged in turn on one
 * shared trace, which the evaluator lengthens by calling back into nextState, so elements
 * simulated for one formula are there for the next. A run adds one sample per formula to the
 * statistics, and the report is computed from these after the last run.
 */
#include "analyser/ltl/checker/SimulativeLtlModelChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>

#include "analyser/auxi/ConfidenceIntervals.h"
#include "analyser/auxi/ResultValues.h"
#include "analyser/ltl/LTLLabel.h"
#include "analyser/net/ptnet/Place.h"
#include "common/auxi/AutoTimer.h"
#include "common/auxi/ProgressTimer.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/functions/Function.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/eval/Comparison.h"

namespace kelvor::ltl {

namespace {

// No further event: the horizon of unbounded operators.
constexpr double never = 4294967295.0;

template <class Atom>
const LTLLabel<Atom>& labelOf(const LTLFormula<Atom>& f) {
  // The cast is unchecked: it rests on each node of an LTLFormula carrying an LTLLabel of the same
  // Atom. f must have a node, since getRep() is dereferenced.
  return static_cast<const LTLLabel<Atom>&>(*f.getRep()->getLabel());
}

template <class Atom>
void forChildren(const LTLFormula<Atom>& f, auto&& visit) {
  if (f.getRep()->getDown() != nullptr) visit(LTLFormula<Atom>(f.getRep()->getDown()));
  if (f.getRep()->getRight() != nullptr) visit(LTLFormula<Atom>(f.getRep()->getRight()));
}

// The lower and upper bound slots that are present.
template <class Atom>
std::vector<vesk::functions::Function*> functionsOf(const LTLFormula<Atom>& f) {
  // The two slots hold more than time bounds: a comparison keeps its operand functions there, as
  // evalComp reads them, so these are covered as well.
  std::vector<vesk::functions::Function*> result;
  for (vesk::functions::Function* fn : {labelOf(f).getLowerTimeBound(), labelOf(f).getUpperTimeBound()})
    if (fn != nullptr) result.push_back(fn);
  return result;
}

// The places interval atoms name; the evaluation reads them on the trace.
void atomPlaces(const vesk::il::ILFormula& atom, std::set<std::string>& names) {
  if (atom.getRep() == nullptr) return;
  if (atom.getToken() == vesk::il::ILFormula::VAR_IN) {
    names.insert(atom.getName());
    return;
  }
  if (atom.getRep()->getDown() != nullptr) atomPlaces(vesk::il::ILFormula(atom.getRep()->getDown()), names);
  if (atom.getRep()->getRight() != nullptr) atomPlaces(vesk::il::ILFormula(atom.getRep()->getRight()), names);
}

// A steady-state operator anywhere in f.
template <class Atom>
bool hasSteadyStateOperator(const LTLFormula<Atom>& f) {
  if (f.getRep() == nullptr) return false;
  using F = LTLFormula<Atom>;
  if (f.getToken() == F::STEADY_QUERY || f.getToken() == F::STEADY_BOUND) return true;
  bool found = false;
  forChildren(f, [&](const F& g) { found = found || hasSteadyStateOperator(g); });
  return found;
}

// Selects the kind of confidence interval in writeResults. A mean within rounding distance of 0 or
// 1 counts as lying on the border, so 0.3 passes and 1.0 does not.
bool strictlyInside(double m) {
  using vesk::functions::close;
  return m > 0 && m < 1 && !close(m, 0.0) && !close(m, 1.0);
}

}  // namespace

// A node has one child more than it has bounds, and child k stands for the values from bound k-1
// up to, but without, bound k. Bounds 3 and 7 thus give [0,3), [3,7) and [7,INFTY). An interval is
// counted unless its child is the empty set, so paths that fail right there leave no trace in the
// counts.
void ResultDomainVisitor::visit(uint32_t, const vesk::idd::Node& node) {
  uint32_t lower = 0;
  auto child = node.children.begin();
  for (auto bound = node.bounds.begin();; ++child) {
    const uint32_t upper = bound.atEnd() ? vesk::il::INFTY : *bound;
    if (*child != vesk::idd::Idd::EMPTY) ++(*counts)[{node.level, lower, upper}];
    if (bound.atEnd()) break;
    lower = *bound;
    ++bound;
  }
}

// The checker is itself the trace its evaluator reads. Passing *this before construction is
// complete works because the evaluator's constructor only stores the reference.
template <class Model, class Atom>
SimulativeLtlModelChecker<Model, Atom>::SimulativeLtlModelChecker(
    Model& model, kelvor::simulation::SimulationOptions& options,
    std::shared_ptr<kelvor::options::SimulationGen<Model>> generator, std::ostream& out,
    const vesk::idd::IDDInit& ddPreset)
    : model_(model),
      interface_(model.getNet(), model.getPlOrder(), model.getTrOrder(), model.getBuilder()),
      options_(options),
      generator_(std::move(generator)),
      out_(out),
      ddPreset_(ddPreset),
      evaluator_(*this, out) {}

template <class Model, class Atom>
SimulativeLtlModelChecker<Model, Atom>::~SimulativeLtlModelChecker() = default;

template <class Model, class Atom>
int64_t SimulativeLtlModelChecker<Model, Atom>::runCount() const {
  // A run count set by the user wins over the one derived from accuracy, confidence and error.
  if (options_.simRuns.explicitlySet()) return options_.simRuns.getValue();
  return kelvor::stat::confidenceSamples(options_.simAccuracy.getValue(), options_.simConfidence.getValue(),
                                         options_.simError.getValue());
}

template <class Model, class Atom>
void SimulativeLtlModelChecker<Model, Atom>::check(const FormulaList& formulas) {
  const int64_t runs = runCount();
  out_ << "simulative pltlc model checking" << "\n" << "Options" << "\n" << "runs: " << runs << "\n";
  std::vector<Formula> normalized;
  initData(normalized, formulas);
  // Started after initData, so the setup is left out of the measured time, while writing the
  // results falls within the timer's lifetime.
  vesk::aux::AutoTimer timer(out_, "\n", "\n MC time: ", "\n\n");
  checkNormalized(normalized, runs);
  writeResults(formulas);
}

template <class Model, class Atom>
void SimulativeLtlModelChecker<Model, Atom>::initData(std::vector<Formula>& normalized, const FormulaList& formulas) {
  // Goes first because it substitutes the functions in the formulas' bounds in place, and
  // checkEndTime below computes those bounds.
  calcPlaceOrder(formulas);
  runs_.assign(formulas.size(), 0);
  results_.assign(formulas.size(), {});
  finishingTimes_.assign(formulas.size(), {});
  const bool given = options_.simStop.hasValue();
  if (given) {
    endTime_ = options_.simStop.getValue();
  } else {
    // Starts at -1, the answer of checkEndTime for a formula that needs only its first element.
    // Finally [0,10] and globally [2,30] over atoms give endTime_ 30 and the horizons 10 and 30;
    // one unbounded operator raises endTime_ to never.
    endTime_ = -1;
    for (const Formula& f : formulas) endTime_ = std::max(endTime_, LtlTraceEvaluator<Atom>::checkEndTime(f));
  }
  // Without sim-stop every formula is judged up to its own end time, as if
  // it were alone: the longest one only decides how far the runs may go.
  horizons_.clear();
  for (const Formula& f : formulas)
    horizons_.push_back(given ? endTime_ : LtlTraceEvaluator<Atom>::checkEndTime(f));
  std::ostringstream buffer;
  buffer << "\n";
  for (const Formula& f : formulas) {
    const std::string text = f.getRep()->toString();
    buffer << "checking: " << text << "\n" << "normalized: " << text << "\n";
    normalized.push_back(f);
  }
  char end[64];
  std::snprintf(end, sizeof end, "end: %g\n", endTime_);
  out_ << end << buffer.str() << "\n";
  // nextState consults the detector only when endTime_ reaches never, so under a finite stop time
  // a steady-state formula could not be decided by it.
  if (given && endTime_ < never)
    for (const Formula& f : formulas)
      if (hasSteadyStateOperator(f)) {
        // Flushed so that the options and formulas written so far appear ahead of the refusal.
        out_.flush();
        kelvor::simulation::refuseSteadyStateUnderStop(f.getRep()->toString(), endTime_);
      }
  // The generator gets the same options, so this is how the simulation learns the derived end
  // time. The test for a given stop time has to be made before this line.
  options_.simStop.setValue(endTime_);
  simulation_ = generator_->getSimulationAlgorithm(model_, options_);
  detector_ = std::make_shared<kelvor::simulation::Skart>(options_.simConfidence.getValue(),
                                                          options_.simError.getValue());
  if (options_.exportResults.hasValue() && !options_.exportResults.getValue().empty()) {
    // Only the first character of the separator option is used, and a negative precision counts as
    // 0.
    const std::string separator = options_.simInputSeparator.getValue().substr(0, 1);
    csv_ = std::make_unique<kelvor::aux::ExportCSV<double, unsigned>>(
        options_.exportResults.getValue(), separator,
        static_cast<unsigned>(std::max(0, options_.precisionResults.getValue())));
  }
}

// Works in two passes: the first collects places and free variables from all formulas, the second
// binds the functions to the positions that can be fixed only once the set of places is complete.
// Exceptions are reported per formula and the pass goes on, so the user sees the faults of all
// formulas before ERROR is raised.
template <class Model, class Atom>
void SimulativeLtlModelChecker<Model, Atom>::calcPlaceOrder(const FormulaList& formulas) {
  places_.clear();
  modelPositions_.clear();
  placeIds_.clear();
  counts_.clear();
  domains_.assign(formulas.size(), vesk::idd::Idd(vesk::idd::Idd::EMPTY));
  domainCounts_.assign(formulas.size(), {});
  std::set<const kelvor::ptnet::Place*> considered;
  bool failed = false;
  auto report = [&](const Formula& f, const std::exception& e) {
    std::cerr << f.getRep()->toString() << "\n" << e.what() << "\n";
    failed = true;
  };
  for (const Formula& f : formulas) {
    try {
      getConsideredPlaces(considered, f);
    } catch (const std::exception& e) {
      report(f, e);
    }
    std::map<uint32_t, std::string> variables;
    getFreeVariables(variables, f);
    if (!variables.empty()) freeVariables_.push_back(std::move(variables));
  }
  if (failed) ERROR("%s", "");
  // Without any considered place counts_ stays empty, and a trace then gets elements only for the
  // start of the run and for a dead marking.
  if (!considered.empty()) {
    // The model's order, so the columns and the detector's input do not
    // depend on where the places live in memory.
    places_.assign(considered.begin(), considered.end());
    const auto& order = model_.getPlOrder();
    std::sort(places_.begin(), places_.end(),
              [&](const kelvor::ptnet::Place* a, const kelvor::ptnet::Place* b) {
                return order.getIdx(a) < order.getIdx(b);
              });
    placeOrdering_ = std::make_unique<kelvor::ptnet::PlaceOrdering>(static_cast<uint32_t>(places_.size()));
    for (uint32_t k = 0; k < places_.size(); ++k) {
      placeOrdering_->assign(k, places_[k]);
      // Maps the compact position k back to the model's position, by which nextState reads the
      // marking. Places at model positions 2 and 5 become 0 and 1.
      modelPositions_.push_back(order.getIdx(places_[k]));
      placeIds_[places_[k]->getName()] = k;
    }
    counts_.assign(places_.size(), 0);
    placeInterface_ = std::make_unique<kelvor::net_functions::NetFunctionInterface<Model, vesk::functions::Function>>(
        model_.getNet(), *placeOrdering_, model_.getTrOrder(), model_.getBuilder());
    const std::map<std::string, unsigned> ids = placeInterface_->placeIds();
    for (const Formula& f : formulas) {
      try {
        setPlaceIds(f, ids);
      } catch (const std::exception& e) {
        report(f, e);
      }
    }
    if (failed) ERROR("%s", "");
  }
  if (!freeVariables_.empty()) {
    std::map<uint32_t, std::string> merged;
    // insert keeps the first name when several formulas use the same index.
    for (const auto& variables : freeVariables_) merged.insert(variables.begin(), variables.end());
    // Indices come from the formulas: the dictionary covers the largest one.
    const uint32_t size = merged.rbegin()->first + 1;
    // Free variables with the indices 0 and 3 give a size of 4, with 1 and 2 left unnamed.
    dictionary_ = std::make_unique<vesk::dd::BasicDictionary>(size);
    for (const auto& [index, name] : merged) dictionary_->setName(index, name);
    vesk::idd::Idd::init(dictionary_.get(), ddPreset_);
  }
}

template <class Model, class Atom>
void SimulativeLtlModelChecker<Model, Atom>::getConsideredPlaces(std::set<const kelvor::ptnet::Place*>& places,
                                                                 const Formula& f) {
  if (f.getRep() == nullptr) return;
  // The atom below a free-variable reference names the variable, no place.
  if (f.getToken() == Formula::VARIABLE) return;
  forChildren(f, [&](const Formula& g) { getConsideredPlaces(places, g); });
  for (vesk::functions::Function* fn : functionsOf(f)) {
    // Regular expressions and function calls are resolved before getPlaces, or the places they
    // bring in would be missed. This changes the function held by the formula itself, so the later
    // binding and evaluation work on the resolved form.
    interface_.processRegularExpressions(*fn);
    fn->substituteFunctions(model_.getBuilder().registry());
    std::set<kelvor::ptnet::Place*> read;
    interface_.getPlaces(fn, read);
    places.insert(read.begin(), read.end());
  }
  if (f.getToken() == Formula::ATOM) {
    std::set<std::string> names;
    atomPlaces(f.getAtomic(), names);
    for (const std::string& name : names) {
      // Null entries of the order are skipped. A name without a place throws, which calcPlaceOrder
      // reports together with the formula.
      const kelvor::ptnet::Place* place = nullptr;
      for (const kelvor::ptnet::Place* p : model_.getPlOrder())
        if (p != nullptr && p->getName() == name) place = p;
      if (place == nullptr) throw vesk::exc::Exc(VESK_HERE, "unknown place: " + name);
      places.insert(place);
    }
  }
}

template <class Model, class Atom>
void SimulativeLtlModelChecker<Model, Atom>::getFreeVariables(std::map<uint32_t, std::string>& variables,
                                                              const Formula& f) {
  if (f.getRep() == nullptr) return;
  forChildren(f, [&](const Formula& g) { getFreeVariables(variables, g); });
  if (f.getToken() == Formula::VARIABLE) {
    // The index taken here is the one abstractAtomic builds its sets with, so the names in the
    // dictionary match the levels counted by ResultDomainVisitor.
    const Atom& atom = Formula(f.getRep()->getDown()).getAtomic();
    variables.emplace(atom.getVal(), atom.getName());
  }
}

// Trace elements hold just the considered places, so the functions must read by the compact
// positions in ids; with the model's positions they would pick up counts of other places.
template <class Model, class Atom>
void SimulativeLtlModelChecker<Model, Atom>::setPlaceIds(const Formula& f, const std::map<std::string, unsigned>& ids) {
  if (f.getRep() == nullptr) return;
  forChildren(f, [&](const Formula& g) { setPlaceIds(g, ids); });
  for (vesk::functions::Function* fn : functionsOf(f)) placeInterface_->bindPlaceIds(*fn, ids);
}

template <class Model, class Atom>
void SimulativeLtlModelChecker<Model, Atom>::checkNormalized(const std::vector<Formula>& formulas, int64_t runs) {
  // A negative count becomes 0 rather than a huge unsigned number.
  const uint64_t n = runs > 0 ? static_cast<uint64_t>(runs) : 0;
  vesk::aux::ProgressTimer progress(out_, n);
  runCounter_ = 0;
  for (uint64_t run = 0; run < n; ++run) {
    // Drops the last run's trace and always leaves one element, which check and the size() - 1
    // below depend on.
    nextState(true);
    for (size_t i = 0; i < formulas.size(); ++i) {
      // The formulas share the trace but not their end times, so the horizon is switched before
      // each evaluation.
      horizon_ = horizons_[i];
      // evalSteadyState leaves its share of time here; without the reset it would carry over to
      // the next formula.
      evaluator_.setRunValue(1);
      const typename LtlTraceEvaluator<Atom>::Result r = evaluator_.check(formulas[i]);
      if (vesk::idd::empty(r.domain)) {
        results_[i](0.0);
      } else {
        // A path formula that holds for at least one valuation adds 1, a steady-state formula the
        // share of time in which it held, for example 0.8. A set that is neither empty nor full is
        // kept for writeResultDomain.
        results_[i](evaluator_.runValue());
        if (r.domain.getRoot() != vesk::idd::Idd::ALL) domains_[i] = r.domain;
      }
      // The position is clamped to the trace, and the time is capped because the last element read
      // may reach beyond the formula's end.
      finishingTimes_[i](std::min(time(std::min(r.position, trace_.size() - 1)), finishingEnd()));
      ++runs_[i];
      VESK_POLL_INTERRUPT();
    }
    // Has to come before the next nextState(true), which empties the sets of this run.
    writeResultDomain();
    ++progress;
    // Raised only after the run, so that exportHeader still sees 0 throughout the first one.
    ++runCounter_;
  }
}

// Takes one step of the simulator and folds it into the trace. An element's time is the moment its
// marking is left, so a step that changes no considered place only moves the last element's time.
// One place with 1 token until 2.0 and again until 3.5, then 0 until 4.0, gives two elements with
// the times 3.5 and 4.0, and the three calls return true, false, true.
template <class Model, class Atom>
bool SimulativeLtlModelChecker<Model, Atom>::nextState(bool start) {
  if (start) {
    trace_.clear();
    std::fill(counts_.begin(), counts_.end(), 0);
    // A formula without a partial set in this run must not have an earlier run's set counted
    // again.
    for (vesk::idd::Idd& d : domains_) d = vesk::idd::Idd(vesk::idd::Idd::EMPTY);
    detector_->reset();
    steadyState_ = false;
    deadlock_ = false;
  }
  const kelvor::simulation::StepRecord& s = simulation_->next(start);
  // The dead marking gets an element of its own, so that DEADLOCK holds
  // from the moment it is entered and not on the element before it.
  const bool died = s.ended && !deadlock_;
  deadlock_ = s.ended;
  const double t = s.time;
  bool changed = false;
  for (size_t k = 0; k < modelPositions_.size(); ++k) {
    const unsigned count = s.marking->get(modelPositions_[k]);
    if (count != counts_[k]) {
      counts_[k] = count;
      changed = true;
    }
  }
  if (start) exportHeader();
  // The row carries the time at which this step's marking begins, which is the last element's time
  // before it is moved on; the first row gets 0.
  exportTrace(trace_.empty() ? 0.0 : trace_.back()->getTime());
  // Stands before the trace is changed, since the step's duration is the distance from the last
  // element's old time. The first step of a run is not passed on, and once the steady state is
  // found the detector is no longer asked.
  if (!trace_.empty() && endTime_ >= never && !steadyState_ &&
      detector_->check(counts_, t - trace_.back()->getTime()))
    steadyState_ = true;
  // The empty trace is a case of its own: a first marking with 0 in each considered place equals
  // the reset counts_ and does not show as a change.
  if (changed || died || trace_.empty()) {
    auto element = std::make_shared<Element>(placeIds_);
    // Goes from the last position down to 0; comparing before decrementing ends the loop without
    // the unsigned k wrapping into the body.
    for (size_t k = counts_.size(); k-- > 0;) element->add(counts_[k], static_cast<unsigned>(k));
    element->setTime(t);
    // A plain pointer: trace_ owns the predecessor, and the elements are released together when
    // the next run clears it.
    if (!trace_.empty()) element->setPredecessor(trace_.back().get());
    trace_.push_back(std::move(element));
    return true;
  }
  trace_.back()->setTime(t);
  return false;
}

template <class Model, class Atom>
void SimulativeLtlModelChecker<Model, Atom>::exportHeader() {
  if (!csv_) return;
  // Keyed on the first step of a run rather than on its time: a run whose
  // first event happens at 0 must not repeat the header.
  if (runCounter_ == 0) {
    std::vector<std::string> names;
    for (const kelvor::ptnet::Place* p : places_) names.push_back(p->getName());
    csv_->writeHeader("Time", names);
  } else {
    // Later runs are set apart by an empty line under the one header.
    csv_->writeEmptyLine();
  }
}

template <class Model, class Atom>
void SimulativeLtlModelChecker<Model, Atom>::exportTrace(double time) {
  if (csv_) csv_->writeVector(time, counts_);
}

template <class Model, class Atom>
void SimulativeLtlModelChecker<Model, Atom>::writeResultDomain() {
  for (size_t i = 0; i < domains_.size(); ++i) {
    const uint32_t root = domains_[i].getRoot();
    // The constant sets restrict no variable, so there are no intervals to count.
    if (root == vesk::idd::Idd::EMPTY || root == vesk::idd::Idd::ALL) continue;
    ResultDomainVisitor visitor{&domainCounts_[i]};
    vesk::idd::Idd::accept_(root, visitor);
    vesk::idd::Idd::unMark(root);
  }
}

template <class Model, class Atom>
void SimulativeLtlModelChecker<Model, Atom>::writeResults(const FormulaList& formulas) {
  const double c = options_.simConfidence.getValue();
  size_t i = 0;
  for (const Formula& f : formulas) {
    const uint64_t R = runs_[i];
    out_ << "\n" << "runs: " << R << "\n" << "result: " << f.getRep()->toString() << "\n" << "\n";
    // One run shows no spread: variance 0 beside the point interval, not 0/0.
    const double m = results_[i].mean();
    const double v = R >= 2 ? results_[i].sampleVariance() : 0.0;
    std::pair<double, double> interval{m, m};
    if (R >= 2) {
      // A mean between 0 and 1 gets the Wilson interval, which needs no variance; on the border
      // the general interval with the sample variance is used.
      interval = strictlyInside(m) ? kelvor::stat::wilsonInterval(m, static_cast<unsigned>(R), c)
                                   : kelvor::stat::confidenceInterval(m, v, static_cast<unsigned>(R), c);
    }
    kelvor::aux::finiteResult(m, "the expected probability");
    kelvor::aux::finiteResult(v, "the variance of the expected probability");
    kelvor::aux::finiteResult(interval.first, "the confidence interval of the expected probability");
    kelvor::aux::finiteResult(interval.second, "the confidence interval of the expected probability");
    out_ << "Expected probability(m0) = " << std::scientific << std::setprecision(10) << "[" << interval.first
         << ", " << interval.second << "]" << std::fixed << std::setprecision(3) << " with " << 100 * c
         << "% confidence level" << "\n"
         << std::scientific << std::setprecision(10) << "Mean = " << m << "\n"
         << "Variance = " << v << "\n"
         << "\n";
    const double mt = finishingTimes_[i].mean();
    const double vt = R >= 2 ? finishingTimes_[i].sampleVariance() : 0.0;
    // finishingEnd goes by the current horizon, and after the runs that is still the last
    // formula's.
    horizon_ = horizons_[i];
    // Mean plus three standard deviations, cut off at the end time: a mean of 4 and a variance of
    // 0.25 give 5.5, or 5 when the end is 5.
    const double b = std::min(finishingEnd(), mt + 3 * std::sqrt(vt));
    kelvor::aux::finiteResult(mt, "the mean finishing time");
    kelvor::aux::finiteResult(vt, "the variance of the finishing time");
    kelvor::aux::finiteResult(b, "the bound of the finishing time");
    out_ << "Finishing time(m0)";
    // A variance below 2^-52, the spacing of doubles at 1, counts as no spread, so the bound is
    // then given as exact.
    if (!(std::fabs(vt) < 0x1p-52))
      out_ << " <= " << b << " in 99% of runs";
    else
      out_ << " = " << b << " in 100% of runs";
    out_ << "\n" << "Mean = " << mt << "\n" << "Variance = " << vt << "\n";
    // The bound is the node's down child, the formula judged is the right one. For a bound GE 0.9
    // the interval [0.92, 0.97] gives TRUE, [0.5, 0.6] FALSE and [0.85, 0.95] UNKNOWN.
    if (f.getToken() == Formula::PROB_BOUND || f.getToken() == Formula::STEADY_BOUND) {
      // Without a run the interval [0, 0] is no estimate at all.
      const int verdict =
          R == 0 ? -1
                 : LtlTraceEvaluator<Atom>::abstract(Formula(f.getRep()->getDown()), interval.first, interval.second);
      out_ << (verdict == 1 ? "formula is TRUE" : verdict == 0 ? "formula is FALSE" : "formula is UNKNOWN") << "\n";
    }
    // The variable's name is written whenever the variable changes, which relies on the map
    // keeping the keys of a variable together. The flag is needed because variable 0 equals the
    // initial value of previous.
    bool first = true;
    uint32_t previous = 0;
    for (const auto& [key, count] : domainCounts_[i]) {
      const auto [variable, lower, upper] = key;
      const vesk::il::Interval values(lower, upper);
      if (values.empty()) continue;
      if (first || variable != previous) out_ << "\n" << dictionary_->getName(variable) << ":";
      first = false;
      previous = variable;
      // The number in braces is the count relative to all runs of the formula: 25 of 100 runs
      // print as 0.25 in the current notation.
      out_ << " " << values << "{" << static_cast<double>(count) / static_cast<double>(R) << "} ";
    }
    out_ << "\n";
    ++i;
  }
}

// The member templates are defined in this source file, so other sources can link only against the
// instantiation made here.
template class SimulativeLtlModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;

}  // namespace kelvor::ltl
