#include "common/dd/OpCache.h"

#include <cstring>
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
  setGrowAt_();
}

template <class Entry>
void OpCache<Entry>::setGrowAt_() {
  growAt_ = mask_ == fullMask_ ? ~uint64_t{0} : (uint64_t{mask_} + 1) / 2;
}

template <class Entry>
void OpCache<Entry>::growTo(uint64_t n) {
  const uint32_t old = mask_;
  reserve(n);
  if (mask_ != old) {
    // An entry at its key's slot s moves to s plus a multiple of the old
    // size; those slots were never written, so nothing is overwritten.
    // Entries off their key's slot (after reserve) stay where they are.
    for (uint64_t s = 0; s <= old; ++s) {
      Entry& e = table_[s];
      if (!e.used()) continue;
      const uint32_t d = e.mix() & mask_;
      if (d <= old) continue;
      // Whole bytes: a state count's number moves with its entry, and the
      // bytes left behind are a valid (possibly allocated) value.
      alignas(Entry) unsigned char tmp[sizeof(Entry)];
      std::memcpy(tmp, static_cast<void*>(&table_[d]), sizeof(Entry));
      std::memcpy(static_cast<void*>(&table_[d]), static_cast<void*>(&e), sizeof(Entry));
      std::memcpy(static_cast<void*>(&e), tmp, sizeof(Entry));
      if constexpr (std::is_trivially_copyable_v<Entry>) {
        e = Entry{};
      } else {
        e.node = 0;
      }
    }
  }
  setGrowAt_();
}

template <class Entry>
OpCache<Entry>::~OpCache() = default;

template <class Entry>
void OpCache<Entry>::clear() {
  static_assert(std::is_trivially_copyable_v<Entry> || std::is_same_v<Entry, StatesOpEntry>);
  if constexpr (std::is_trivially_copyable_v<Entry>) mem_.zero((static_cast<std::size_t>(mask_) + 1) * sizeof(Entry));
  stores_ = 0;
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
  stores_ = 0;
}

template class OpCache<FireOpEntry>;
template class OpCache<BasicOpEntry>;
template class OpCache<UnaryOpEntry>;
template class OpCache<AbstractOpEntry>;
template class OpCache<StatesOpEntry>;

}  // namespace vesk::dd
