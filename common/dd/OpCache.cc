#include "common/dd/OpCache.h"

#include <ostream>
#include <type_traits>

namespace vesk::dd {

namespace {
// The prefix a fresh table starts with.
constexpr uint32_t kStartBits = 10;
}  // namespace

template <class Entry>
OpCache<Entry>::OpCache(uint32_t bits)
    : bits(static_cast<int32_t>(bits)),
      fullMask_(tableMask(bits)),
      mask_(tableMask(bits < kStartBits ? bits : kStartBits)),
      mem_((static_cast<std::size_t>(tableMask(bits)) + 1) * sizeof(Entry)) {
  table_ = static_cast<Entry*>(mem_.data());
}

template <class Entry>
OpCache<Entry>::~OpCache() = default;

template <class Entry>
void OpCache<Entry>::clear() {
  static_assert(std::is_trivially_copyable_v<Entry> || std::is_same_v<Entry, StatesOpEntry>);
  if constexpr (std::is_trivially_copyable_v<Entry>) mem_.zero((static_cast<std::size_t>(mask_) + 1) * sizeof(Entry));
}

template <class Entry>
void OpCache<Entry>::analyze(std::ostream& os) const {
  uint32_t used = 0;
  for (uint64_t i = 0; i <= mask_; ++i) {
    if (table_[i].used()) ++used;
  }
  // Slots past the prefix were never written.
  const uint32_t unused = fullMask_ - used + 1;
  const uint32_t mb = (Entry::kPrintedSize << (static_cast<uint32_t>(bits) & 31u)) >> 20;
  os << "used/not used/entry size/cache size: " << used << " " << unused << " " << Entry::kPrintedSize << " " << mb
     << "MB\n";
}

StatesOpCache::~StatesOpCache() {
  // Only entries of the prefix can hold storage; past it the table is still
  // the zero bytes of a fresh one.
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
