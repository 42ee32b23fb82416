// Partial evaluation: rebuilds a tree with the values an argument fixes.
#pragma once

#include "common/functions/FunctionArgument.h"
#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

class argumentSetter {
 public:
  explicit argumentSetter(FunctionArgument*& argument) : argument_(&argument) {}
  // Freezes a known variable in child, or appends child to node.
  void operator()(RFDAGS& node, RFDAGS child);

 private:
  FunctionArgument** argument_;
};

template <class Setter>
class creator {
 public:
  explicit creator(Setter setter) : setter_(setter), empty_(Symbol::VALUE) {}
  RFDAGS operator()(const RFDAGS& node);

 private:
  Setter setter_;
  RFDAGS empty_;
};

extern template class creator<argumentSetter>;

}  // namespace vesk::functions
