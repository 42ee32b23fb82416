// What the chain asks of its state index: a lockstep walk of a state set
// that hands every state's index to a functor (and, to a functor that wants
// them, the values on the way down), the state printout, the cached rates
// scaled by a factor and the node dump.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>

#include "analyser/auxi/Ordering.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/sidd/StaticIdd.h"
#include "common/idd/Idd.h"

namespace kelvor::ctmc {

using StateIndex = kelvor::sidd::StaticIdd_<unsigned long>;

namespace detail {

// Walks diagram node d in lockstep with index node s; base is the index of
// the first state below s.
template <class F>
void indexedWalk(const StateIndex& index, uint32_t d, uint32_t s, uint64_t base, F& f) {
  if (d == vesk::idd::Idd::EMPTY) return;
  if (d == vesk::idd::Idd::ALL) {
    f(base);
    return;
  }
  const vesk::idd::Node& n = vesk::idd::Idd::getNode(d);
  const auto& node = index.getNode(s);
  auto e = node.edgeBegin();
  const auto end = node.edgeEnd();
  uint32_t p = 0;
  uint64_t i = base;
  auto b = n.bounds.begin();
  for (auto c = n.children.begin(); !c.atEnd(); ++c) {
    // The last interval leads to the empty set in a finite set.
    if (b.atEnd()) return;
    const uint32_t upper = *b;
    ++b;
    if (*c == vesk::idd::Idd::EMPTY) {
      p = upper;
      index.nextEdgeIndex(e, end, p);
      if (e == end) return;
      i = base + index.getSmallerStates(node, e, p);
      continue;
    }
    for (; p < upper; ++p) {
      if constexpr (requires { f.value(n.level, p); }) f.value(n.level, p);
      indexedWalk(index, *c, e->child(), i, f);
      i += e->width();
      index.nextEdgeIndex(e, end, p + 1);
      if (e == end) return;
    }
  }
}

}  // namespace detail

// Calls f(i) for the index i of every state of s, in increasing order; s
// must be a subset of the indexed set.
template <class F>
void indexedTraverse(const StateIndex& index, const vesk::idd::Idd& s, F& f) {
  if (index.getStateNr() == 0) return;
  detail::indexedWalk(index, s.getRoot(), index.getRoot(), 0, f);
}

// Every state of s as "index : (name : tokens ... )", places with no tokens
// left out, on standard output.
void printIndexStates(const StateIndex& index, const vesk::idd::Idd& s,
                      const kelvor::aux::Ordering<const kelvor::ptnet::Place*>& plOrder);

// Multiplies every rate cached at the cache level by factor.
void multiplyCachedRates(StateIndex& index, unsigned cacheLevel, double factor);

// Every index node with its edges and cached entries, as far as the index
// can print them.
template <class Index>
void writeIndexNodes(const Index& index, std::ostream& out) {
  if constexpr (requires { index.printNodes(out); }) index.printNodes(out);
}

}  // namespace kelvor::ctmc
