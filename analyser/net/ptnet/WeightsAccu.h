// The per-place (or per-transition) summary of a set of arcs: the one place
// where arc types become numbers. Enabling, firing, the action lists and the
// simulators all read arcs through it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "analyser/net/ptnet/NetOrder.h"
#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

template <class Key>
class WeightsAccu {
 public:
  // Kept small: the action lists and simulators read it in their inner loops.
  struct Weights {
    uint32_t pre = 0;                  // summed ordinary weights: consumed
    uint32_t post = 0;                 // summed transition-to-place weights: produced
    uint32_t inhibitor = 4294967295u;  // smallest inhibitor weight; all bits set: none
    uint32_t read = 0;                 // largest read weight
    bool reset = false;                // a reset arc empties the place
    bool modifierOnly = false;         // the first arc folded in, and all since, were modifier arcs
    bool untouched = true;             // no place-to-transition arc folded in yet
  };

  using WeightsPtr = std::shared_ptr<Weights>;
  // Walks in net order of the keys.
  using Map = std::map<const Key*, WeightsPtr, NetOrderLess<Key>>;
  using const_iterator = typename Map::const_iterator;

  WeightsAccu() = default;
  virtual ~WeightsAccu() = default;

  // The key's record, made with the initial values when it has none.
  WeightsPtr getWeights(const Key* key);

  // Folds a place-to-transition arc in. Sums past 4294967295 raise
  // vesk::exc::Exc rather than wrap.
  void operator()(const PTArc* arc);
  // Adds the weight to post; nothing else changes.
  void operator()(const TPArc* arc);

  const Map& weights() const { return map_; }
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }
  bool empty() const { return map_.empty(); }
  size_t size() const { return map_.size(); }
  // Null when the key has no record.
  const Weights* find(const Key* key) const;

 private:
  Map map_;
};

extern template class WeightsAccu<Place>;
extern template class WeightsAccu<Trans>;

}  // namespace kelvor::ptnet
