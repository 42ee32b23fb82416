// The replay kind of the lockstep walk: above the cache level the walk fills
// each transition's argument with the values of its path; at every
// cache-level node the cached entry lists stand in for the subtree below,
// each entry's partial rate evaluated once with those values and applied
// to its run at the path's offsets. The multi-copy replay applies every
// entry once per copy of its record's range, with the rate of one
// evaluation.
//
// Each multiplication job owns its data objects and arguments; the caches,
// runs and rate functions are shared and only read, so jobs replay at once.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "analyser/policy/Firing.h"
#include "analyser/sidd/CacheDataList.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/ExtractionALL.h"
#include "analyser/sidd/ExtractionBLOCK.h"
#include "analyser/sidd/ExtractionLINE.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "analyser/sidd/ReplayBLOCK.h"
#include "analyser/sidd/ReplayLINE.h"
#include "analyser/sidd/SINode.h"
#include "analyser/sidd/Traverse.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"
#include "common/functions/FunctionArgument.h"

namespace kelvor::sidd {

template <class IndexT, class A>
class TraverseDataCompute_ {
 public:
  using Entry = CacheEntry_<IndexT>;

  TraverseDataCompute_(A& arg, vesk::functions::FunctionArgument* argument)
      : cacheLevel(arg.cacheLevel), mult_arg(arg), argument(argument) {}

  // The rows of a cache-level node are finished in one visit, so the
  // several targets of one transition arrive side by side.
  static constexpr bool keepsTargetsTogether = true;

  template <class F>
  static bool useNode(typename F::Extraction& extraction, SINode_<IndexT>& indexNode, uint32_t statesNode,
                      bool* needsTraversal, bool& atCacheLevel, uint32_t recordCount, Traverse_<IndexT>* records,
                      TraverseDataCompute_* const* data) {
    if (!atCacheNode(indexNode, statesNode, needsTraversal, atCacheLevel, recordCount, data)) return false;
    if constexpr (std::is_same_v<typename F::Extraction, ExtractionALL>) {
      A& arg = data[0]->mult_arg;
      double* x = arg.x->content();
      double* y = arg.y->content();
      forEachEntry(indexNode, statesNode, recordCount, records, data,
                   [x, y](Entry& e, double rate, IndexT rowBase, IndexT colBase) {
                     e.getData()->processData(rowBase, colBase, rate, x, y);
                   });
    } else if constexpr (std::is_same_v<typename F::Extraction, ExtractionMULTI>) {
      replayCopies<std::is_same_v<typename F::Firing, ctmc::BWDFiring>>(indexNode, statesNode, recordCount, records,
                                                                        data);
    } else if constexpr (std::is_same_v<typename F::Extraction, ExtractionLINE>) {
      if (replayLine<F, IndexT>(
              extraction, indexNode, statesNode, records[0].stateOffset, data[0]->mult_arg,
              [&](auto&& apply) { forEachEntry(indexNode, statesNode, recordCount, records, data, apply); }))
        data[0]->changed = true;
    } else if constexpr (std::is_same_v<typename F::Extraction, ExtractionBLOCK>) {
      if (replayBlock<typename F::Basic, IndexT>(
              indexNode, statesNode, records[0].stateOffset, data[0]->mult_arg,
              [&](auto&& apply) { forEachEntry(indexNode, statesNode, recordCount, records, data, apply); }))
        data[0]->changed = true;
    } else {
      static_assert(std::is_same_v<typename F::Extraction, ExtractionALL>, "no replay for this extraction policy");
    }
    return true;
  }

  // The replay walks nothing below the cache level: only the places above
  // it reach the argument.
  template <class F>
  static void updateArgument(TraverseDataCompute_& d, uint32_t level, uint32_t value) {
    d.argument->set(value, level);
  }

  // The walk asks for a list only below a node it descended into, which
  // useNode never lets it do at the cache level.
  template <class F>
  [[noreturn]] CacheDataList_<IndexT>* createCacheData() {
    ERROR("TraverseDataCompute::createCacheData should never be called!\n");
  }

  // Summed by the walk's entry; the jobs ignore the sum.
  unsigned walkResult() const { return changed ? 1u : 0u; }

  // --- the steps every replay variant shares ---

  // False above the cache level: the walk descends and fills the
  // arguments. At a cache-level node nothing below is walked. Reaching a
  // terminal means no cache level lies above it, and a terminal holds no
  // cache: raised rather than a product that silently misses entries.
  static bool atCacheNode(SINode_<IndexT>& indexNode, uint32_t statesNode, bool* needsTraversal, bool& atCacheLevel,
                          uint32_t recordCount, TraverseDataCompute_* const* data) {
    if (statesNode == 0) return true;
    if (statesNode == 1) {
      throw vesk::exc::Exc(VESK_HERE, "cache replay reached the terminals: cache level " +
                                          std::to_string(data[0]->cacheLevel) + " is not the level of an inner node");
    }
    if (data[0]->cacheLevel != indexNode.level) return false;
    atCacheLevel = true;
    for (uint32_t k = 0; k < recordCount; ++k) needsTraversal[k] = false;
    return true;
  }

