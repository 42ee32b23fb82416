// The lockstep transition walk: one depth-first walk over a state set in
// step with the state index, carrying one target path per live transition.
// At the one-terminal every surviving target path names one rate-matrix
// entry (row = the walked state's index, column = the target's index).
// An assignment to several values (a reset walked backwards) gives one
// target per value; the kind's keepsTargetsTogether, when true, carries
// them side by side, otherwise each further one is walked on its own.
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

#include <algorithm>
#include <cstdint>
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

// A replay finishes the rows of a cache-level node in one visit, so it
// carries the several targets of a transition side by side, each record
// with its own branch values; the other kinds keep one record per
// transition and walk each further target on its own.
template <class TD>
constexpr bool keepsTargetsTogether() {
  if constexpr (requires { TD::keepsTargetsTogether; })
    return TD::keepsTargetsTogether;
  else
    return false;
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
  constexpr bool together = traverse_detail::keepsTargetsTogether<TD>();
  Traverse_<IndexT>* children = scratch.records(level + 1);
  // Kept together, a level may hold more records than there are
  // transitions; the plain road makes at most one child of each.
  [[maybe_unused]] uint32_t room = 0;
  if constexpr (together) {
    room = scratch.capacity(level + 1);
    if (recordCount > room) {
      children = scratch.grow(level + 1, recordCount);
      room = scratch.capacity(level + 1);
    }
  }
  // Whether this call has made branch links or left targets for walks of
  // their own.
  bool branched = false;
  // The rare road: children[j] as the target w of record r under el, with
  // its branch link; false when w has no state in the index. It takes no
  // local by reference, so that the loop below keeps its own in registers.
  auto branchTarget = [this, &scratch, data, level](Traverse_<IndexT>* children, uint32_t j, const Traverse_<IndexT>& r,
                                                    const vesk::idd::ALEl* el, uint32_t v, uint32_t w) {
    const Node& t = nodes_[r.indexNode];
    const EdgeIt targetEnd = t.edgeEnd() - 1;
    EdgeIt te = t.edgeBegin();
    while (te != targetEnd && te->upperBound() <= w) ++te;
    if (te == targetEnd || te->child() == 0) return false;
    const uint32_t read = backward ? w : v;
    if (el->flag) TD::template updateArgument<F1>(*data[r.transition], level, read);
    Traverse_<IndexT>& child = children[j];
    child = r;
    child.effect = el + 1;
    child.stateOffset = r.stateOffset + getSmallerStates(t, te, w);
    child.indexNode = te->child();
    child.branch = scratch.branch(level + 1, {level, w, read, el->flag, r.branch});
    return true;
  };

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
        if (branched) {
          scratch.clearBranches(level + 1);
          branched = false;
        }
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
              if (el->assignsSeveral()) {
                // One target per value of the assignment that the index
                // holds below r: kept together, or the first now and each
                // other in a walk of its own, so that a transition's data
                // sees one target at a time.
                branched = true;
                const Node& t = nodes_[r.indexNode];
                const EdgeIt targetEnd = t.edgeEnd() - 1;
                bool first = true;
                for (EdgeIt te = t.edgeBegin(); te != targetEnd; ++te) {
                  if (te->child() == 0) continue;
                  const uint32_t to = std::min(te->upperBound(), el->ahi);
                  for (uint32_t x = std::max(te->lowerBound(), el->alo); x < to; ++x) {
                    if (together || first) {
                      if constexpr (together) {
                        // Room for this target and one for every record
                        // after r, which the plain road below needs.
                        if (j + (recordCount - k) >= room) {
                          children = scratch.grow(level + 1, j + 1 + (recordCount - k));
                          room = scratch.capacity(level + 1);
                        }
                      }
                      if (branchTarget(children, j, r, el, v, x)) ++j;
                    } else {
                      scratch.waiting(level).push_back({k, x});
                    }
                    first = false;
                  }
                }
                continue;
              }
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
          child.branch = r.branch;
          ++j;
        }
        if (j >= 2) {
          children[0].indexNode = e->child();
          children[0].stateOffset = h;
          traverseStateTransitions_<F1, F2, TD>(*c, j, data, children, scratch);
        }
        // The further targets of the assignments, one walk each; the walks
        // below use the lists of their own levels.
        if (branched) {
          for (const auto& [k, w] : scratch.waiting(level)) {
            scratch.clearBranches(level + 1);
            if (!branchTarget(children, 1, records[k], records[k].effect, v, w)) continue;
            children[0].indexNode = e->child();
            children[0].stateOffset = h;
            traverseStateTransitions_<F1, F2, TD>(*c, 2, data, children, scratch);
          }
          // The next call at this level starts with an empty list.
          scratch.waiting(level).clear();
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
