/*
 * Answers shape questions about a set. Boundedness and the node count use marking walks whose
 * marks are cleared before returning, while the single-marking test follows one path down and
 * marks nothing.
 */
#include "common/idd/Shape.h"

#include "common/idd/NodeVisitors.h"

namespace vesk::idd {

bool isBounded(const Idd& s) {
  Idd::checkOperand_(s);
  IsBoundedVisitor v;
  try {
    Idd::accept_(s.getRoot(), v);
  } catch (const IsBoundedVisitor::StopRecursion&) {
    // The stopped walk has marked only part of the nodes; those marks must go as well.
    Idd::unMark(s.getRoot());
    return false;
  }
  Idd::unMark(s.getRoot());
  // A variable without a node is unconstrained, which the walk alone cannot notice.
  for (bool b : v.levels()) {
    if (!b) return false;
  }
  return true;
}

bool isSingleState(const Idd& s) {
  Idd::checkOperand_(s);
  uint32_t a = s.getRoot();
  if (a < 2 || Idd::getNode(a).level != 0) return false;
  while (a >= 2) {
    const Node& n = Idd::getNode(a);
    uint32_t only = Idd::EMPTY;
    uint32_t width = 0;
    uint32_t found = 0;
    uint32_t lower = 0;
    auto c = n.children.begin();
    for (auto b = n.bounds.begin();; ++c) {
      const bool last = b.atEnd();
      if (*c != Idd::EMPTY) {
        ++found;
        only = *c;
        // The last interval holds infinitely many values.
        width = last ? 0 : *b - lower;
      }
      if (last) break;
      lower = *b;
      ++b;
    }
    // Bounds 3, 4 with only the middle child non-empty pass, with width 4 - 3 = 1.
    if (found != 1 || width != 1) return false;
    // A skipped level would leave its variable free; for a terminal child this requires n to be on
    // the last level.
    if (Idd::getNode(only).level != n.level + 1) return false;
    a = only;
  }
  return a == Idd::ALL;
}

uint32_t getNodeNr(const Idd& s) {
  Idd::checkOperand_(s);
  NodeNrVisitor v;
  Idd::accept_(s.getRoot(), v);
  Idd::unMark(s.getRoot());
  return v.count;
}

}  // namespace vesk::idd