  // Calls apply(entry, rate, rowBase, colBase) for every cached entry of
  // every record at this node, records and entries in order; the rate is
  // the entry's partial function on the record's own argument.
  template <class Apply>
  static void forEachEntry(const SINode_<IndexT>& indexNode, uint32_t statesNode, uint32_t recordCount,
                           const Traverse_<IndexT>* records, TraverseDataCompute_* const* data, Apply&& apply) {
    const IndexT rowBase = records[0].stateOffset;
    for (uint32_t k = 1; k < recordCount; ++k) {
      const Traverse_<IndexT>& r = records[k];
      const CacheDataList_<IndexT>* list = cacheOf(indexNode, statesNode, r);
      TraverseDataCompute_& d = *data[r.transition];
      const uint64_t n = list->size();
      d.rateEvaluations += n;
      if (r.branch != nullptr) d.readBranches(r);
      for (uint64_t i = 0; i < n; ++i) {
        Entry& e = *list->getElementAt(static_cast<unsigned>(i));
        apply(e, e.computeRate(d.argument, indexNode.level), rowBase, r.stateOffset);
      }
    }
  }

  // Every record's entries over the copies [firstCopy, endCopy) of its
  // range, row and column moved by whole copies and the column by the
  // record's shift on top. Backward, a shifted record reaches its row from
  // the copy below: its range moves up by one, so that row copy j + 1 reads
  // column copy j as the forward pass pairs row copy j with column copy
  // j + 1, and no column falls below copy 0.
  template <bool backward>
  static void replayCopies(const SINode_<IndexT>& indexNode, uint32_t statesNode, uint32_t recordCount,
                           const Traverse_<IndexT>* records, TraverseDataCompute_* const* data) {
    A& arg = data[0]->mult_arg;
    double* x = arg.x->content();
    double* y = arg.y->content();
    const ExtractionMULTI& multi = ExtractionMULTI::getInstance();
    const uint64_t perCopy = multi.statesPerCopy;
    std::vector<double>& rates = data[0]->rates_;
    for (uint32_t k = 1; k < recordCount; ++k) {
      const Traverse_<IndexT>& r = records[k];
      const CacheDataList_<IndexT>* list = cacheOf(indexNode, statesNode, r);
      TraverseDataCompute_& d = *data[r.transition];
      const uint64_t n = list->size();
      // Once per visit, whatever the number of copies.
      if (r.branch != nullptr) d.readBranches(r);
      rates.resize(n);
      for (uint64_t i = 0; i < n; ++i)
        rates[i] = list->getElementAt(static_cast<unsigned>(i))->computeRate(d.argument, indexNode.level);
      d.rateEvaluations += n;
      const bool up = backward && r.columnShift != 0;
      const uint64_t first = uint64_t{r.firstCopy} + (up ? 1 : 0);
      const uint64_t end = uint64_t{r.endCopy} + (up ? 1 : 0);
      if (first >= end) continue;
      // The highest copy a row or column of the range reaches.
      const uint64_t top = end - 1 + (!backward && r.columnShift != 0 ? 1 : 0);
      if (top >= multi.copyCount) outsideCopies(r, multi.copyCount);
      IndexT rowBase = records[0].stateOffset + first * perCopy;
      IndexT colBase = r.stateOffset + first * perCopy;
      colBase = backward ? colBase - r.columnShift : colBase + r.columnShift;
      for (uint64_t j = first; j < end; ++j, rowBase += perCopy, colBase += perCopy) {
        for (uint64_t i = 0; i < n; ++i)
          list->getElementAt(static_cast<unsigned>(i))->getData()->processData(rowBase, colBase, rates[i], x, y);
      }
    }
  }

  uint32_t cacheLevel;
  // Rates computed by this transition's walks so far.
  uint64_t rateEvaluations = 0;
  // Not owned: the job's vectors.
  A& mult_arg;
  // Cleared by the job before each walk; set only by the in-place sweeps.
  bool changed = false;
  // Not owned: the job's argument of this transition.
  vesk::functions::FunctionArgument* argument;

 private:
  // Records of one transition that differ in the values their assignments
  // chose share the argument: each puts its own values in before its rates.
  void readBranches(const Traverse_<IndexT>& r) {
    for (const TraverseBranch* b = r.branch; b != nullptr; b = b->up)
      if (b->read) argument->set(b->argument, b->level);
  }

  // A record without a list was never built over these states: an
  // internal error.
  static const CacheDataList_<IndexT>* cacheOf(const SINode_<IndexT>& indexNode, uint32_t statesNode,
                                               const Traverse_<IndexT>& r) {
    const CacheDataList_<IndexT>* list = nullptr;
    if (indexNode.cacheAllocated && r.transition < indexNode.nrTransitions && indexNode.hasCacheMarks[r.transition])
      list = indexNode.getCacheData(statesNode, r.indexNode, r.transition);
    if (list == nullptr) missingCache(indexNode, statesNode, r);
    return list;
  }

  // The multi-copy replay's scratch for the rates of one record.
  std::vector<double> rates_;

  [[noreturn]] static void outsideCopies(const Traverse_<IndexT>& r, uint32_t copies) {
    throw vesk::exc::Exc(VESK_HERE, "the copy range [" + std::to_string(r.firstCopy) + ", " +
                                        std::to_string(r.endCopy) + ") of transition " + std::to_string(r.transition) +
                                        " leads outside the " + std::to_string(copies) + " copies");
  }

  [[noreturn]] static void missingCache(const SINode_<IndexT>& indexNode, uint32_t statesNode,
                                        const Traverse_<IndexT>& r) {
    throw vesk::exc::Exc(VESK_HERE, "no cache for transition " + std::to_string(r.transition) + " at a node of level " +
                                        std::to_string(indexNode.level) + " (states node " +
                                        std::to_string(statesNode) + ", target index node " +
                                        std::to_string(r.indexNode) + "): the caches were built over other states");
  }
};

}  // namespace kelvor::sidd
