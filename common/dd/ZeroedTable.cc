#include "common/dd/ZeroedTable.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vesk::dd {

namespace {
constexpr std::size_t kMapFrom = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

void* mapZeroed(std::size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// A table of several huge pages starts on a huge-page boundary and asks for
// huge pages past its first one: random slots over a large table miss the
// translation caches with small pages, while a small run, which writes
// only the start of its tables, keeps small pages and little memory. Where
// the system offers no huge pages the advice fails and changes nothing.
void* mapLarge(std::size_t bytes) {
  if (bytes < 2 * kHugePage) return mapZeroed(bytes);
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t len = (bytes + page - 1) / page * page;
  auto* raw = static_cast<unsigned char*>(mapZeroed(len + kHugePage));
  if (raw == nullptr) return mapZeroed(bytes);
  const auto addr = reinterpret_cast<std::uintptr_t>(raw);
  const std::size_t head = (kHugePage - addr % kHugePage) % kHugePage;
  if (head > 0) munmap(raw, head);
  const std::size_t tail = kHugePage - head;
  if (tail > 0) munmap(raw + head + len, tail);
  unsigned char* p = raw + head;
  madvise(p + kHugePage, bytes - kHugePage, MADV_HUGEPAGE);
  return p;
}
}  // namespace

ZeroedTable::ZeroedTable(std::size_t bytes) : bytes_(bytes) {
  if (bytes == 0) return;
  if (bytes >= kMapFrom) {
    void* p = mapLarge(bytes);
    if (p == nullptr) throw std::bad_alloc();
    data_ = p;
    mapped_ = true;
  } else {
    data_ = std::calloc(1, bytes);
    if (data_ == nullptr) throw std::bad_alloc();
  }
}

ZeroedTable::~ZeroedTable() { release(); }

ZeroedTable::ZeroedTable(ZeroedTable&& o) noexcept : data_(o.data_), bytes_(o.bytes_), mapped_(o.mapped_) {
  o.data_ = nullptr;
  o.bytes_ = 0;
  o.mapped_ = false;
}

ZeroedTable& ZeroedTable::operator=(ZeroedTable&& o) noexcept {
  if (this != &o) {
    release();
    data_ = o.data_;
    bytes_ = o.bytes_;
    mapped_ = o.mapped_;
    o.data_ = nullptr;
    o.bytes_ = 0;
    o.mapped_ = false;
  }
  return *this;
}

void ZeroedTable::zero(std::size_t prefix) {
  if (data_ == nullptr) return;
  const std::size_t bytes = std::min(prefix, bytes_);
  if (!mapped_ || bytes < kMapFrom) {
    std::memset(data_, 0, bytes);
    return;
  }
  // Pages in memory are written over: the table will use them again, and a
  // fault per page afterwards would cost more. Pages not in memory (never
  // touched, or swapped out) are dropped, so they read as zero again.
  // Only whole pages are dropped: bytes past the prefix stay as they are.
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t pages = (bytes + page - 1) / page;
  auto* base = static_cast<unsigned char*>(data_);
  auto drop = [&](unsigned char* from, std::size_t len) {
    const std::size_t whole = len / page * page;
    if (whole == 0 || madvise(from, whole, MADV_DONTNEED) != 0) {
      std::memset(from, 0, len);
    } else if (whole < len) {
      std::memset(from + whole, 0, len - whole);
    }
  };
  std::vector<unsigned char> resident(pages);
  if (mincore(data_, bytes, resident.data()) != 0) {
    drop(base, bytes);
    return;
  }
  for (std::size_t i = 0; i < pages;) {
    const bool in = (resident[i] & 1u) != 0;
    std::size_t j = i + 1;
    while (j < pages && ((resident[j] & 1u) != 0) == in) ++j;
    unsigned char* from = base + i * page;
    const std::size_t len = std::min(j * page, bytes) - i * page;
    if (in) {
      std::memset(from, 0, len);
    } else {
      drop(from, len);
    }
    i = j;
  }
}

void ZeroedTable::release() {
  if (data_ == nullptr) return;
  if (mapped_) {
    munmap(data_, bytes_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  bytes_ = 0;
  mapped_ = false;
}

}  // namespace vesk::dd
