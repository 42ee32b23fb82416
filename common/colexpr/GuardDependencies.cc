/*
 * Counts which variables meet in a guard's comparisons and derives an order of names from that.
 * The generator makes one result per node, all sharing one dependency_structure. For a comparison,
 * finish parses the operand texts as rate functions, collects their free names and calls inc for
 * the pairs. lin then reads the order and clears counts as it goes, so toString has to run before
 * it if the counts are wanted.
 */
#include "common/colexpr/GuardDependencies.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "common/exc/LogIt.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"

namespace vesk::colexpr {

namespace {}  // namespace

void dependency_structure::inc(const std::string& a, const std::string& b) {
  ++dependencies[a][b];
  pending.insert(a);
}

std::string dependency_structure::toString() const {
  std::ostringstream os;
  for (const auto& [a, seconds] : dependencies) {
    os << "\n " << a << " {";
    for (const auto& [b, count] : seconds) os << b << ": " << count << ' ';
    os << "}\n";
  }
  return os.str();
}

// With the comparisons a < c and b < c, a is placed first and pulls in c, which leaves only b
// open, so the result is a, c, b.
std::vector<std::string> dependency_structure::lin() {
  std::vector<std::string> out;
  auto placed = [&out](const std::string& name) { return std::find(out.begin(), out.end(), name) != out.end(); };
  while (!pending.empty()) {
    const std::string k = *pending.begin();
    pending.erase(pending.begin());
    out.push_back(k);
    auto entry = dependencies.find(k);
    if (entry == dependencies.end()) continue;
    for (const auto& [j, count] : entry->second) {
      pending.erase(j);
      if (!placed(j)) out.push_back(j);
    }
    entry->second.clear();
  }
  return out;
}

namespace {

// The operand's text with the same variables in a form the function
// language reads: a successor prints as "(+x)", which it does not, a
// predecessor as "(-x)", which it does.
std::string variablesText(const colexpr_node& operand) {
  colexpr_node copy = operand;
  std::vector<colexpr_node*> stack{&copy};
  while (!stack.empty()) {
    colexpr_node* n = stack.back();
    stack.pop_back();
    // Only the names in the text matter to the caller, so swapping the direction of the step
    // changes nothing it uses. The change is made on the copy.
    if (n->kind == Symbol::SUCC) n->kind = Symbol::PRED;
    for (auto& child : n->children) stack.push_back(&child);
  }
  return copy.toString();
}

}  // namespace

void guard_dependencies::finish(const guard_dependencies&) {
  if (!Symbol::isComparison(kind)) return;
  if (aux::loglevel() > 3) aux::logIt(aux::logDEBUG1, true) << "guard_dependencies::finish: " << node.toString();

  // A parser of its own over an empty registry: the operand texts must not
  // see the process-wide definitions.
  functions::FunctionRegistry own;
  functions::SIMFunctionBuilder builder(own);
  functions::BisonFunctionParser parser(builder);
  // One set serves both operands: a name on both sides counts once, and x = x yields no pair.
  std::set<std::string> names;
  for (const colexpr_node& operand : node.children) {
    std::unique_ptr<functions::Function> f(functions::parseFunctionString(parser, variablesText(operand)));
    // Done before getVariables, so that constants are not collected as variables.
    f->substituteFunctions(env.registry);
    f->getVariables(names);
  }
  for (const std::string& a : names) {
    for (const std::string& b : names) {
      // Both orders are counted: x = y raises [x][y] and [y][x] by one each, which puts both names
      // into `pending`.
      if (a != b) structure.inc(a, b);
    }
  }
}

guard_dependencies guard_dependencies_generator::pre_order(const colexpr_node& node) {
  guard_dependencies r(node.kind, env_, structure_);
  // Only a comparison's finish reads the copy.
  if (Symbol::isComparison(node.kind)) r.node = node;
  return r;
}

guard_dependencies guard_dependencies_generator::post_order(const colexpr_node& node) {
  return guard_dependencies(node.kind, env_, structure_);
}

guard_dependencies guard_dependencies_generator::in_order(const colexpr_node& node) {
  return guard_dependencies(node.kind, env_, structure_);
}

}  // namespace vesk::colexpr
