// Visitors for Idd::accept_, which visits every inner node below a root
// once (depth first, children in interval order) and marks it; the caller
// calls Idd::unMark(root) afterwards. Terminals are never visited.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "common/idd/Node.h"

namespace vesk::idd {

class Idd;

// The largest value of every variable; all ones stands for oo.
struct MaxValsVisitor {
  static constexpr uint32_t kOo = ~0u;
  // oo, and not seen, until a node of the variable is visited.
  std::vector<uint32_t> maxVals;
  std::vector<bool> seen;

  MaxValsVisitor();
  void visit(uint32_t index, const Node& node);
};

struct NodeNrVisitor {
  uint32_t count = 0;
  void visit(uint32_t, const Node&) { ++count; }
};

// Whether every node's last interval is empty; records the levels met.
class IsBoundedVisitor {
 public:
  IsBoundedVisitor();
  void visit(uint32_t index, const Node& node);
  const std::vector<bool>& levels() const { return levels_; }

 private:
  friend bool isBounded(const Idd& s);
  struct StopRecursion {};
  std::vector<bool> levels_;
};

// Per level: nodes, arcs to non-empty children of bounded intervals, and
// the values those intervals hold.
struct NodesPerLevelVisitor {
  std::vector<uint32_t> nodes;
  std::vector<uint32_t> arcs;
  std::vector<uint32_t> values;

  NodesPerLevelVisitor();
  void visit(uint32_t index, const Node& node);
};

// The dot lines of a node and its edges.
struct WriteDotVisitor {
  std::ostream& os;
  explicit WriteDotVisitor(std::ostream& os) : os(os) {}
  void visit(uint32_t index, const Node& node);
};

}  // namespace vesk::idd
