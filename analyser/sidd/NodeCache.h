// The cache part of an index node: one entry list per (states-diagram node,
// target index node) and transition, allocated only at the cache level.
// Built, scaled and deleted on one thread; replay threads only read it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "analyser/sidd/CacheDataList.h"
#include "analyser/sidd/SINode.h"
#include "common/exc/Messages.h"

namespace kelvor::sidd {

template <class IndexT>
void SINode_<IndexT>::initCache(unsigned n) {
  if (cacheAllocated) return;
  nrTransitions = n;
  visitCount = 0;
  cacheMaps.reset(new CacheMap[n]);
  hasCacheMarks.reset(new bool[n]());
  cacheAllocated = true;
}

template <class IndexT>
void SINode_<IndexT>::deleteCache() {
  if (!cacheAllocated) return;
  for (unsigned i = 0; i < nrTransitions; ++i) {
    if (!hasCacheMarks[i]) continue;
    hasCacheMarks[i] = false;
    cacheMaps[i].clear();
  }
  cacheAllocated = false;
  hasCacheMarks.reset();
  cacheMaps.reset();
}

template <class IndexT>
void SINode_<IndexT>::setCacheData(CacheDataList_<IndexT>* list, unsigned statesNode, unsigned targetNode,
                                   unsigned transition) {
  std::unique_ptr<CacheDataList_<IndexT>> owned(list);
  hasCacheMarks[transition] = true;
  // No target: nothing is stored, and the node owns what it was given.
  if (targetNode == 0) return;
  std::unique_ptr<CacheDataList_<IndexT>>& slot = cacheMaps[transition][statesNode][targetNode];
  if (slot.get() == list) {
    owned.release();
    return;
  }
  slot = std::move(owned);
}

// A pure lookup: workers call it on the same node at once.
template <class IndexT>
CacheDataList_<IndexT>* SINode_<IndexT>::getCacheData(unsigned statesNode, unsigned targetNode,
                                                      unsigned transition) const {
  const CacheMap& map = cacheMaps[transition];
  auto s = map.find(statesNode);
  if (s == map.end()) return nullptr;
  auto t = s->second.find(targetNode);
  return t == s->second.end() ? nullptr : t->second.get();
}

template <class IndexT>
void SINode_<IndexT>::multiplyConstant(double c,
                                       std::map<vesk::functions::Function*, vesk::functions::Function*>& done) {
  if (!cacheAllocated) return;
  for (unsigned i = 0; i < nrTransitions; ++i) {
    if (!hasCacheMarks[i]) continue;
    for (auto& [statesNode, targets] : cacheMaps[i]) {
      for (auto& [target, list] : targets) {
        if (list != nullptr) list->multiplyConstant(c, done);
      }
    }
  }
}

template <class IndexT>
void SINode_<IndexT>::getCachedIddNodes(std::map<IndexT, IndexT>& nodes) const {
  if (!cacheAllocated) return;
  for (unsigned i = 0; i < nrTransitions; ++i) {
    if (!hasCacheMarks[i]) continue;
    for (const auto& [statesNode, targets] : cacheMaps[i]) nodes[statesNode] = 1;
  }
}

template <class IndexT>
template <class F>
void SINode_<IndexT>::forEachCachedList_(unsigned statesNode, F f) const {
  for (unsigned i = 0; i < nrTransitions; ++i) {
    if (!hasCacheMarks[i]) continue;
    auto s = cacheMaps[i].find(statesNode);
    if (s == cacheMaps[i].end()) continue;
    for (const auto& [target, list] : s->second) {
      if (list != nullptr) f(*list);
    }
  }
}

template <class IndexT>
uint64_t SINode_<IndexT>::getNrCachedRows(unsigned statesNode, std::map<IndexT, IndexT>& rows) const {
  if (!cacheAllocated) return 0;
  forEachCachedList_(statesNode, [&](const auto& list) { list.countRows(rows); });
  return rows.size();
}

template <class IndexT>
uint64_t SINode_<IndexT>::getNrCachedCols(unsigned statesNode, std::map<IndexT, IndexT>& cols) const {
  if (!cacheAllocated) return 0;
  forEachCachedList_(statesNode, [&](const auto& list) { list.countCols(cols); });
  return cols.size();
}

// 0 for an empty map, which no caller passes.
template <class IndexT>
uint64_t SINode_<IndexT>::getMaxIndex(const std::map<IndexT, IndexT>& m) {
  return m.empty() ? 0 : m.rbegin()->first;
}

// One more than the largest cached row per states-diagram node, so that the
// count bounds every row of the group; 0 when its lists hold no pair.
template <class IndexT>
uint64_t SINode_<IndexT>::determineMaximalRow() {
  if (!cacheAllocated) return 0;
  std::map<IndexT, IndexT> nodes;
  getCachedIddNodes(nodes);
  uint64_t result = 0;
  for (const auto& [statesNode, unused] : nodes) {
    std::map<IndexT, IndexT> rows;
    getNrCachedRows(static_cast<unsigned>(statesNode), rows);
    const uint64_t count = rows.empty() ? 0 : static_cast<uint64_t>(getMaxIndex(rows)) + 1;
    maximalRows.insert_or_assign(static_cast<uint32_t>(statesNode), count);
    result = std::max(result, count);
  }
  if (result > maximalRowsInNode) maximalRowsInNode = result;
  return result;
}

template <class IndexT>
void SINode_<IndexT>::getCacheSizes(unsigned long& visits, unsigned long& entries, double& size) const {
  visits += visitCount;
  if (!cacheAllocated) return;
  for (unsigned i = 0; i < nrTransitions; ++i) {
    if (!hasCacheMarks[i]) continue;
    for (const auto& [statesNode, targets] : cacheMaps[i]) {
      for (const auto& [target, list] : targets) {
        if (list == nullptr) continue;
        entries += list->entries();
        size += list->normArraySize();
      }
    }
  }
}

// Traces its total, count and quotient whenever it finds a list.
template <class IndexT>
double SINode_<IndexT>::avgRelativeCompression() const {
  if (!cacheAllocated) return 0.0;
  double total = 0.0;
  uint32_t count = 0;
  for (unsigned i = 0; i < nrTransitions; ++i) {
    if (!hasCacheMarks[i]) continue;
    for (const auto& [statesNode, targets] : cacheMaps[i]) {
      for (const auto& [target, list] : targets) {
        if (list == nullptr) continue;
        total += list->relativeCompression();
        ++count;
      }
    }
  }
  if (count == 0) return 0.0;
  const double avg = total / count;
  MESSAGE(" c/cnt : %f/ %u = %f\n", total, count, avg);
  return avg;
}

}  // namespace kelvor::sidd
