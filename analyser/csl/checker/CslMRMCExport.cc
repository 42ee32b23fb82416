/*
 * Translates CSL and CSRL formulas into input for the MRMC model checker: a command script, a
 * state label file, a state reward file and a list of label descriptions. exportFormulas
 * normalizes each formula and walks it with a heap of frames, whose step functions write the
 * script text as they go. Atoms and comparisons become numbered labels, and their state sets wait
 * in labelMap_ until writeLabels turns them into one line per state after the last formula. What
 * MRMC cannot express ends in refuse.
 */
#include "analyser/csl/checker/CslMRMCExport.h"

#include <memory>
#include <set>
#include <sstream>

#include "analyser/csl/CSLLabel.h"
#include "analyser/csl/CSLTransformations.h"
#include "analyser/ctl/checker/IddCtlOps.h"
#include "analyser/ctmc/engine/RewardVectors.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/eval/Comparison.h"
#include "common/idd/Abstract.h"
#include "common/idd/ILMakeDD.h"
#include "common/idd/Intsec.h"
#include "common/idd/MaxVals.h"

namespace kelvor::csl {

namespace {

using Formula = CslMRMCExport::Formula;
using Label = CSLLabel<vesk::il::ILFormula>;
using vesk::idd::Idd;

// The cast is unchecked. It relies on the nodes carrying a CSLLabel over ILFormula, which is what
// the create functions of CSLFormula put into them.
const Label& labelOf(const Formula& f) { return static_cast<const Label&>(*f.getRep()->getLabel()); }
Formula down(const Formula& f) { return Formula(f.getRep()->getDown()); }
Formula right(const Formula& f) { return Formula(f.getRep()->getRight()); }

const char* const kLowerBoundPlace =
    "functions defining the lower bound of temporal operators are not allowed to contains place name!";
const char* const kUpperBoundPlace =
    "functions defining the upper bound of temporal operators are not allowed to contains place name!";
const char* const kGlobally = "Globally is not supported by MRMC!\n";

// Calls f with the index of every state of s; s lies in the index.
template <class F>
void forEachState(const kelvor::ctmc::FiniteCTMCModel& chain, const Idd& s, F&& f) {
  // Holds a pointer to the callable, so a copy of the visitor would still call the same f. The
  // indices it receives start at 0.
  struct Visit {
    F* f;
    void operator()(unsigned long i) { (*f)(i); }
  } visit{&f};
  const auto& index = chain.getStateIndex();
  index.indexedTraverse_(s.getRoot(), index.getRoot(), 0, visit);
}

}  // namespace

// maxVals_ is computed from reachable_, so reachable_ has to be declared before it in the class.
// The streams are kept by reference and must outlive the exporter.
CslMRMCExport::CslMRMCExport(Chain& chain, const kelvor::options::LINSolverGen& solver,
                             kelvor::dd_alg::ReachAlgo<NetDD>& algorithm, std::ostream& messages,
                             std::ostream& formulas, std::ostream& labels, std::ostream& rewards,
                             std::ostream& descriptions)
    : chain_(chain),
      initial_(chain.initialStates),
      reachable_(chain.getReachableStates()),
      solver_(solver),
      algorithm_(algorithm),
      binding_(algorithm.getNetDD().getNet(), algorithm.getNetDD().getPlOrder(), algorithm.getNetDD().getTrOrder(),
               algorithm.getNetDD().getBuilder()),
      maxVals_(vesk::idd::getMaxVals(reachable_)),
      messages_(messages),
      formulas_(formulas),
      labels_(labels),
      rewards_(rewards),
      descriptions_(descriptions) {}

// Flushes what has been written so far before raising the error. Callers rely on ERROR not
// returning: structureOf would otherwise dereference the end iterator, and several switch cases
// would run on into the next one. The message goes through "%s" so that a percent sign in a
// structure name is not read as a format.
void CslMRMCExport::refuse(const std::string& message) const {
  for (std::ostream* os : {&formulas_, &labels_, &rewards_, &descriptions_, &messages_}) os->flush();
  ERROR("%s", message.c_str());
}

void CslMRMCExport::exportFormulas(const FormulaList& list) {
  formulas_ << "set print off\n";
  const std::string method = solver_.getDesc();
  if (method == "Jacobi-Solver")
    formulas_ << "set method_steady gauss_jacobi\nset method_path gauss_jacobi\n";
  else if (method == "Gauss-Seidel-Solver")
    formulas_ << "set method_steady gauss_seidel\nset method_path gauss_seidel\n";
  else
    refuse("MRMC only supports jacobi and gauss-seidel!\n");
  formulas_ << "set method_bscc non_recursive\n";

  // Label 0 is kept for the initial states. They go in first, so while stateLabels_ holds nothing
  // else its first key is the smallest initial state, which the result lines below need.
  addLabel(initial_, 0);
  // The first initial marking in index order.
  const uint64_t i0 = stateLabels_.empty() ? 1 : stateLabels_.begin()->first;
  for (const Formula& f : list) {
    messages_ << "exporting to MRMC: " << *f.getRep() << "\n";
    const Formula n = normalize(f);
    messages_ << "normalized: " << *n.getRep() << "\n";
    exportFormula(n);
    // Asks for the value in that single state, also when the chain has several initial states.
    formulas_ << "\n"
              << "$RESULT[" << i0 << "]\n";
    VESK_POLL_INTERRUPT();
  }
  // Has to follow the loop, since labelMap_ gets its entries while the formulas are walked.
  writeLabels();
  formulas_ << "quit\n";
  for (std::ostream* os : {&formulas_, &labels_, &rewards_, &descriptions_}) os->flush();
}

// Writes the declaration of all label names, then one line per labelled state; a state without
// labels gets no line. The names on a line stand in the order they were added. With deadlock
// numbered 3, the state of index 4 that is initial, satisfies label 2 and is dead gives "5 init l2
// deadlock".
void CslMRMCExport::writeLabels() {
  labels_ << "#DECLARATION\n"
          << "init";
  for (const auto& [label, states] : labelMap_) {
    labels_ << " l" << label;
    addLabel(states, label);
  }
  labels_ << " deadlock"
          << "\n#END\n";
  // Taken after all formula labels, so it cannot clash with one. The number only marks the entry
  // in stateLabels_; the file shows the word, which is also what stateStep writes for DEADLOCK.
  const unsigned deadlock = ++labelCounter_;
  addLabel(algorithm_.getNetDD().getReachableDeadStates(), deadlock);
  for (const auto& [state, labels] : stateLabels_) {
    labels_ << state;
    for (unsigned label : labels) {
      if (label == 0)
        labels_ << " init";
      else if (label == deadlock)
        labels_ << " deadlock";
      else
        labels_ << " l" << label;
    }
    labels_ << "\n";
  }
}

// The index counts from 0 and the label file from 1, so index 0 becomes state 1. States must be
// reachable ones, because only these have an index.
void CslMRMCExport::addLabel(const Idd& states, unsigned label) {
  forEachState(chain_, states, [&](unsigned long i) { stateLabels_[i + 1].push_back(label); });
}

void CslMRMCExport::exportFormula(const Formula& f) {
  // Each equivalence over another doubles what is written; Ctrl-C ends it.
  vesk::formula::temporal::Poll poll;
  // Frames live on the heap, so a deeply nested formula does not use up the call stack. The int
  // result carries nothing; the steps work by writing to the streams.
  vesk::formula::recurseOnHeap<int>(Frame{f, Kind::State}, [this, &poll](Frame& fr, const int*) {
    poll();
    switch (fr.kind) {
      case Kind::State: return stateStep(fr);
      case Kind::Path: return pathStep(fr);
      case Kind::RewardPath: return rewardPathStep(fr);
    }
    return Step::done(0);
  });
}

// Runs again on the same frame after each operand, with fr.stage telling how far the node has got.
// For a conjunction of two atoms, stage 0 writes the opening parenthesis and calls the left
// operand, stage 1 writes "&&" and calls the right one, stage 2 closes, giving " ( l1 && l2 ) ".
// Text must be written before the call that hands over to an operand, or it lands behind that
// operand.
CslMRMCExport::Step CslMRMCExport::stateStep(Frame& fr) {
  const Formula& f = fr.f;
  const int stage = fr.stage++;
  const auto sub = [](const Formula& g, Kind kind) { return Step::call(Frame{g, kind}); };
  switch (f.getToken()) {
    case Formula::ATOM: evalAtomic(f.getAtomic()); break;
    // The label number is drawn before the set is computed, and the set is stored for writeLabels
    // even when no state satisfies the comparison, so the name in the script is declared in any
    // case.
    case Formula::COMPARISON: {
      const unsigned k = ++labelCounter_;
      const Formula cmp = down(f);
      const Idd states = exportAtomic(cmp);
      descriptions_ << "label " << k << " : " << *cmp.getRep() << "\n";
      formulas_ << "l" << k;
      labelMap_[k] = states;
      break;
    }
    // The label file declares deadlock for the dead states.
    case Formula::DEADLOCK: formulas_ << "deadlock"; break;
    case Formula::NEG:
      if (stage == 0) {
        formulas_ << " ! "
                  << " ( ";
        return sub(down(f), Kind::State);
      }
      formulas_ << " ) ";
      break;
    // The written-out form becomes the only child, with each operand in it twice. Atoms below are
    // visited anew each time and get a fresh label at each visit.
    case Formula::EQV:
      // MRMC has no equivalence; the normal form keeps one over another.
      if (stage == 0) return sub(bothOrNeither(down(f), right(f)), Kind::State);
      break;
    case Formula::AND:
    case Formula::OR:
      if (stage == 0) {
        formulas_ << " ( ";
        return sub(down(f), Kind::State);
      }
      if (stage == 1) {
        formulas_ << (f.getToken() == Formula::AND ? " && " : " || ");
        return sub(right(f), Kind::State);
      }
      formulas_ << " ) ";
      break;
    // The query has no threshold of its own, so ">0" is written in its place. P takes a path
    // formula as operand, S a state formula, hence the two kinds.
    case Formula::PROB_QUERY:
    case Formula::STEADY_QUERY: {
      const bool prob = f.getToken() == Formula::PROB_QUERY;
      if (stage == 0) {
        messages_ << (prob ? "a) P=? is mapped to P{>0}\n" : "S=? is mapped to S{>0}\n");
        formulas_ << (prob ? "P{>0}[ " : "S{>0}[ ");
        return sub(down(f), prob ? Kind::Path : Kind::State);
      }
      formulas_ << " ]";
      break;
    }
    // The query holds its path formula as left operand; the bound holds the threshold there and
    // the path on the right. The reward structure is named at this operator, not at the path, so
    // the frame must carry structure and name down to rewardPathStep.
    case Formula::PROB_REWARD_BOUND:
    case Formula::PROB_REWARD_QUERY:
      if (stage == 0) {
        const bool query = f.getToken() == Formula::PROB_REWARD_QUERY;
        Frame path{query ? down(f) : right(f), Kind::RewardPath};
        if (query) {
          messages_ << "b) P=? is mapped to P{>0}\n";
          path.structure = &structureOf(f);
          formulas_ << "P{>0}[";
        } else {
          requireThreshold(down(f));
          path.structure = &structureOf(f);
          formulas_ << "P{";
          exportProbBound(down(f));
          formulas_ << "}[ ";
        }
        path.name = labelOf(f).getName();
        return Step::call(std::move(path));
      }
      formulas_ << " ]";
      break;
    // requireThreshold comes first because exportProbBound evaluates the function without a null
    // test or substitution.
    case Formula::STEADY_BOUND:
    case Formula::PROB_BOUND:
      if (stage == 0) {
        requireThreshold(down(f));
        formulas_ << (f.getToken() == Formula::STEADY_BOUND ? "S{" : "P{");
        exportProbBound(down(f));
        formulas_ << "}[ ";
        return sub(right(f), f.getToken() == Formula::STEADY_BOUND ? Kind::State : Kind::Path);
      }
      formulas_ << " ]";
      break;
    case Formula::REWARD_BOUND: refuse("R not supported by MRMC");
    case Formula::REWARD_QUERY: refuse("R=? not supported by MRMC");
    case Formula::FILTER: refuse("filters are not supported?!");
    // Implications do not arrive here, as normalize has turned a => b into ~a | b and a <= b into
    // a | ~b.
    default: break;
  }
  return Step::done(0);
}

CslMRMCExport::Step CslMRMCExport::pathStep(Frame& fr) {
  const Formula& f = fr.f;
  const int stage = fr.stage++;
  const auto sub = [](const Formula& g) { return Step::call(Frame{g, Kind::State}); };
  if (stage == 0) {
    const Label& l = labelOf(f);
    // Evaluated once and kept in the frame, because an until needs the values only at stage 1,
    // after its left operand. Untimed operators have no use for them and print no interval.
    fr.t1 = boundValue(l.getLowerTimeBound(), kLowerBoundPlace);
    fr.t2 = boundValue(l.getUpperTimeBound(), kUpperBoundPlace);
  }
  switch (f.getToken()) {
    case Formula::UNTIL_T:
    case Formula::UNTIL:
      if (stage == 0) return sub(down(f));
      if (stage == 1) {
        if (f.getToken() == Formula::UNTIL)
          formulas_ << " U ";
        else
          formulas_ << " U[" << fr.t1 << "," << fr.t2 << " ] ";
        return sub(right(f));
      }
      break;
    case Formula::FINALLY_T:
    case Formula::FINALLY:
    case Formula::NEXT_T:
    case Formula::NEXT:
      if (stage == 0) {
        switch (f.getToken()) {
          // MRMC gets "finally" as an until with true on the left: bounds 0 and 5 give "tt U[0,5 ]
          // " before the operand.
          case Formula::FINALLY_T: formulas_ << "tt U[" << fr.t1 << "," << fr.t2 << " ] "; break;
          case Formula::FINALLY: formulas_ << "tt U "; break;
          case Formula::NEXT_T: formulas_ << "X[" << fr.t1 << "," << fr.t2 << "] "; break;
          default: formulas_ << "X "; break;
        }
        return sub(down(f));
      }
      break;
    case Formula::GLOBALLY_T:
    case Formula::GLOBALLY: refuse(kGlobally);
    default: break;
  }
  return Step::done(0);
}

// Works like pathStep but with a reward interval behind the time interval, and it writes the
// reward file before the operand is visited. The structure pointer in the frame must be set, as it
// is read at stage 0.
CslMRMCExport::Step CslMRMCExport::rewardPathStep(Frame& fr) {
  const Formula& f = fr.f;
  const int stage = fr.stage++;
  const auto sub = [](const Formula& g) { return Step::call(Frame{g, Kind::State}); };
  if (stage == 0) {
    if (!fr.structure->second.empty()) {
      MESSAGE("\t------------------------------------------------------\n");
      MESSAGE("\t|The given reward structure contains impulse rewards!|\n");
      MESSAGE("\t|These will be ignored by the CSRL model checker!!   |\n");
      MESSAGE("\t------------------------------------------------------\n");
    }
    const Label& l = labelOf(f);
    fr.t1 = boundValue(l.getLowerTimeBound(), kLowerBoundPlace);
    fr.t2 = boundValue(l.getUpperTimeBound(), kUpperBoundPlace);
    fr.r1 = boundValue(l.getLowerRewardBound(), kLowerBoundPlace);
    fr.r2 = boundValue(l.getUpperRewardBound(), kUpperBoundPlace);
    exportRewards(*fr.structure, fr.name);
  }
  // Rebuilt from the frame at each entry, so that an until still has it at stage 1. Time 0 to 10
  // and reward 0 to 5 give "[0,10 ][0,5 ] ".
  std::ostringstream bounds;
  bounds << "[" << fr.t1 << "," << fr.t2 << " ][" << fr.r1 << "," << fr.r2 << " ] ";
  switch (f.getToken()) {
    case Formula::FINALLY_TR:
      if (stage == 0) {
        formulas_ << " tt U" << bounds.str();
        return sub(down(f));
      }
      break;
    case Formula::GLOBALLY_TR: refuse("G[t1,t2][r1,r2] not supported");
    case Formula::NEXT_TR:
      if (stage == 0) {
        // The reader marks a next without reward interval by the upper
        // bound -1: no reward bound then.
        if (fr.r2 < 0)
          formulas_ << " X[" << fr.t1 << "," << fr.t2 << " ] ";
        else
          formulas_ << " X" << bounds.str();
        return sub(down(f));
      }
      break;
    case Formula::UNTIL_TR:
      if (stage == 0) return sub(down(f));
      if (stage == 1) {
        formulas_ << " U" << bounds.str();
        return sub(right(f));
      }
      break;
    default: break;
  }
  return Step::done(0);
}

// The first structure used is written and its name remembered. Later formulas over the same name
// add nothing, and another name is refused, since the single reward file cannot hold both.
void CslMRMCExport::exportRewards(const Structure& structure, const std::string& name) {
  if (rewardsWritten_) {
    if (name == rewardStructure_) return;
    refuse("MRMC reads one reward structure per export: the formulas use \"" + rewardStructure_ + "\" and \"" + name +
           "\"\n");
  }
  const unsigned long n = chain_.getStateIndex().getStateNr();
  kelvor::ctmc::ProbVector ones(n, true);
  kelvor::ctmc::ProbVector v(n, true);
  ones = 1.0;
  v = 0.0;
  // Only the first part of the structure is passed; the second, the impulse rewards, is left out,
  // as the warning in rewardPathStep says. Below, each state gets a line, even with value 0.
  kelvor::ctmc::computeRewards(chain_, structure.first, ones, v, 1);
  for (unsigned long i = 0; i < n; ++i) rewards_ << i + 1 << " " << v[i] << "\n";
  rewardStructure_ = name;
  rewardsWritten_ = true;
}

// The threshold sits in the slot of the lower time bound, the first function of the comparison
// leaf. GE with 0.5 writes ">=0.5", which the caller wraps as "P{>=0.5}[ ". EQ and NEQ are
// refused.
void CslMRMCExport::exportProbBound(const Formula& bound) {
  const double x = labelOf(bound).computeLowerTimeBound();
  switch (bound.getToken()) {
    case Formula::LT: formulas_ << "<" << x; break;
    case Formula::LE: formulas_ << "<=" << x; break;
    case Formula::GT: formulas_ << ">" << x; break;
    case Formula::GE: formulas_ << ">=" << x; break;
    default: refuse("allow operators on probabilities are {<,<=,>,>=}");
  }
}

// The substitution changes the function object itself, so the later evaluation through the same
// label sees its outcome.
void CslMRMCExport::requireThreshold(const Formula& bound) const {
  vesk::functions::Function* threshold = labelOf(bound).getLowerTimeBound();
  if (threshold == nullptr) refuse("no function defining the probability threshold");
  threshold->substituteFunctions(algorithm_.getNetDD().getBuilder().registry());
}

// Returns a reference into the chain's map, to which a frame keeps a pointer; the entry must stay
// in place while the formula is walked.
const CslMRMCExport::Structure& CslMRMCExport::structureOf(const Formula& f) const {
  const std::string& name = labelOf(f).getName();
  const auto it = chain_.rewardStructures.find(name);
  if (it == chain_.rewardStructures.end()) refuse("unkown reward structur: " + name + " \n");
  return it->second;
}

// Gives the constant value of a time or reward bound. A missing bound counts as 0, an upper one
// too, so callers must decide by the token whether to print it.
double CslMRMCExport::boundValue(vesk::functions::Function* f, const char* placeMessage) const {
  if (f == nullptr) return 0;
  f->substituteFunctions(algorithm_.getNetDD().getBuilder().registry());
  // considersPlaces also holds for functions without variables.
  std::set<std::string> names;
  // Collected after the substitution, so that a place named only in a substituted function body is
  // found as well.
  f->getVariables(names);
  for (const std::string& name : names)
    if (algorithm_.getNetDD().getNet().findPlaceByName(name) != nullptr) refuse(placeMessage);
  std::unique_ptr<vesk::functions::FunctionArgument> argument(f->createFunctionArgument());
  return f->compute(argument.get(), 0);
}

Idd CslMRMCExport::evalAtomic(const vesk::il::ILFormula& a) {
  const unsigned k = ++labelCounter_;
  // Cut down to the reachable states, since forEachState can only number states that lie in the
  // index.
  const Idd states = vesk::idd::intsec(vesk::il::makeDD(a), reachable_);
  descriptions_ << "l" << k << " : " << *a.getRep() << "\n";
  formulas_ << "l" << k;
  labelMap_[k] = states;
  return states;
}

// Computes the reachable states in which a comparison of two functions holds. The functions sit in
// the two time bound slots; if one is missing or the token is no comparison, the result is a
// default Idd.
Idd CslMRMCExport::exportAtomic(const Formula& comparison) {
  const Label& l = labelOf(comparison);
  vesk::functions::Function* f = l.getLowerTimeBound();
  vesk::functions::Function* g = l.getUpperTimeBound();
  const int token = comparison.getToken();
  if (f == nullptr || g == nullptr || token < Formula::LT || token > Formula::NEQ) return Idd();
  const vesk::functions::FunctionRegistry& registry = algorithm_.getNetDD().getBuilder().registry();
  for (vesk::functions::Function* h : {f, g}) {
    h->substituteFunctions(registry);
    binding_.processRegularExpressions(*h);
    binding_.setPlaceIds(*h);
  }
  // Read after the loop above, so the names are those of the functions as they will be evaluated.
  std::set<std::string> names;
  f->getVariables(names);
  g->getVariables(names);
  // The box is built from the largest values found in the reachable states, which keeps the
  // comparison finite.
  const Idd box = kelvor::ctl::CtlDDOps<Idd>::boundingBox(names, maxVals_, algorithm_.getNetDD().getNet());
  // Carries the token over by its distance from LT, so GE (36) becomes the third operator after
  // CmpOp::LT. Both enumerations must list the six comparisons in the same order.
  const auto op = static_cast<kelvor::ctl::CmpOp>(token - Formula::LT + static_cast<int>(kelvor::ctl::CmpOp::LT));
  const Idd s = kelvor::ctl::compareFunctions(box, op, f, g);
  // The box may contain combinations of place values that never occur together, so the result is
  // cut with the reachable states.
  return vesk::idd::intsec(s, reachable_);
}

}  // namespace kelvor::csl
