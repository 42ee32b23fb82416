// The lockstep transition walk: one depth-first walk over a state set in
// step with the state index, carrying one target path per live transition.
// At the one-terminal every surviving target path names one rate-matrix
// entry (row = the walked state's index, column = the target's index).
//
// The walk decides nothing about the entries: the per-transition data kind
// TD does, through its hooks
//   template <class F> static bool useNode(Extraction&, Node&, uint32_t statesNode, bool* needsTraversal,
//                                          bool& atCacheLevel, uint32_t recordCount, Traverse_*, TD* const*);
//   template <class F> static void updateArgument(TD&, uint32_t level, uint32_t value);
//   template <class F> CacheDataList_* createCacheData();
//   walkResult(), added up by the entry; the field cacheLevel.
// Include this header only in the translation units that instantiate a
// configuration and kind.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "analyser/policy/Firing.h"
#include "analyser/sidd/CacheDataList.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "analyser/sidd/NodeCache.h"
#include "analyser/sidd/StaticIdd.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/idd/ALEl.h"
#include "common/idd/Idd.h"
#include "common/longint/LongInt.h"
#include "common/ulist/UList.h"

namespace kelvor::sidd {

namespace traverse_detail {

// An assignment that gives the target several values (the reverse of a
// reset arc) does not fit one target path per walked value.
inline void refuseWideAssignments(const vesk::idd::ALEl* el, uint32_t transition) {
  for (; el->var != ~0u; ++el) {
    if (el->type != vesk::idd::ALEl::ASSIGN) continue;
    const bool several = el->ahi == vesk::idd::ALEl::kInf ? el->alo + 1 != el->ahi : el->ahi > el->alo + 1;
    if (several) {
      const std::string upper = el->ahi == vesk::idd::ALEl::kInf ? "oo" : std::to_string(el->ahi);
      throw vesk::exc::Exc(VESK_HERE, "transition " + std::to_string(transition) + " sets variable " +
                                          std::to_string(el->var) + " to any of [" + std::to_string(el->alo) + ", " +
                                          upper + "): the rate-matrix walk takes one target per state");
    }
  }
}

}  // namespace traverse_detail

template <class IndexT>
template <class F1, class F2, class TD>
vesk::aux::LongInt StaticIdd_<IndexT>::traverseStateTransitions(
    const vesk::idd::Idd& states, const vesk::idd::ALEl* const* effects,
    vesk::functions::FunctionArgument* const* /*arguments*/, const vesk::ulist::UList& transitions,
    const vesk::ulist::UList& firstCopies, const vesk::ulist::UList& endCopies, TD* const* data) const {
  // Node numbers only: a handle copy or Idd(0) would touch the package's
  // reference counts, which replay workers must not.
  if (states.getRoot() == vesk::idd::Idd::EMPTY) return vesk::aux::LongInt(0);
  const uint32_t n = transitions.size();
  const ExtractionMULTI& multi = ExtractionMULTI::getInstance();
  TraverseScratch_<IndexT> scratch(vesk::idd::Idd::getVarNr(), n + 1);
  Traverse_<IndexT>* records = scratch.records(0);
  records[0] = Traverse_<IndexT>();
  records[0].indexNode = root_;
  auto first = firstCopies.begin();
  auto end = endCopies.begin();
  uint32_t k = 1;
  for (auto t = transitions.begin(); !t.atEnd(); ++t, ++k) {
    const bool shifted = *t >= multi.transitionThreshold;
    Traverse_<IndexT>& r = records[k];
    r = Traverse_<IndexT>();
    if (!first.atEnd()) {
      r.firstCopy = *first;
      ++first;
    }
    if (!end.atEnd()) {
      r.endCopy = *end;
      ++end;
    } else {
      r.endCopy = shifted ? multi.copyCount - 1 : multi.copyCount;
    }
    r.effect = effects[*t];
    traverse_detail::refuseWideAssignments(r.effect, *t);
    r.transition = *t;
    r.indexNode = root_;
    r.columnShift = shifted ? multi.statesPerCopy : 0;
  }
  traverseStateTransitions_<F1, F2, TD>(states.getRoot(), n + 1, data, records, scratch);
  vesk::aux::LongInt sum(0);
  for (auto t = transitions.begin(); !t.atEnd(); ++t) sum += data[*t]->walkResult();
  return sum;
}

template <class IndexT>
template <class F1, class F2, class TD>
void StaticIdd_<IndexT>::traverseStateTransitions_(uint32_t statesNode, uint32_t recordCount, TD* const* data,
                                                   Traverse_<IndexT>* records,
                                                   TraverseScratch_<IndexT>& scratch) const {
  VESK_POLL_INTERRUPT();
  Node& source = nodes_[records[0].indexNode];
  const uint32_t level = source.level;
  bool* needsTraversal = scratch.flags(level);
  bool atCacheLevel = false;
  if (TD::template useNode<F1>(F1::Extraction::getInstance(), source, statesNode, needsTraversal, atCacheLevel,
                               recordCount, records, data))
    return;
  if (recordCount < 2 || statesNode < 2) return;
  constexpr bool backward = std::is_same_v<typename F1::Firing, ctmc::BWDFiring>;
  Traverse_<IndexT>* children = scratch.records(level + 1);
  const vesk::idd::Node& dn = vesk::idd::Idd::nodeTable()[statesNode];
  // The source node's edges without the sentinel: a value past them has no
  // state in the index.
  const EdgeIt sourceEnd = source.edgeEnd() - 1;
  EdgeIt e = source.edgeBegin();
  const IndexT base = records[0].stateOffset;
  IndexT h = base;
  uint32_t v = 0;
  auto b = dn.bounds.begin();
  for (auto c = dn.children.begin(); !c.atEnd(); ++c) {
    const bool bounded = !b.atEnd();
    const uint32_t bound = bounded ? *b : vesk::idd::ALEl::kInf;
    if (bounded) ++b;
    if (*c == 0) {
      if (bounded && v < bound) {
        v = bound;
        while (e != sourceEnd && e->upperBound() <= v) ++e;
        if (e == sourceEnd) break;
        h = base + getSmallerStates(source, e, v);
      }
      continue;
    }
    for (; v < bound; ++v) {
      while (e != sourceEnd && e->upperBound() <= v) {
        ++e;
        // A new edge starts at its own offset; inside one edge the
        // increments below keep h in step.
        if (e != sourceEnd) h = base + getSmallerStates(source, e, v);
      }
      if (e == sourceEnd) break;
      if (e->child() != 0) {
        uint32_t j = 1;
        for (uint32_t k = 1; k < recordCount; ++k) {
          if (atCacheLevel && !needsTraversal[k]) continue;
          const Traverse_<IndexT>& r = records[k];
          const vesk::idd::ALEl* el = r.effect;
          Traverse_<IndexT>& child = children[j];
          child.effect = el;
          uint32_t w = v;
          if (el->var == level) {
            if (v < el->lo || v >= el->hi) continue;
            if (el->type == vesk::idd::ALEl::ASSIGN) {
              // One value at most: wider assignments were refused at the entry.
              if (el->ahi <= el->alo) continue;
              w = el->alo;
            } else {
              w = v + static_cast<uint32_t>(el->shift);
            }
            child.effect = el + 1;
            // A backward walk fires from the target: the rate is the
            // predecessor's, whose value is w.
            if (el->flag) TD::template updateArgument<F1>(*data[r.transition], level, backward ? w : v);
          }
          const Node& target = nodes_[r.indexNode];
          const EdgeIt targetEnd = target.edgeEnd() - 1;
          EdgeIt te = target.edgeBegin();
          while (te != targetEnd && te->upperBound() <= w) ++te;
          if (te == targetEnd || te->child() == 0) continue;
          child.stateOffset = r.stateOffset + getSmallerStates(target, te, w);
          child.indexNode = te->child();
          child.transition = r.transition;
          child.firstCopy = r.firstCopy;
          child.endCopy = r.endCopy;
          child.columnShift = r.columnShift;
          ++j;
        }
        if (j >= 2) {
          children[0].indexNode = e->child();
          children[0].stateOffset = h;
          traverseStateTransitions_<F1, F2, TD>(*c, j, data, children, scratch);
        }
      }
      h += e->width();
    }
    if (e == sourceEnd) break;
  }
  if (level != data[0]->cacheLevel || !source.cacheAllocated) return;
  // Every record left to the walk gets its list, also one that found no
  // entry below.
  for (uint32_t k = 1; k < recordCount; ++k) {
    if (atCacheLevel && !needsTraversal[k]) continue;
    const Traverse_<IndexT>& r = records[k];
    source.setCacheData(data[r.transition]->template createCacheData<F1>(), statesNode, r.indexNode, r.transition);
  }
}

}  // namespace kelvor::sidd
