/*
 * Holds the per-node steps of the walks that measure, check or draw a set. Each visit reads a
 * node's children and bounds side by side, where the last child has no closing bound, and adds to
 * totals that the caller reads after the walk.
 */
#include "common/idd/NodeVisitors.h"

#include <ostream>

#include "common/idd/Idd.h"

namespace vesk::idd {

MaxValsVisitor::MaxValsVisitor() : maxVals(Idd::getVarNr(), kOo), seen(Idd::getVarNr(), false) {}

void MaxValsVisitor::visit(uint32_t, const Node& node) {
  const uint32_t v = node.level;
  if (node.children.back() != Idd::EMPTY) {
    maxVals[v] = kOo;
  } else {
    // The last child is EMPTY and neighbouring children differ, so the interval before it is
    // non-empty: bounds 2, 5 give 4.
    const uint32_t u = node.bounds.back() - 1;
    if (!seen[v]) {
      // The first node replaces the initial oo, which would otherwise win over every finite value.
      maxVals[v] = u;
    } else if (maxVals[v] != kOo && maxVals[v] < u) {
      maxVals[v] = u;
    }
  }
  seen[v] = true;
}

IsBoundedVisitor::IsBoundedVisitor() : levels_(Idd::getVarNr(), false) {}

void IsBoundedVisitor::visit(uint32_t, const Node& node) {
  // Leaves the walk at the first unbounded node; the marks set so far remain for the caller to
  // clear.
  if (node.children.back() != Idd::EMPTY) throw StopRecursion{};
  levels_[node.level] = true;
}

NodesPerLevelVisitor::NodesPerLevelVisitor()
    : nodes(Idd::getVarNr(), 0), arcs(Idd::getVarNr(), 0), values(Idd::getVarNr(), 0) {}

void NodesPerLevelVisitor::visit(uint32_t, const Node& node) {
  const uint32_t v = node.level;
  ++nodes[v];
  uint32_t lower = 0;
  auto c = node.children.begin();
  for (auto b = node.bounds.begin(); !b.atEnd(); ++b, ++c) {
    if (*c != Idd::EMPTY) {
      ++arcs[v];
      // Bounds 2, 5 with only the middle child non-empty add one arc and 5 - 2 = 3 values.
      values[v] += *b - lower;
    }
    lower = *b;
  }
}

void WriteDotVisitor::visit(uint32_t index, const Node& node) {
  os << index << "[label=\"" << node.level << " [" << index << "]\"];\n";
  uint32_t lower = 0;
  auto c = node.children.begin();
  for (auto b = node.bounds.begin();; ++c) {
    os << index << "->" << *c << "[label=\"[" << lower;
    if (b.atEnd()) {
      os << ",oo)\"];\n";
      break;
    }
    os << "," << *b << ")\"];\n";
    lower = *b;
    ++b;
  }
}

}  // namespace vesk::idd
