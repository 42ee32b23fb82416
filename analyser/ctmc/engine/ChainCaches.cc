#include "analyser/ctmc/engine/ChainCaches.h"

#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/IndexDataBase.h"
#include "analyser/sidd/IndexPairBase.h"

namespace kelvor::ctmc {

namespace chain_caches {

namespace {

std::vector<kelvor::sidd::IndexPairBase<unsigned long>*>& rowTable() {
  static std::vector<kelvor::sidd::IndexPairBase<unsigned long>*> table;
  return table;
}

}  // namespace

void createRowTable(uint64_t rows) {
  // At least one slot, so that a table without rows is still a table.
  std::vector<kelvor::sidd::IndexPairBase<unsigned long>*> fresh(std::max<uint64_t>(rows, 1), nullptr);
  rowTable().swap(fresh);
  kelvor::sidd::ExtractionLINE::getInstance().rowBuckets = rowTable().data();
}

void releaseRowTable() {
  kelvor::sidd::ExtractionLINE::getInstance().rowBuckets = nullptr;
  std::vector<kelvor::sidd::IndexPairBase<unsigned long>*>().swap(rowTable());
}

}  // namespace chain_caches

template <class Cfg>
void FiniteCTMCModel_<Cfg>::claimCaches_(const void* tag, bool rowTable) {
  const uint32_t n = this->numberOfTransitions();
  // Slots made for fewer records, or at another level, cannot take this pass.
  if (cacheOwner_ != nullptr && (cacheOwner_ != tag || cacheSlots_ < n || cachedLevel_ != cacheLevel)) dropCaches_();
  cacheOwner_ = tag;
  cacheOwnerRows_ = cacheOwnerRows_ || rowTable;
  cacheSlots_ = n;
  cachedLevel_ = cacheLevel;
}

template <class Cfg>
void FiniteCTMCModel_<Cfg>::dropCaches_() {
  using Node = typename StateIndex::Node;
  kelvor::sidd::IndexDataBase<unsigned long>::clearLookUpTables();
  kelvor::sidd::CacheEntry_<unsigned long>::clearLookUpTable();
  kelvor::sidd::CacheDelete<Node> del(cachedLevel_);
  stateIndex.simpleTraverse_(stateIndex.getRoot(), del);
  stateIndex.unmark();
  if (cacheOwnerRows_) chain_caches::releaseRowTable();
  cacheOwnerRows_ = false;
  // Jobs made before see the change; dropping nothing changes nothing (the
  // other jobs of a run that drops its caches).
  if (cacheOwner_ != nullptr) ++cacheGeneration_;
  cacheOwner_ = nullptr;
  cachedLevel_ = cacheLevel;
}

template <class Cfg>
const vesk::idd::ALEl* const* FiniteCTMCModel_<Cfg>::walkEffects(bool backward) {
  if (!effects_) effects_ = std::make_unique<ChainEffects>();
  for (uint32_t t = effects_->size(); t < this->numberOfTransitions(); ++t)
    effects_->add(*this->getTrDetails(t).al, this->ratePlaces(t), this->neverFires(t));
  return effects_->effects(backward);
}

using Traits = kelvor::net_dd::IddNetDDTraits;
template void FiniteCTMCModel_<Traits>::claimCaches_(const void*, bool);
template void FiniteCTMCModel_<Traits>::dropCaches_();
template const vesk::idd::ALEl* const* FiniteCTMCModel_<Traits>::walkEffects(bool);

}  // namespace kelvor::ctmc
