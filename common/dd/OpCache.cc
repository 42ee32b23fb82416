#include "common/dd/OpCache.h"

#include <ostream>
#include <type_traits>

namespace vesk::dd {

template <class Entry>
OpCache<Entry>::OpCache(uint32_t bits)
    : bits(static_cast<int32_t>(bits)), mask_(tableMask(bits)),
      mem_((static_cast<std::size_t>(tableMask(bits)) + 1) * sizeof(Entry)) {
  table_ = static_cast<Entry*>(mem_.data());
}

template <class Entry>
OpCache<Entry>::~OpCache() = default;

template <class Entry>
void OpCache<Entry>::clear() {
  static_assert(std::is_trivially_copyable_v<Entry> || std::is_same_v<Entry, StatesOpEntry>);
  if constexpr (std::is_trivially_copyable_v<Entry>) mem_.zero();
}

template <class Entry>
void OpCache<Entry>::analyze(std::ostream& os) const {
  uint32_t used = 0;
  uint32_t unused = 0;
  for (uint64_t i = 0; i <= mask_; ++i) {
    if (table_[i].used()) {
      ++used;
    } else {
      ++unused;
    }
  }
  const uint32_t mb = (Entry::kPrintedSize << (static_cast<uint32_t>(bits) & 31u)) >> 20;
  os << "used/not used/entry size/cache size: " << used << " " << unused << " " << Entry::kPrintedSize << " " << mb
     << "MB\n";
}

StatesOpCache::~StatesOpCache() {
  // Only entries whose value ever became non-zero hold storage; the rest are
  // still the zero bytes of a fresh table.
  for (uint64_t i = 0; i <= mask_; ++i) table_[i].value.~LongInt();
}

void StatesOpCache::resetNodes() {
  for (uint64_t i = 0; i <= mask_; ++i) {
    if (table_[i].node != 0) table_[i].node = 0;
  }
}

template class OpCache<FireOpEntry>;
template class OpCache<BasicOpEntry>;
template class OpCache<UnaryOpEntry>;
template class OpCache<AbstractOpEntry>;
template class OpCache<StatesOpEntry>;

}  // namespace vesk::dd
