/*
 * Walks expression trees before unfolding and throws InputExc at the first node that breaks a
 * rule. Names are looked up in the environment, and operands of implications are typed by
 * inference to see whether they are conditions. checkGuard tests names first, so an undeclared
 * name is reported before the typing of operands begins.
 */
#include "common/unfolding/InputChecks.h"

#include <algorithm>
#include <vector>

#include "common/colexpr/NamedValue.h"
#include "common/colexpr/TypeInference.h"

namespace vesk::unfolding {

namespace {

using colexpr::Symbol;

bool isImplication(Symbol::TType kind) {
  return kind == Symbol::IMPLIES || kind == Symbol::IMPLIED_BY || kind == Symbol::EQUIVALENT;
}

bool isCondition(const colexpr::colexpr_node& n, const colexpr::environment& env) {
  return colexpr::walkWith<colexpr::col_expr_descriptor_generator>(n, env).descriptor.type ==
         colexpr::element_descriptor::GUARD;
}

template <class Visit>
void eachNode(const colexpr::colexpr_node& root, Visit&& visit) {
  // An explicit stack replaces recursion. Children are pushed from last to first, so the leftmost
  // is visited next and the first fault in reading order is the one reported.
  std::vector<const colexpr::colexpr_node*> stack{&root};
  while (!stack.empty()) {
    const colexpr::colexpr_node* n = stack.back();
    stack.pop_back();
    visit(*n);
    for (auto c = n->children.rbegin(); c != n->children.rend(); ++c) stack.push_back(&*c);
  }
}

bool known(const std::string& name, const colexpr::environment& env) {
  return env.isVariable(name) || colexpr::namedFunction(env, name) != nullptr ||
         env.lookUpColorset(name).type != colexpr::element_descriptor::UNSPECIFIED;
}

[[noreturn]] void unknown(const std::string& name, const std::string& what) {
  throw InputExc(VESK_HERE,
                 "unknown name " + name + " in " + what + ": it is no variable, constant, colour or colour set");
}

}  // namespace

void checkNames(const misc::colexpr_expression& e, const colexpr::environment& env, const std::string& what) {
  eachNode(e.root(), [&](const colexpr::colexpr_node& n) {
    if (n.kind == Symbol::IDENT && !known(n.text, env)) unknown(n.text, what);
  });
}

void checkGuard(const misc::colexpr_expression& guard, const colexpr::environment& env, const std::string& what,
                bool everyName) {
  if (everyName) checkNames(guard, env, what);
  eachNode(guard.root(), [&](const colexpr::colexpr_node& n) {
    // With everyName set, checkNames has already covered each name of the guard.
    if (everyName || !Symbol::isComparison(n.kind)) return;
    std::vector<std::string> names;
    eachNode(n, [&](const colexpr::colexpr_node& m) {
      // Registered constants are left out and repeated names count once, so x = x yields one name.
      if (m.kind == Symbol::IDENT && colexpr::namedFunction(env, m.text) == nullptr &&
          std::find(names.begin(), names.end(), m.text) == names.end())
        names.push_back(m.text);
    });
    // In x = foo two names meet and an undeclared foo is reported; foo = 3 has a single name and
    // passes.
    if (names.size() < 2) return;
    for (const auto& name : names)
      if (!known(name, env)) unknown(name, what);
  });
  eachNode(guard.root(), [&](const colexpr::colexpr_node& n) {
    if (!isImplication(n.kind)) return;
    for (const auto& operand : n.children) {
      if (isCondition(operand, env)) continue;
      throw InputExc(VESK_HERE, what + " is no condition: the operand " + operand.toString() + " of " + n.toString() +
                                    " is none. An implication binds as tightly as a comparison; write brackets "
                                    "around its operands, as in (x >= 2) -> (y = 1)");
    }
  });
}

}  // namespace vesk::unfolding
