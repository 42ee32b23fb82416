// Binds variable names to ids, expanding counts and, when asked, rewriting
// grid counts and grid lookups on the way.
#pragma once

#include <map>
#include <string>

#include "common/functions/Function.h"
#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

class varIdSetter {
 public:
  varIdSetter(const std::map<std::string, unsigned>& ids, convertOptions options) : ids_(&ids), options_(options) {}
  // UnresolvedVariableException for a name without id.
  void operator()(RFDAGS& node);
  // A count's own children name count variables, not places: only its
  // expansion is bound.
  bool descends(const RFDAGS& node) const { return node.type != Symbol::COUNT; }

  const std::map<std::string, unsigned>& ids() const { return *ids_; }
  convertOptions options() const { return options_; }

 private:
  void bindCount(RFDAGS& count);
  void bindLookup(RFDAGS& lookup);
  void bindSubtree(RFDAGS& node);

  const std::map<std::string, unsigned>* ids_;
  convertOptions options_;
};

}  // namespace vesk::functions
