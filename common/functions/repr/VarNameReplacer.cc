/*
 * Substitutes names in an expression tree and enumerates the bindings to substitute.
 * enumerateCombinations recurses over the leading variable children of a count, one per depth, and
 * binds them in a replacer that all depths share, so complete finds the current combination there.
 */
#include "common/functions/repr/VarNameReplacer.h"

#include "common/exc/Exc.h"
#include "common/functions/repr/Visitor.h"

namespace vesk::functions {

void varNameReplacer::operator()(RFDAGS& node) {
  if (node.type != Symbol::IDENT && node.type != Symbol::VARREF) return;
  // One lookup per node: with x bound to y and y to z, x becomes y, not z.
  const auto it = replacements_.find(node.name);
  if (it != replacements_.end()) node.name = it->second;
}

bool varNameReplacer::registerReplacement(std::string var, std::string value) {
  // The first binding meets no other, so it is accepted without asking the filter.
  for (const auto& [key, mapped] : replacements_)
    if (!filter_->match(key, mapped, var, value)) return false;
  replacements_[var] = std::move(value);
  return true;
}

void enumerateCombinations(const RFDAGS& count, varNameReplacer& replacer, unsigned k,
                           const std::function<void()>& complete) {
  if (k >= count.children.size() || count.children[k].type != Symbol::VARDEF) {
    complete();
    return;
  }
  const RFDAGS& var = count.children[k];
  for (const auto& value : var.children) {
    if (value.name.empty() || (value.type != Symbol::IDENT && value.type != Symbol::VARREF))
      throw vesk::exc::Exc(
          VESK_HERE, "count variable " + var.name + " ranges over " + value.toString() + ", which is not a place name");
    // Deeper calls leave their bindings behind, so those of this variable and the later ones go
    // before the next value is tested.
    for (size_t later = k; later < count.children.size(); ++later)
      if (count.children[later].type == Symbol::VARDEF) replacer.removeReplacement(count.children[later].name);
    if (replacer.registerReplacement(var.name, value.name)) enumerateCombinations(count, replacer, k + 1, complete);
  }
}

RFDAGS replaced(const RFDAGS& node, varNameReplacer& replacer) {
  RFDAGS copy = node;
  visitor<varNameReplacer> walk(replacer);
  walk(copy);
  return copy;
}

}  // namespace vesk::functions
