// Rewrites a lookup of a grid place by a composed name (cell_{x}_{y}) to a
// Move2DGrid over the places the name pattern matches.
#pragma once

#include <optional>

#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

class varIdSetter;

class lookUpToMove2Grid {
 public:
  lookUpToMove2Grid(const RFDAGS& lookup, const varIdSetter& binding) : lookup_(&lookup), binding_(&binding) {}

  // The GRIDLOOKUP holder, or nothing when the lookup is no grid lookup;
  // a rewrite is announced on standard output.
  std::optional<RFDAGS> operator()();

 private:
  const RFDAGS* lookup_;
  const varIdSetter* binding_;
  int firstId_ = -1;
};

}  // namespace vesk::functions
