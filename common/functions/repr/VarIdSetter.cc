/*
 * Gives the names in a tree their variable ids and adds to counts and lookups the forms that
 * evaluation uses. The call operator treats one node at a time. A count gains an expansion as its
 * last child, through the grid rewrite when the options ask for it and it applies, else through a
 * general one bound by a nested walk with this same setter.
 */
#include "common/functions/repr/VarIdSetter.h"

#include "common/functions/FunctionExceptions.h"
#include "common/functions/repr/CountToCountXY.h"
#include "common/functions/repr/CountToSum.h"
#include "common/functions/repr/LookUpToMove2Grid.h"
#include "common/functions/repr/PatternMatcher.h"
#include "common/functions/repr/Visitor.h"

namespace vesk::functions {

void varIdSetter::operator()(RFDAGS& node) {
  switch (node.type) {
    case Symbol::IDENT:
    case Symbol::VARREF: {
      // Nameless identifiers are made by the rewrites with their ids set.
      if (node.name.empty()) break;
      auto it = ids_->find(node.name);
      if (it == ids_->end()) throw UnresolvedVariableException(VESK_HERE, node.name, "");
      node.id = it->second;
      break;
    }
    case Symbol::PRED:
    case Symbol::SUCC:
      // Copied from the first child, so that child must have its id before this node is visited.
      if (!node.children.empty()) node.id = node.children[0].id;
      break;
    case Symbol::LOOKUP: bindLookup(node); break;
    case Symbol::COUNT: bindCount(node); break;
    default: break;
  }
}

void varIdSetter::bindSubtree(RFDAGS& node) {
  visitor<varIdSetter> walk(*this);
  walk(node);
}

void varIdSetter::bindLookup(RFDAGS& lookup) {
  if (!options_.convertLookup || lookup.children.empty() || lookup.children.back().type == Symbol::GRIDLOOKUP) return;
  lookUpToMove2Grid rewrite(lookup, *this);
  if (auto grid = rewrite()) lookup.children.push_back(std::move(*grid));
}

void varIdSetter::bindCount(RFDAGS& count) {
  auto& c = count.children;
  if (c.size() < 2) return;
  if (c.back().type == Symbol::COUNTEXPANSION) {
    // Expanded by an earlier binding: only its places take the new ids.
    bindSubtree(c.back());
    return;
  }
  auto filter = createMatcher(c[c.size() - 2]);
  if (options_.convertCount) {
    countToCountXY grid(count, filter, *this);
    if (grid.isApplicable()) {
      c.push_back(grid());
      return;
    }
  }
  countToSum sum(count, filter);
  RFDAGS expansion = sum();
  // Bound before it is attached, so an unresolved name leaves the count without a half-bound
  // expansion.
  bindSubtree(expansion);
  c.push_back(std::move(expansion));
}

}  // namespace vesk::functions
