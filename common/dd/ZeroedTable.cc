#include "common/dd/ZeroedTable.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <cstdlib>
#include <cstring>
#include <new>

namespace vesk::dd {

namespace {
constexpr std::size_t kMapFrom = std::size_t{1} << 20;
}

ZeroedTable::ZeroedTable(std::size_t bytes) : bytes_(bytes) {
  if (bytes == 0) return;
  if (bytes >= kMapFrom) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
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

void ZeroedTable::zero() {
  if (data_ == nullptr) return;
  if (!mapped_) {
    std::memset(data_, 0, bytes_);
    return;
  }
  // Pages in memory are written over: the table will use them again, and a
  // fault per page afterwards would cost more. Pages not in memory (never
  // touched, or swapped out) are dropped, so they read as zero again.
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t pages = (bytes_ + page - 1) / page;
  std::vector<unsigned char> resident(pages);
  if (mincore(data_, bytes_, resident.data()) != 0) {
    if (madvise(data_, bytes_, MADV_DONTNEED) != 0) std::memset(data_, 0, bytes_);
    return;
  }
  auto* base = static_cast<unsigned char*>(data_);
  for (std::size_t i = 0; i < pages;) {
    const bool in = (resident[i] & 1u) != 0;
    std::size_t j = i + 1;
    while (j < pages && ((resident[j] & 1u) != 0) == in) ++j;
    unsigned char* from = base + i * page;
    const std::size_t len = std::min(j * page, bytes_) - i * page;
    if (in || madvise(from, len, MADV_DONTNEED) != 0) std::memset(from, 0, len);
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
