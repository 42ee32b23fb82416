// What the chain asks of its state index: the walk that hands every state's
// index of a set to a functor, the state printout, the cached rates scaled
// by a factor and the node dump.
#pragma once

#include <iosfwd>

#include "analyser/auxi/Ordering.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/sidd/StaticIdd.h"
#include "common/idd/Idd.h"

namespace kelvor::ctmc {

using StateIndex = kelvor::sidd::StaticIdd_<unsigned long>;

// Calls f(i) for the index i of every state of s, in increasing order; s
// must be a subset of the indexed set.
template <class F>
void indexedTraverse(const StateIndex& index, const vesk::idd::Idd& s, F& f) {
  index.indexedTraverse_(s.getRoot(), index.getRoot(), 0, f);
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
