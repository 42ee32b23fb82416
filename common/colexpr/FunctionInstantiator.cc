/*
 * Expands colour-function calls in a tree into their parsed bodies. The modifier's pre_order hands
 * a call node to function_instantiator, which looks the function up, checks the argument count,
 * rules out recursion, parses the body and substitutes the arguments. The result waits in
 * `instantiation` until the modifier copies it over the node. The recursion check has to come
 * before the expansion, because a body leading back to itself would be expanded without end.
 */
#include "common/colexpr/FunctionInstantiator.h"

#include <map>
#include <memory>
#include <vector>

#include "common/andl/Net.h"
#include "common/colexpr/NodeSubstituters.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"

namespace vesk::colexpr {

namespace {

// The names of the colour functions that a tree calls, in order of the text.
void calledFunctions(const colexpr_node& node, const environment& env, std::vector<std::string>& out) {
  std::vector<const colexpr_node*> stack{&node};
  while (!stack.empty()) {
    const colexpr_node* n = stack.back();
    stack.pop_back();
    if (n->kind == Symbol::FUNCTION_CALL && env.lookUpColorFunction(n->text)) out.push_back(n->text);
    // Pushed in reverse so that the leftmost child is popped first, which keeps the names in text
    // order.
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(&*it);
  }
}

}  // namespace

bool function_instantiator::operator()(const colexpr_node& call) {
  const std::shared_ptr<andl::ColorFunction> f = env.lookUpColorFunction(call.text);
  if (aux::loglevel() > 2) aux::logIt(aux::logDEBUG, true) << "function_instantiator::look for function " << call.text;
  if (!f) return false;
  if (f->params_.size() != call.children.size())
    throw exc::Exc(VESK_HERE, "color function " + f->name_ + " takes " + std::to_string(f->params_.size()) +
                                  " arguments, called with " + std::to_string(call.children.size()) + "\n");
  checkAcyclic(f->name_);

  instantiation = parser_(f->body_);
  std::map<std::string, colexpr_node> arguments;
  auto argument = call.children.begin();
  // Pairs parameters with arguments by position; the count check above keeps `argument` in range.
  // For parameters x, y and the call f(y, 1), x maps to the tree y and y to 1, and the inserted y
  // stays as it is.
  for (const auto& param : f->params_) arguments.emplace(param.second, *argument++);
  col_expr_name_substituter substitute(env, arguments);
  misc::modifier_complete_tree<col_expr_name_substituter> walk(substitute);
  walk.visit_(instantiation);
  return true;
}

void function_instantiator::checkAcyclic(const std::string& name) {
  if (acyclic_.count(name) != 0) return;
  // Depth-first over the calls of the bodies; `path` holds the chain from
  // `name` to the function being looked at.
  struct Step {
    std::string function;
    std::vector<std::string> calls;
    std::size_t next = 0;
  };
  auto open = [this](const std::string& function) {
    Step step{function, {}, 0};
    const std::shared_ptr<andl::ColorFunction> f = env.lookUpColorFunction(function);
    if (f) calledFunctions(parser_(f->body_), env, step.calls);
    return step;
  };
  std::vector<Step> path;
  std::set<std::string> visited{name};
  path.push_back(open(name));
  while (!path.empty()) {
    Step& top = path.back();
    if (top.next == top.calls.size()) {
      path.pop_back();
      continue;
    }
    const std::string callee = top.calls[top.next++];
    if (callee == name) {
      std::string chain;
      for (const Step& s : path) chain += s.function + " -> ";
      throw exc::Exc(VESK_HERE, "color function " + name + " calls itself: " + chain + name + "\n");
    }
    // A cycle that bypasses `name` ends here without an error; it is raised once a function on
    // that cycle is instantiated itself.
    if (acyclic_.count(callee) != 0 || !visited.insert(callee).second) continue;
    path.push_back(open(callee));
  }
  // Only `name` is recorded: the other functions were searched for calls of `name`, not of
  // themselves.
  acyclic_.insert(name);
}

void col_expr_function_instantiator::pre_order(colexpr_node& node, const colexpr_node&) {
  while (node.kind == Symbol::FUNCTION_CALL) {
    if (!instantiator_(node)) return;
    node = instantiator_.instantiation;
  }
}

}  // namespace vesk::colexpr
