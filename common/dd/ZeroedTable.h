// A fixed block of memory that reads as zero bytes until written.
//
// Large blocks are anonymous mappings: the system hands out zero pages on
// first touch, so a big preset costs nothing until its tables fill, and
// zeroing a large block again gives its pages back instead of writing them.
#pragma once

#include <cstddef>

namespace vesk::dd {

class ZeroedTable {
 public:
  ZeroedTable() = default;
  // Throws std::bad_alloc when the memory cannot be had.
  explicit ZeroedTable(std::size_t bytes);
  ~ZeroedTable();
  ZeroedTable(const ZeroedTable&) = delete;
  ZeroedTable& operator=(const ZeroedTable&) = delete;
  ZeroedTable(ZeroedTable&& o) noexcept;
  ZeroedTable& operator=(ZeroedTable&& o) noexcept;

  void* data() const { return data_; }
  std::size_t bytes() const { return bytes_; }
  // Makes every byte zero again, or the first `prefix` bytes only.
  void zero(std::size_t prefix = ~std::size_t{0});
  void release();

 private:
  void* data_ = nullptr;
  std::size_t bytes_ = 0;
  bool mapped_ = false;
};

}  // namespace vesk::dd
