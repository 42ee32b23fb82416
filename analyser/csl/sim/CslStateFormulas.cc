/*
 * Decides state formulas on one marking, works out how long the runs of a formula must last, and
 * prepares the functions in its bounds. setPlaceIds rewrites those functions in place, so it has
 * to be done before workers evaluate; the evaluators afterwards only read. evalStateFormula
 * descends through the connectives until it meets an atom, a comparison or the dead flag. Numeric
 * bounds pass through boundValue, which falls back on the initial marking built by the
 * constructor. writeShared keeps each message whole when several workers use one stream.
 */
#include "analyser/csl/sim/CslStateFormulas.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "analyser/net/ptnet/PTNet.h"
#include "common/formula/ILFormula.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/eval/Comparison.h"

namespace kelvor::csl {

// The static is created on the first call, which the language makes thread-safe, and each caller
// gets the same mutex. It is not recursive: code that already holds it must not call writeShared.
std::mutex& sharedOutMutex() {
  static std::mutex m;
  return m;
}

void writeShared(std::ostream& out, const std::string& text) {
  const std::lock_guard<std::mutex> lock(sharedOutMutex());
  out << text;
  out.flush();
}

template <class Model, class Atom>
CslStateFormulas<Model, Atom>::CslStateFormulas(Model& model, std::ostream& out)
    : model_(model), out_(out), atoms_(&model, true), initial_(model.createFunctionArgumentForSimulation()) {
  const auto& order = model.getPlOrder();
  // The position in the place order serves as the variable id. A null place still adds a 0, so the
  // ids behind it do not shift.
  for (uint32_t i = 0; i < order.size(); ++i) initial_->add(order[i] != nullptr ? order[i]->getTokens() : 0, i);
  initial_->init();
}

template <class Model, class Atom>
bool CslStateFormulas<Model, Atom>::evalStateFormula(const Rep* f, const Marking& marking, bool dead) const {
  const Rep* left = f->getDown();
  const Rep* right = f->getRight();
  switch (token(f)) {
    case Formula::ATOM: return evalAtomic(*label(f).getAtom(), marking);
    // This node only wraps the comparison; the operator is the token of its down child.
    case Formula::COMPARISON: return abstractAtomic(left, marking);
    case Formula::NEG: return !evalStateFormula(left, marking, dead);
    case Formula::AND: return evalStateFormula(left, marking, dead) && evalStateFormula(right, marking, dead);
    case Formula::OR: return evalStateFormula(left, marking, dead) || evalStateFormula(right, marking, dead);
    case Formula::IMP: return !evalStateFormula(left, marking, dead) || evalStateFormula(right, marking, dead);
    case Formula::RIMP: return evalStateFormula(left, marking, dead) || !evalStateFormula(right, marking, dead);
    // Both sides have to be evaluated here, while the connectives above stop as soon as one side
    // decides.
    case Formula::EQV: {
      const bool a = evalStateFormula(left, marking, dead);
      return a == evalStateFormula(right, marking, dead);
    }
    case Formula::DEADLOCK: return dead;
    default:
      writeShared(out_, "token = " + std::to_string(static_cast<int>(token(f))) + "\n");
      return false;
  }
}

template <class Model, class Atom>
bool CslStateFormulas<Model, Atom>::evalAtomic(const Atom& atom, const Marking& marking) const {
  return atoms_.evalAtomic(atom, marking);
}

template <class Model, class Atom>
bool CslStateFormulas<Model, Atom>::abstractAtomic(const Rep* comparison, const Marking& marking) const {
  const Label& l = label(comparison);
  // The label's two time-bound slots carry the operands, lower for the left side and upper for the
  // right. With 3 and 5, LT and NEQ hold and GE does not.
  const double a = boundValue(l.getLowerTimeBound(), &marking);
  const double b = boundValue(l.getUpperTimeBound(), &marking);
  using namespace vesk::functions;
  switch (l.getToken()) {
    case Formula::LT: return L<double>::op(a, b);
    case Formula::LE: return LE<double>::op(a, b);
    case Formula::GT: return G<double>::op(a, b);
    case Formula::GE: return GE<double>::op(a, b);
    case Formula::EQ: return EQ<double>::op(a, b);
    case Formula::NEQ: return NE<double>::op(a, b);
    default: return false;
  }
}

template <class Model, class Atom>
double CslStateFormulas<Model, Atom>::boundValue(const Function* f, const Marking* marking) const {
  if (f == nullptr) return 0;
  return kelvor::rewards::RewardEvaluator<Model, Atom>::functionValue(*f, marking != nullptr ? *marking : *initial_);
}

// Iterative: formulas of long texts are deep.
template <class Model, class Atom>
double CslStateFormulas<Model, Atom>::checkEndTime(const Rep* f) const {
  // Stays -1 if no operator asks for time. A conjunction of two time-bounded formulas with upper
  // bounds 5 and 8 pushes both branches, and the maximum becomes 8.
  double end = -1;
  std::vector<const Rep*> pending{f};
  auto push = [&pending](const Rep* r) {
    if (r != nullptr) pending.push_back(r);
  };
  auto upper = [this, &end](const Rep* r) {
    if (label(r).hasUpperTimeBound()) end = std::max(end, boundValue(label(r).getUpperTimeBound(), nullptr));
  };
  while (!pending.empty()) {
    const Rep* r = pending.back();
    pending.pop_back();
    switch (token(r)) {
      case Formula::NEG:
      case Formula::PROB_QUERY:
      case Formula::PROB_REWARD_QUERY:
      case Formula::REWARD_QUERY:
      case Formula::FILTER: push(r->getDown()); break;
      case Formula::AND:
      case Formula::OR:
      case Formula::IMP:
      case Formula::RIMP:
      case Formula::EQV:
        push(r->getDown());
        push(r->getRight());
        break;
      case Formula::UNTIL_T:
      case Formula::UNTIL_TR:
        upper(r);
        push(r->getDown());
        push(r->getRight());
        break;
      case Formula::FINALLY_T:
      case Formula::GLOBALLY_T:
      case Formula::NEXT_T:
      case Formula::FINALLY_TR:
      case Formula::GLOBALLY_TR:
      case Formula::NEXT_TR:
        upper(r);
        push(r->getDown());
        break;
      case Formula::NEXT:
      case Formula::UNTIL:
      case Formula::FINALLY:
      case Formula::GLOBALLY:
      case Formula::STEADY_QUERY:
      case Formula::STEADY_REWARD:
      // These set kNever at once, and their operands are not searched.
      case Formula::STEADY_BOUND: end = std::max(end, kNever); break;
      case Formula::PROB_REWARD_BOUND:
      case Formula::PROB_BOUND:
      // In the bounded forms the down child is the comparison with the threshold, so the part that
      // takes time hangs on the right.
      case Formula::REWARD_BOUND: push(r->getRight()); break;
      case Formula::CUMULATIVE:
      // Both keep their time point in the lower bound, the slot the simulative checker reads too.
      case Formula::INSTANTANEOUS: end = std::max(end, boundValue(label(r).getLowerTimeBound(), nullptr)); break;
      default: break;
    }
  }
  return end;
}

template <class Model, class Atom>
void CslStateFormulas<Model, Atom>::setPlaceIds(const Rep* f) const {
  const vesk::functions::FunctionRegistry& registry = model_.getBuilder().registry();
  const std::vector<std::string> names = model_.netFunctions.placeNames();
  const std::map<std::string, unsigned> ids = model_.netFunctions.placeIds();
  // The steps build on each other: patterns become place names, named functions are replaced, and
  // only then do the resulting names get their ids.
  auto bind = [&](Function* g) {
    if (g == nullptr) return;
    model_.netFunctions.processRegularExpressions(*g, names);
    g->substituteFunctions(registry);
    model_.netFunctions.bindPlaceIds(*g, ids);
  };
  std::vector<const Rep*> pending{f};
  while (!pending.empty()) {
    const Rep* r = pending.back();
    pending.pop_back();
    const Label& l = label(r);
    bind(l.getLowerTimeBound());
    bind(l.getUpperTimeBound());
    bind(l.getLowerRewardBound());
    bind(l.getUpperRewardBound());
    if (r->getRight() != nullptr) pending.push_back(r->getRight());
    if (r->getDown() != nullptr) pending.push_back(r->getDown());
  }
}

// The header declares this instantiation extern, so it must be emitted here. The member bodies are
// visible in this file alone; another pair of Model and Atom needs its own line here.
template class CslStateFormulas<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;

}  // namespace kelvor::csl
