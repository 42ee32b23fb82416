// Node visitors for Zbdd::accept_: each sees every inner node reachable from
// a root once.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "common/zbdd/Node.h"

namespace vesk::zbdd {

class NodeNrVisitor {
 public:
  void visit(uint32_t, const Node&) { ++count; }
  uint32_t count = 0;
};

class NodesPerLevelVisitor {
 public:
  explicit NodesPerLevelVisitor(uint32_t varNr) : counts(varNr, 0) {}
  void visit(uint32_t, const Node& n) { ++counts[n.level]; }
  std::vector<uint32_t> counts;
};

// Bit v: some marking marks variable v.
class MaxValsVisitor {
 public:
  explicit MaxValsVisitor(uint32_t varNr) : bits(varNr, false) {}
  void visit(uint32_t, const Node& n) {
    if (n.high != 0) bits[n.level] = true;
  }
  std::vector<bool> bits;
};

// Writes the node's label line and its two edges in dot form.
class WriteDotVisitor {
 public:
  explicit WriteDotVisitor(std::ostream& os) : os(os) {}
  void visit(uint32_t i, const Node& n) {
    os << i << "[label=\"" << n.level << " [" << i << "]\"];\n";
    os << i << "->" << n.low << "[label=\"0\"];\n";
    os << i << "->" << n.high << "[label=\"1\"];\n";
  }
  std::ostream& os;
};

}  // namespace vesk::zbdd
