// Evaluates a function's expression tree over colour values (bool, int,
// string) instead of numbers, for the comparisons inside guards. A variable
// of the function reads its position in the argument: the integer itself
// for a variable of an integer colour set, the index of the element for one
// of a string colour set, which the evaluator turns into the string.
//
// Integer arithmetic is exact 32-bit: a result outside the int range raises
// vesk::exc::Exc naming the operation instead of wrapping. Nothing converts
// between alternatives (except bool to int for PRED and SUCC): an operand of
// the wrong kind raises boost::bad_get.
//
// Trees of any depth are computed on a stack of the evaluation's own. The
// colour sets are the environment's: it must outlive the evaluator and keep
// them unchanged. compute_ only reads, so one evaluator serves any number
// of arguments (and threads, once init is done).
#pragma once

#include <boost/variant.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/ds/IntSet.h"
#include "common/ds/StringSet.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/eval/Comparison.h"
#include "common/functions/repr/SimulatorFunction.h"

namespace vesk::functions {

class ColExprEvaluator {
 public:
  using Value = ColorValue;
  using IntSets = std::map<unsigned, const vesk::ds::IntSet*>;
  using StringSets = std::map<unsigned, const vesk::ds::StringSet*>;

  // The function is not owned; init must follow before a variable is read.
  explicit ColExprEvaluator(const SimulatorFunction* function) : function(function) {}

  // Takes the colour set of every variable of the environment's
  // variablePositions (name to position in the argument). A name that is no
  // variable of an integer or string colour set raises vesk::exc::Exc
  // "unknown set type for variable '<name>'\n"; the entries before it stay.
  template <class Environment>
  void init(const Environment& environment);

  // The value of the whole function on the argument.
  Value operator()(const FunctionArgument& argument) const { return compute_(function->getRoot(), &argument); }

  // The value of one node of the tree on the argument.
  Value compute_(const RFDAGS& node, const FunctionArgument* a) const;

  // The operation of one code applied to a node, its operands computed by
  // compute_; for a node of that code each gives what compute_ gives.
  Value op_IDENT(const RFDAGS& node, const FunctionArgument* a) const;
  Value op_ABS(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::ABS, node, a); }
  Value op_ADD(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::ADD, node, a); }
  Value op_MUL(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::MUL, node, a); }
  Value op_DIV(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::DIV, node, a); }
  Value op_MOD(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::MOD, node, a); }
  Value op_POW(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::POW, node, a); }
  Value op_MINUS(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::MINUS, node, a); }
  Value op_UMinus(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::UMINUS, node, a); }
  Value op_MIN(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::MIN, node, a); }
  Value op_MAX(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::MAX, node, a); }
  Value op_PROD(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::PROD, node, a); }
  Value op_SUM(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::SUM, node, a); }
  Value op_SQRT(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::SQRT, node, a); }
  Value op_EQ(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::EQ, node, a); }
  Value op_NEQ(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::NEQ, node, a); }
  Value op_LEQ(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::LEQ, node, a); }
  Value op_GEQ(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::GEQ, node, a); }
  Value op_LESS(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::LESS, node, a); }
  Value op_GREAT(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::GREAT, node, a); }
  Value op_NOT(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::NOT, node, a); }
  Value op_AND(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::AND, node, a); }
  Value op_OR(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::OR, node, a); }
  Value op_XOR(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::XOR, node, a); }
  Value op_IF(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::IF, node, a); }
  Value op_IFB(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::IFB, node, a); }
  Value op_IFF(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::IFF, node, a); }
  Value op_PRED(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::PRED, node, a); }
  Value op_SUCC(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::SUCC, node, a); }
  Value op_SUBSTR(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::SUBSTR, node, a); }
  Value op_CONCAT(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::CONCAT, node, a); }
  Value op_LENGTH(const RFDAGS& node, const FunctionArgument* a) const { return operate_(Symbol::LENGTH, node, a); }

  // The neighbour of a value in the colour set held under a position; a
  // bool counts as the int 0 or 1. A position the map of the value's kind
  // lacks raises std::out_of_range.
  template <bool Successor>
  struct neighbour_visitor : boost::static_visitor<Value> {
    neighbour_visitor(const IntSets& intSets, const StringSets& stringSets, unsigned id)
        : intSets(intSets), stringSets(stringSets), id(id) {}
    Value operator()(int v) const;
    Value operator()(const std::string& v) const;
    const IntSets& intSets;
    const StringSets& stringSets;
    unsigned id;
  };
  using op_PRED_visitor = neighbour_visitor<false>;
  using op_SUCC_visitor = neighbour_visitor<true>;

  const SimulatorFunction* function;

 private:
  // The value of a node that reads no operands (true), or false.
  bool leaf_(const RFDAGS& node, const FunctionArgument* a, Value& v) const;
  // How many operands the operation of code reads of node; raises
  // std::out_of_range when node has fewer, the forbidden-operation error
  // for a code without an operation.
  size_t operands_(Symbol::TType code, const RFDAGS& node) const;
  // The operation of code on the operand values (in child order).
  Value apply_(Symbol::TType code, const RFDAGS& node, Value* v, size_t n) const;
  Value operate_(Symbol::TType code, const RFDAGS& node, const FunctionArgument* a) const;
  [[noreturn]] static void unknownSetType(const std::string& name);

  // Per position: true for a variable of an integer colour set.
  std::vector<bool> intVariable;
  IntSets intSets;
  StringSets stringSets;
};

template <class Environment>
void ColExprEvaluator::init(const Environment& environment) {
  intVariable.assign(environment.variablePositions.size(), true);
  for (const auto& [name, position] : environment.variablePositions) {
    // Positions are meant to be 0 .. n-1; a larger one grows the table
    // rather than writing past it.
    if (position >= intVariable.size()) intVariable.resize(static_cast<size_t>(position) + 1, true);
    if (environment.isIntVariable(name)) {
      intSets[position] = &environment.getIntVarColorset(name);
      intVariable[position] = true;
    } else if (environment.isStringVariable(name)) {
      stringSets[position] = &environment.getStringVarColorset(name);
      intVariable[position] = false;
    } else {
      unknownSetType(name);
    }
  }
}

}  // namespace vesk::functions
