/*
 * Turns the grammar's reductions into tree nodes on one stack: names and literals are pushed as
 * leaves, and an operation pops its operands and pushes the node that holds them. Operands are
 * found by position alone, so they must be pushed from left to right before their operation is
 * created. createOperation decides by kind whether a node is built, and calls go through
 * createFunction, which gives known names a kind of their own.
 */
#include "common/colexpr/TreeBuilder.h"

#include <iterator>
#include <utility>

#include "common/exc/Exc.h"

namespace {

// Called before anything is popped or erased, so a short stack raises with its entries untouched.
void requireEntries(std::size_t have, int need) {
  if (need < 0 || have < static_cast<std::size_t>(need))
    throw vesk::exc::Exc(VESK_HERE, "colour-expression builder: " + std::to_string(need) + " entries needed, " +
                                        std::to_string(have) + " on the stack\n");
}

}  // namespace

namespace vesk::misc {

template <class N>
void expression_builder<N>::processVariable(const std::string& name) {
  N n(colexpr::Symbol::IDENT);
  n.text = name;
  stack_.push_back(std::move(n));
}

template <class N>
void expression_builder<N>::processInteger(int value) {
  N n(colexpr::Symbol::INTEGER);
  n.value = typename N::value_type(value);
  stack_.push_back(std::move(n));
}

template <class N>
void expression_builder<N>::processDouble(double value) {
  N n(colexpr::Symbol::DOUBLE);
  n.value = typename N::value_type(value);
  stack_.push_back(std::move(n));
}

template <class N>
N& expression_builder<N>::node() {
  requireEntries(stack_.size(), 1);
  return stack_.back();
}

template <class N>
void expression_builder<N>::createNaryOperation(kind_type kind, int n) {
  requireEntries(stack_.size(), n);
  N op(kind);
  op.children.resize(static_cast<std::size_t>(n));
  // Filled from the back because the top is the last operand: with a, b on the stack and n = 2, b
  // goes to children[1], then a to children[0].
  for (std::size_t i = op.children.size(); i-- > 0;) {
    op.children[i] = std::move(stack_.back());
    stack_.pop_back();
  }
  resetParam();
  stack_.push_back(std::move(op));
}

template class expression_builder<colexpr::colexpr_node>;

}  // namespace vesk::misc

namespace vesk::colexpr {

void builder::createOperation(Symbol::TType kind, int n) {
  // Tested before the switch, so a kind the switch ignores still becomes a leaf here.
  if (n == 0) {
    stack_.emplace_back(kind);
    return;
  }
  switch (kind) {
    case Symbol::PLUSPLUS:
    case Symbol::MINUSMINUS:
    case Symbol::EXPRESSION:
      // A term without guard and multiplicity stays unwrapped.
      if (n >= 2) createNaryOperation(kind, n);
      return;
    case Symbol::SEPARATOR:
    case Symbol::PROD:
    case Symbol::SUM:
    case Symbol::UMINUS:
    case Symbol::XOR: return;
    case Symbol::GUARD_EXPRESSION:
    case Symbol::VALUE_EXPRESSION: createNaryOperation(kind, 1); return;
    // n counts the name entry too: f(a, b) arrives with n = 3 and has 2 arguments.
    case Symbol::FUNCTION_CALL: createFunction(n - 1); return;
    default:
      // Relies on the order of the enumerators in Symbol: moving a kind out of this range leaves
      // its operands on the stack without a node.
      if (kind >= Symbol::COLORSET_DEFINITION && kind <= Symbol::ELEM) createNaryOperation(kind, n);
      return;
  }
}

void builder::createFunction(int n) {
  requireEntries(stack_.size(), n + 1);
  const auto at = std::prev(stack_.end(), n + 1);
  // Copied, because the erase below destroys the entry that owns the text.
  const std::string name = at->text;
  stack_.erase(at);
  Symbol::TType kind = Symbol::FUNCTION_CALL;
  if (name == "PROD") {
    kind = Symbol::PROD;
  } else if (name == "SUM") {
    kind = Symbol::SUM;
  } else if (name == "CONCAT") {
    kind = Symbol::CONCAT;
  } else if (name == "SUBSTR") {
    kind = Symbol::SUBSTR;
  } else if (name == "LENGTH") {
    kind = Symbol::LENGTH;
  }
  createNaryOperation(kind, n);
  if (kind == Symbol::FUNCTION_CALL) stack_.back().text = name;
}

void builder::processString(const std::string& value) {
  colexpr_node n(Symbol::STRING);
  n.value = colexpr_node::value_type(value);
  stack_.push_back(std::move(n));
}

}  // namespace vesk::colexpr
