// Shared set-up of the package tests: a small preset and explicit views of
// diagrams.
#pragma once

#include <cstdint>
#include <vector>

#include "common/dd/BasicDictionary.h"
#include "common/idd/Idd.h"

namespace kelvor::test {

inline vesk::idd::IDDInit smallPreset(uint32_t maxNodes = 20000) {
  return vesk::idd::IDDInit{maxNodes, 10, 9, 7, 7, 6, 6, 1024, 64};
}

// Whether the diagram root holds the marking m.
inline bool holds(uint32_t root, const std::vector<uint32_t>& m) {
  while (root > 1) {
    const vesk::idd::Node& n = vesk::idd::Idd::getNode(root);
    const uint32_t x = m[n.level];
    auto c = n.children.begin();
    for (auto b = n.bounds.begin(); !b.atEnd() && *b <= x; ++b) ++c;
    root = *c;
  }
  return root == 1;
}

inline std::vector<uint32_t> listOf(const vesk::ulist::UList& l) { return std::vector<uint32_t>(l.begin(), l.end()); }

// Number of used inner nodes, read off the free list's complement.
inline uint32_t markedNodes() {
  uint32_t n = 0;
  for (uint32_t i = 2; i < vesk::idd::Idd::getNodesNr(); ++i) {
    if (vesk::idd::Idd::getNode(i).isMarked()) ++n;
  }
  return n;
}

}  // namespace kelvor::test
