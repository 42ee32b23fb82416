// Shared set-up of the package tests: a small preset and explicit views of
// diagrams.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "common/dd/BasicDictionary.h"
#include "common/idd/Idd.h"
#include "common/idd/Intsec.h"
#include "common/idd/Unio.h"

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

using Marking = std::vector<uint32_t>;
using Explicit = std::set<Marking>;

// The set of exactly one marking (a node on every level).
inline vesk::idd::Idd singleMarking(const Marking& m) {
  vesk::idd::Idd s(vesk::idd::Idd::ALL);
  for (uint32_t v = 0; v < m.size(); ++v) s = vesk::idd::intsec(s, vesk::idd::Idd(vesk::idd::Idd::EQUAL, v, m[v]));
  return s;
}

inline vesk::idd::Idd buildSet(const Explicit& e) {
  vesk::idd::Idd s;
  for (const Marking& m : e) s = vesk::idd::unio(s, singleMarking(m));
  return s;
}

// The values of a set over one variable, one-variable markings each.
inline vesk::idd::Idd valueSet(const std::vector<uint32_t>& values) {
  Explicit e;
  for (uint32_t v : values) e.insert({v});
  return buildSet(e);
}

// Calls f on every marking of the box [0, bound]^vars.
template <class F>
void forEachInBox(uint32_t vars, uint32_t bound, F f) {
  Marking m(vars, 0);
  for (;;) {
    f(m);
    uint32_t v = 0;
    while (v < vars && m[v] == bound) m[v++] = 0;
    if (v == vars) return;
    ++m[v];
  }
}

// The markings of root inside the box [0, bound]^vars.
inline Explicit explicitOf(uint32_t root, uint32_t vars, uint32_t bound) {
  Explicit e;
  forEachInBox(vars, bound, [&](const Marking& m) {
    if (holds(root, m)) e.insert(m);
  });
  return e;
}

}  // namespace kelvor::test
