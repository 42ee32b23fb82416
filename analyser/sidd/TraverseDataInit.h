// The cache-building kind of the lockstep walk. Below every cache-level node
// it groups a transition's entries by their partially evaluated rate (the
// rate with the places at and below the cache level fixed), cuts each group
// into runs and leaves one entry list per position, with node-relative
// pairs, so that any path reaching the node can replay it at its own
// offsets.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "analyser/sidd/CacheDataList.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/CacheInfo.h"
#include "analyser/sidd/IndexDataCollector.h"
#include "analyser/sidd/SINode.h"
#include "analyser/sidd/Traverse.h"
#include "analyser/sidd/TraverseDataBase.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/longint/LongInt.h"

namespace kelvor::sidd {

template <class IndexT>
class TraverseDataInit_ : public TraverseDataBase_<IndexT> {
 public:
  using Function = vesk::functions::Function;
  using Collector = IndexDataCollector_<IndexT>;

  TraverseDataInit_() : cacheInfo(std::make_unique<CacheInfo_<IndexT>>()) {}
  TraverseDataInit_(const TraverseDataInit_&) = delete;
  TraverseDataInit_& operator=(const TraverseDataInit_&) = delete;
  // A walk ended by an exception leaves its open groups: their functions,
  // detectors and own runs die here (shared runs go with the run table).
  ~TraverseDataInit_() {
    for (auto& [g, c, b] : order_) {
      for (IndexDataBase<IndexT>* d : c->instances()) {
        if (d->refs() == 0 && d->getType() != 1 && d->getType() != 3) delete d;
      }
      delete c;
      delete g;
    }
    cacheInfo->collectors->clear();
  }

  template <class F>
  static bool useNode(typename F::Extraction& extraction, SINode_<IndexT>& indexNode, uint32_t statesNode,
                      bool* needsTraversal, bool& atCacheLevel, uint32_t recordCount, Traverse_<IndexT>* records,
                      TraverseDataInit_* const* data) {
    return TraverseDataBase_<IndexT>::template useNode<F>(extraction, indexNode, statesNode, needsTraversal,
                                                          atCacheLevel, recordCount, records, data);
  }

  // Only the places at and below the cache level go into the lower argument;
  // those above are the replay's.
  template <class F>
  static void updateArgument(TraverseDataInit_& d, uint32_t level, uint32_t value) {
    if (level >= d.cacheLevel) d.lowerArgument->set(value, level);
  }

  template <class F>
  void takeEntry(IndexT row, IndexT col, const TraverseBranch* branch) {
    add<F>(row, col, branch);
  }
  void startCache(IndexT rows, IndexT cols) {
    rowBase = rows;
    colBase = cols;
  }

  // One matrix entry below the current cache-level node. The entries of
  // one group have one partial rate and, where assignments to several
  // values chose targets, the same choices: so every group holds one
  // entry per row, its rows increasing.
  template <class F>
  void add(IndexT row, IndexT col, const TraverseBranch* branch = nullptr) {
    std::unique_ptr<Function> g(rateFunction->setConstants(lowerArgument));
    // First insertion order, so that entry order and dumps never depend on
    // where the allocator put a function.
    for (Group& k : order_) {
      if (sameBranches(k.branch, branch) && k.rate->equals(g.get())) {
        k.collector->template checkForInstance<F>(row - rowBase, col - colBase);
        return;
      }
    }
    auto c = std::make_unique<Collector>();
    c->template checkForInstance<F>(row - rowBase, col - colBase);
    order_.reserve(order_.size() + 1);
    cacheInfo->collectors->emplace(g.get(), c.get());
    order_.push_back(Group{g.release(), c.release(), copyBranches(branch)});
  }

  // The list of the position just left; the caller owns and stores it.
  template <class F>
  CacheDataList_<IndexT>* createCacheData() {
    auto list = std::make_unique<CacheDataList_<IndexT>>();
    std::vector<CacheEntry_<IndexT>*> work;
    struct Guard {
      std::vector<CacheEntry_<IndexT>*>& w;
      ~Guard() {
        for (CacheEntry_<IndexT>* e : w) delete e;
      }
    } guard{work};
    while (!order_.empty()) {
      auto [g, c, b] = order_.front();
      order_.erase(order_.begin());
      cacheInfo->collectors->erase(g);
      std::unique_ptr<Function> rate(g);
      std::unique_ptr<Collector> detector(c);
      detector->template createRemainingInstances<F>();
      for (IndexDataBase<IndexT>* d : detector->instances()) {
        work.reserve(work.size() + 1);
        work.push_back(new CacheEntry_<IndexT>(d, rate.get()));
      }
      // The entries hold the function now; without one it dies here.
      if (rate->getRefCount() > 0) rate.release();
    }
    branches_.clear();
    while (!work.empty()) {
      auto candidate = CacheEntry_<IndexT>::smallest(work);
      list->addElement(*candidate);
      work.erase(candidate);
    }
    return list.release();
  }

  const vesk::aux::LongInt& walkResult() const { return total; }

  uint32_t cacheLevel = 0;
  std::unique_ptr<CacheInfo_<IndexT>> cacheInfo;
  // Not owned.
  Function* rateFunction = nullptr;
  // Not owned; binds the places at and below the cache level only (a
  // LowerLevelArgument for general expressions).
  vesk::functions::FunctionArgument* lowerArgument = nullptr;
  IndexT rowBase = 0;
  IndexT colBase = 0;
  vesk::aux::LongInt total{0};
  // The argument of the places above the cache level, for the multi-level
  // builds; nothing here reads it.
  vesk::functions::FunctionArgument* upperArgument = nullptr;

 private:
  struct Group {
    Function* rate;
    Collector* collector;
    // The choices of the group's entries, kept here: the walk's links die
    // with the call that made them.
    const TraverseBranch* branch;
  };

  // A copy of the links of b that lives as long as this object.
  const TraverseBranch* copyBranches(const TraverseBranch* b) {
    if (b == nullptr) return nullptr;
    const TraverseBranch* up = copyBranches(b->up);
    branches_.push_back(TraverseBranch{b->level, b->value, b->argument, b->read, up});
    return &branches_.back();
  }

  // The groups of the open position in first-insertion order; the same
  // pairs as cacheInfo's map.
  std::vector<Group> order_;
  std::deque<TraverseBranch> branches_;
};

}  // namespace kelvor::sidd
