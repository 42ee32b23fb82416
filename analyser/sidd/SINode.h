// One node of the state index: the copied intervals of a diagram node with
// the state offsets the index computation adds on the way down, and the
// per-transition caches of rate-matrix entries of the cache level.
//
// The index holds one node per reachable diagram node, so this record exists
// millions of times in large indexes and the walks read its edges in every
// inner loop: the edge data and the level come first, the cache part (used
// only at the cache level) after it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "analyser/sidd/CacheDataList.h"

namespace vesk::functions {
class Function;
}

namespace kelvor::sidd {

template <class IndexT>
class SINode_ {
 public:
  // The interval [lowerBound, upperBound) of the node's variable.
  class Edge {
   public:
    // The width is stored in 32 bits; the builder checks that it fits.
    Edge(IndexT offset, uint64_t width, uint32_t child, uint32_t upperBound, uint32_t lowerBound)
        : offset_(offset),
          width_(static_cast<uint32_t>(width)),
          child_(child),
          upperBound_(upperBound),
          lowerBound_(lowerBound) {}

    // Index, relative to the node, of the first state of the interval.
    IndexT offset() const { return offset_; }
    // States below the child: the index distance between two values.
    uint32_t width() const { return width_; }
    uint32_t child() const { return child_; }
    uint32_t upperBound() const { return upperBound_; }
    uint32_t lowerBound() const { return lowerBound_; }

   private:
    IndexT offset_;
    uint32_t width_;
    uint32_t child_;
    uint32_t upperBound_;
    uint32_t lowerBound_;
  };

  using EdgeVector = std::vector<Edge>;
  using EdgeIt = typename EdgeVector::const_iterator;
  // Per transition: states-diagram node -> target index node -> entry list,
  // owned by the map, so that a walk or a solve ended by an exception
  // releases the lists with the index.
  using CacheMap = std::map<uint32_t, std::map<uint32_t, std::unique_ptr<CacheDataList_<IndexT>>>>;

  // The states below the node: the sentinel's offset.
  IndexT reachableStates() const { return edgeList.back().offset(); }
  // Edges, sentinel included.
  unsigned edges() const { return static_cast<unsigned>(edgeList.size()); }
  EdgeIt edgeBegin() const { return edgeList.begin(); }
  EdgeIt edgeEnd() const { return edgeList.end(); }

  // --- edge part, written only while the index is built ---
  // Ascending intervals up to the last bound of the diagram node, then the
  // sentinel {states below, 0, 0, 0, 0}.
  EdgeVector edgeList;
  uint32_t level = 0;
  // The diagram node copied; 0 once the index is built.
  uint32_t ddNode = 0;

  // --- cache part ---
  // Visited mark of the layer walks; cleared by StaticIdd_::unmark.
  bool visited = false;
  // True while cacheMaps and hasCacheMarks exist.
  bool cacheAllocated = false;
  // Elements of cacheMaps and hasCacheMarks, while they exist.
  uint32_t nrTransitions = 0;
  uint32_t visitCount = 0;
  // States-diagram node -> bound on the cached rows (a 32-bit value).
  std::map<uint32_t, uint64_t> maximalRows;
  // One element per transition; the node owns the lists stored in them.
  std::unique_ptr<CacheMap[]> cacheMaps;
  // Per transition: a list has been offered to this node.
  std::unique_ptr<bool[]> hasCacheMarks;

  // The largest row count of any node since the program started.
  static inline uint64_t maximalRowsInNode = 0;

  // --- cache operations, defined in NodeCache.h ---
  void initCache(unsigned n);
  void deleteCache();
  void setCacheData(CacheDataList_<IndexT>* list, unsigned statesNode, unsigned targetNode, unsigned transition);
  CacheDataList_<IndexT>* getCacheData(unsigned statesNode, unsigned targetNode, unsigned transition) const;
  void multiplyConstant(double c, std::map<vesk::functions::Function*, vesk::functions::Function*>& done);
  void getCachedIddNodes(std::map<IndexT, IndexT>& nodes) const;
  uint64_t getNrCachedRows(unsigned statesNode, std::map<IndexT, IndexT>& rows) const;
  uint64_t getNrCachedCols(unsigned statesNode, std::map<IndexT, IndexT>& cols) const;
  static uint64_t getMaxIndex(const std::map<IndexT, IndexT>& m);
  uint64_t determineMaximalRow();

  // --- cache figures, defined in NodeCache.h ---
  void getCacheSizes(unsigned long& visits, unsigned long& entries, double& size) const;
  double avgRelativeCompression() const;

 private:
  // Every cached list kept for statesNode, over all transitions.
  template <class F>
  void forEachCachedList_(unsigned statesNode, F f) const;
};

}  // namespace kelvor::sidd
