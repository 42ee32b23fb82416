/*
 * Rewrites an expression tree in place while a stack carries the colour set of the current
 * position. The constructor puts the creator's colour set at the bottom, for everything outside a
 * tuple. pre_order pushes one entry for each direct child of a tuple and post_order pops it once
 * that child is handled, so the two calls must come in pairs. What the creator yields goes through
 * the parser to become the new subtree.
 */
#include "common/colexpr/VariableSubstituter.h"

#include <iterator>

#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"

namespace vesk::colexpr {

col_expr_variable_substituter::col_expr_variable_substituter(DefaultExpressionCreator& creator) : creator_(creator) {
  colorsets_.push_back(Context{creator.colorset, true, std::string()});
}

void col_expr_variable_substituter::pre_order(colexpr_node& node, const colexpr_node& parent) {
  if (parent.kind != Symbol::TUPLE) return;
  Context here{std::string(), false, std::string()};
  // A tuple directly in a tuple has no colour set of its own to resolve its
  // elements against.
  if (node.kind != Symbol::TUPLE && colorsets_.back().known) {
    // The position is the node's offset in the parent's child array, so node must be the stored
    // element and not a copy. For a tuple's third child i is 2, which needs at least three
    // component types.
    const std::size_t i = static_cast<std::size_t>(&node - parent.children.data());
    const element_descriptor d = creator_.env.lookUpColorset(colorsets_.back().colorset);
    if (i < d.types.size()) {
      here = Context{*std::next(d.types.begin(), static_cast<std::ptrdiff_t>(i)), true, std::string()};
      if (aux::loglevel() > 3) aux::logIt(aux::logDEBUG1, true) << "push: " << here.colorset;
    }
  }
  if (!here.known) here.tuple = parent.toString();
  colorsets_.push_back(std::move(here));
}

void col_expr_variable_substituter::post_order(colexpr_node& node, const colexpr_node& parent) {
  // Decided before a replacement can change the node's kind.
  const bool pushed = parent.kind == Symbol::TUPLE;
  switch (node.kind) {
    case Symbol::ALL:
      if (node.children.empty()) expand(node, "_ALL_VAR_");
      break;
    case Symbol::AUTO:
      if (node.children.empty()) expand(node, "_AUTO_VAR_");
      break;
    case Symbol::IDENT: {
      const element_descriptor d = creator_.env.lookUpName(node.text);
      if (d.type != element_descriptor::ELEMENT || d.types.size() < 2) break;
      // Called only for its exception: a position without a colour set must raise before the node
      // is replaced.
      known(node);
      creator_.prefix = node.text;
      node = parser_(creator_(creator_.env.getVarColorsetName(node.text)));
      break;
    }
    default: break;
  }
  if (pushed) colorsets_.pop_back();
}

void col_expr_variable_substituter::expand(colexpr_node& node, const char* prefix) {
  const Context& here = known(node);
  creator_.prefix = prefix;
  node.children.push_back(parser_(creator_(here.colorset)));
}

const col_expr_variable_substituter::Context& col_expr_variable_substituter::known(const colexpr_node& node) const {
  const Context& here = colorsets_.back();
  if (!here.known)
    throw exc::Exc(VESK_HERE, "no colorset for " + node.toString() + " in the tuple " + here.tuple + "\n");
  return here;
}

}  // namespace vesk::colexpr
