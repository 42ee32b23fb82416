/*
 * Turns a guard's expression tree into the diagram of the bindings that satisfy it. The generator
 * makes a start value for a node, put merges the operands' results into it one by one, and finish
 * closes calls. Values travel upwards in two forms: operands of comparisons as text, conditions as
 * diagrams; compare_ is where text becomes a diagram. It parses both texts again and decides them
 * either by a linear difference or by evaluating both sides. The environment's variablePositions
 * must be assigned before a guard with comparisons is walked.
 */
#include "common/unfolding/IddConstraint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>

#include "common/dd/StoreFrame.h"
#include "common/exc/Interrupt.h"
#include "common/exc/LogIt.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/eval/ColExprEvaluator.h"
#include "common/functions/eval/Comparison.h"
#include "common/functions/eval/Evaluator.h"
#include "common/functions/eval/LinearComparison.h"
#include "common/functions/eval/LinearForm.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Abstract.h"
#include "common/idd/AbstractLinear.h"
#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"
#include "common/idd/Unio.h"
#include "common/unfolding/VariableDomain.h"

namespace vesk::unfolding {

namespace {

using colexpr::Symbol;
using idd::Idd;
using S = Symbol;
using Value = functions::ColorValue;

// The positions the messages of the engine give.
constexpr exc::Exc::FileLine kIllegal{"idd_representation", 305};
constexpr exc::Exc::FileLine kRetry{"idd_representation", 323};

// Null means that the kind is no arithmetic operator; putOnce_ uses this as its test before it
// goes on to the connectives.
const char* arithmetic(Symbol::TType kind) {
  switch (kind) {
    case S::PLUS: return "+";
    case S::MINUS: return "-";
    case S::TIMES: return "*";
    case S::DIVIDE: return "/";
    case S::MODULO: return "%";
    case S::POWER: return "^";
    default: return nullptr;
  }
}

// Built-ins written as calls of the function language with all their
// arguments.
bool isCall(Symbol::TType kind) { return kind == S::FUNCTION_CALL || kind == S::SUBSTR || kind == S::CONCAT; }

// Takes over the raw pointer the parser returns, so that both operands are freed even when a later
// step of compare_ throws.
std::unique_ptr<functions::Function> parseOperand(functions::FunctionParser& parser, const std::string& text) {
  return std::unique_ptr<functions::Function>(functions::parseFunctionString(parser, text));
}

// Both magnitude and ColExprEvaluator work on the simulator form. The result refers to f itself,
// so f must outlive it.
const functions::SimulatorFunction& simulatorFunction(const functions::Function& f) {
  const auto* s = dynamic_cast<const functions::SimulatorFunction*>(&f);
  if (s == nullptr) throw exc::Exc(VESK_HERE, "no expression tree for the guard operand " + f.toString() + "\n");
  return *s;
}

// The largest magnitude any node of a sum or product of integer variables
// (none above `largest`) and constants can take; above 2^31 as soon as it
// may leave the integers the colour evaluation computes in.
int64_t magnitude(const functions::RFDAGS& node, int64_t largest) {
  namespace S = functions::Symbol;
  constexpr int64_t kOut = int64_t(1) << 32;
  switch (node.type) {
    case S::VALUE:
      // The range test comes before the cast, because converting a double that does not fit into
      // int64_t is undefined. A NaN fails the test as well and yields kOut.
      return std::fabs(node.value) < static_cast<double>(kOut) ? static_cast<int64_t>(std::fabs(node.value)) : kOut;
    case S::IDENT:
    case S::VARREF: return largest;
    case S::ADD:
    case S::SUM:
    case S::MINUS:
    case S::UMINUS: {
      // Signs are dropped, so a difference is bounded like a sum: with largest 10, x - 3 gives 10
      // + 3 = 13.
      int64_t m = 0;
      for (const auto& child : node.children) m = std::min(kOut, m + magnitude(child, largest));
      return m;
    }
    case S::MUL:
    case S::PROD: {
      int64_t m = 1;
      for (const auto& child : node.children) m = std::min(kOut, m * magnitude(child, largest));
      return m;
    }
    // A node type without a rule counts as out of range. At the root of an operand this makes
    // exactDifference give up, and compare_ falls back on the evaluators.
    default: return kOut;
  }
}

// f1 - f2 when the comparison of the two can be decided on it alone, as
// the colour evaluation would decide it: both are sums of integer
// variables with constant factors, and no value along the way leaves the
// 32-bit integers.
std::optional<functions::LinearForm> exactDifference(const functions::Function& f1, const functions::Function& f2,
                                                     const std::set<std::string>& names,
                                                     const colexpr::environment& env) {
  int64_t largest = 0;
  for (const std::string& name : names) {
    // One variable that is not an integer variable is enough to rule out the linear form for the
    // whole comparison.
    if (!env.isIntVariable(name)) return std::nullopt;
    const ds::IntSet& set = env.getIntVarColorset(name);
    if (set.size() == 0) return std::nullopt;
    // One bound serves all variables: with colours up to 5 for x and up to 9 for y, each counts as
    // 9.
    largest = std::max<int64_t>(largest, set.max());
  }
  constexpr int64_t kInt = 2147483647;
  // Each operand is bounded by itself. With largest 9, x * 3 + 2 gives 9 * 3 + 2 = 29, well within
  // kInt.
  for (const functions::Function* f : {&f1, &f2})
    if (magnitude(simulatorFunction(*f).getRoot(), largest) > kInt) return std::nullopt;
  return functions::linearDifference(f1, f2);
}

// A kind that is not listed is read as greater-than; putOnce_ lets only kinds that pass
// isComparison get as far as this.
functions::LinearCmp linearCmp(Symbol::TType kind) {
  switch (kind) {
    case S::EQUAL: return functions::LinearCmp::EQ;
    case S::NOT_EQUAL: return functions::LinearCmp::NE;
    case S::LESS_EQUAL: return functions::LinearCmp::LE;
    case S::GREATER_EQUAL: return functions::LinearCmp::GE;
    case S::LESS: return functions::LinearCmp::LT;
    default: return functions::LinearCmp::GT;
  }
}

}  // namespace

void idd_constraint::put(const idd_constraint& child) {
  // A table that collection cannot free fails again on the second run and
  // passes on, instead of being retried until an interruption.
  try {
    vesk::dd::withRetry([&] { putOnce_(child); },
                        [] {
                          Idd::gc();
                          exc::pollInterrupt(kRetry);
                        });
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    throw;
  }
}

void idd_constraint::putOnce_(const idd_constraint& child) {
  // The first operand is only taken over, or already finished if the operator is unary like NOT or
  // PRED; hasLeft then sends the next operand to the combining part below.
  if (!hasLeft) {
    switch (kind) {
      case S::PRED:
      case S::SUCC:
      case S::LENGTH:
        text += std::string(Symbol::name(kind)) + "(" + child.text + ")";
        diagram = child.diagram;
        break;
      case S::SUBSTR:
      case S::CONCAT:
        text += std::string(Symbol::name(kind)) + "(" + child.text;
        diagram = child.diagram;
        break;
      case S::FUNCTION_CALL:
        // The bracket stays open for further operands. A call of f with x and 1 starts as the bare
        // name from pre_order, grows to f(x and then f(x,1 and gets its closing bracket in finish.
        text += "(" + child.text;
        diagram = child.diagram;
        break;
      // The complement is taken in the universal set, so it also contains values outside the
      // colour sets. The guard representation removes them, as it starts from the variables'
      // domains and only cuts down from there.
      case S::NOT: diagram = idd::diff(Idd(Idd::ALL), child.diagram); break;
      default:
        text = child.text;
        diagram = child.diagram;
        break;
    }
    hasLeft = true;
    return;
  }
  if (isCall(kind)) {
    text += "," + child.text;
  } else if (const char* op = arithmetic(kind)) {
    // The brackets keep the grouping of the tree when compare_ parses the text again: the product
    // of 1+2 and 3 becomes ((1+2)*3), which is 9, where 1+2*3 would give 7.
    text = "(" + text + op + child.text + ")";
  } else if (kind == S::AND) {
    diagram = idd::intsec(diagram, child.diagram);
  } else if (kind == S::OR) {
    diagram = idd::unio(diagram, child.diagram);
  } else if (kind == S::IMPLIES) {
    // Everything outside the left set, together with the right set. With left {1,2} and right
    // {2,3} only the value 1 drops out.
    diagram = idd::unio(idd::diff(Idd(Idd::ALL), diagram), child.diagram);
  } else if (kind == S::IMPLIED_BY) {
    diagram = idd::unio(diagram, idd::diff(Idd(Idd::ALL), child.diagram));
  } else if (kind == S::EQUIVALENT) {
    // Bindings in both sets or in neither. With left {1,2} and right {2,3}, the values 1 and 3
    // drop out and 2 stays.
    diagram =
        idd::unio(idd::intsec(diagram, child.diagram), idd::diff(Idd(Idd::ALL), idd::unio(diagram, child.diagram)));
  } else if (Symbol::isComparison(kind)) {
    diagram = compare_(child);
  } else {
    throw exc::Exc(kIllegal, std::string("illegal operator in guard_result::put <") + Symbol::name(kind) + ">\n");
  }
}

void idd_constraint::finish(const idd_constraint& /*post*/) {
  if (!isCall(kind)) return;
  // Without operands putOnce_ never opened a bracket, so both are added here: a call of f without
  // arguments becomes f().
  text += hasLeft ? ")" : "()";
}

Idd idd_constraint::compare_(const idd_constraint& right) const {
  if (aux::loglevel() > 2) {
    aux::logIt(aux::logDEBUG, true) << "left: " << text;
    aux::logIt(aux::logDEBUG, true) << "op: " << Symbol::name(kind);
    aux::logIt(aux::logDEBUG, true) << "right: " << right.text;
  }
  functions::FunctionRegistry registry;
  functions::SIMFunctionBuilder builder(registry);
  functions::BisonFunctionParser parser(builder);
  const std::unique_ptr<functions::Function> f1 = parseOperand(parser, text);
  const std::unique_ptr<functions::Function> f2 = parseOperand(parser, right.text);
  // Functions are substituted before the variables are collected, so names holds the variables of
  // the expressions that are really compared.
  f1->substituteFunctions(env->registry);
  f2->substituteFunctions(env->registry);
  // One set for both operands: a variable that occurs on both sides, as in x < x + 1, is limited
  // and abstracted once.
  std::set<std::string> names;
  f1->getVariables(names);
  f2->getVariables(names);
  f1->setVariableIds(env->variablePositions, functions::convertOptions{});
  f2->setVariableIds(env->variablePositions, functions::convertOptions{});

  functions::ColExprEvaluator e1(&simulatorFunction(*f1));
  functions::ColExprEvaluator e2(&simulatorFunction(*f2));
  e1.init(*env);
  e2.init(*env);
  const std::unique_ptr<functions::FunctionArgument> a1(f1->createFunctionArgument());
  const std::unique_ptr<functions::FunctionArgument> a2(f2->createFunctionArgument());

  // Only the comparison's variables are limited: the abstraction expands
  // just their levels.
  Idd domain(Idd::ALL);
  for (const std::string& name : names) {
    // at() throws std::out_of_range for a name that has no level, for example one that is no
    // binding variable.
    domain = idd::intsec(domain, variableDomain(*env, name, env->variablePositions.at(name)));
  }
  // Sums such as d2 = d1 + s are decided on partial sums along the paths,
  // not on every combination of the values.
  if (const auto d = exactDifference(*f1, *f2, names, *env)) return Idd::abstractLinear(domain, linearCmp(kind), *d);
  // The evaluator's out-of-range error (a predecessor without a colour set)
  // knows no operand: name the comparison, the unfolder adds the transition.
  try {
    switch (kind) {
      case S::EQUAL: return Idd::abstract<functions::EQ<Value>>(domain, e1, *a1, e2, *a2, names);
      case S::NOT_EQUAL: return Idd::abstract<functions::NE<Value>>(domain, e1, *a1, e2, *a2, names);
      case S::LESS_EQUAL: return Idd::abstract<functions::LE<Value>>(domain, e1, *a1, e2, *a2, names);
      case S::GREATER_EQUAL: return Idd::abstract<functions::GE<Value>>(domain, e1, *a1, e2, *a2, names);
      case S::LESS: return Idd::abstract<functions::L<Value>>(domain, e1, *a1, e2, *a2, names);
      default: return Idd::abstract<functions::G<Value>>(domain, e1, *a1, e2, *a2, names);
    }
  } catch (const std::out_of_range& e) {
    // The type stays std::out_of_range and the cause stays at the end of the message; put writes
    // the text to the error stream on its way out.
    throw std::out_of_range("in the comparison of <" + text + "> with <" + right.text + ">: " + e.what());
  }
}

// Leaves receive their complete text here, since no operand will follow. Operators start with
// empty text, which putOnce_ fills.
idd_constraint col_expr_idd_constraint_generator::pre_order(const colexpr::colexpr_node& node) {
  idd_constraint c(node.kind, &env_);
  switch (node.kind) {
    case S::DOUBLE:
      throw exc::Exc(VESK_HERE, "double value " + node.toString() + " in a guard: colours are integers or strings\n");
    case S::TRUE:
      // Text and diagram are both set, because the literal may stand as an operand of a comparison
      // or as a condition by itself.
      c.text = node.toString();
      c.diagram = Idd(Idd::ALL);
      break;
    case S::INTEGER:
    case S::STRING:
    case S::FALSE: c.text = node.toString(); break;
    case S::IDENT:
      if (const functions::FunctionRegistryEntry* named = env_.registry.lookUpFunction(node.text)) {
        // A registered name is replaced by its value: if n is defined as 5, the text is 5, and
        // compare_ does not find n among the variables to bind.
        c.text = std::to_string(functions::Evaluator<int>(named->function())());
      } else {
        c.text = node.toString();
      }
      break;
    // Just the name; the brackets come from putOnce_ with the first operand, or from finish if
    // there is none.
    case S::FUNCTION_CALL: c.text = node.text; break;
    default: break;
  }
  return c;
}

// finish does not read its argument, so kind and environment are enough.
idd_constraint col_expr_idd_constraint_generator::post_order(const colexpr::colexpr_node& node) {
  return idd_constraint(node.kind, &env_);
}

idd_constraint col_expr_idd_constraint_generator::in_order(const colexpr::colexpr_node& node) {
  return idd_constraint(node.kind, &env_);
}

}  // namespace vesk::unfolding
