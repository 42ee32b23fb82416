// A stack of unsigned values for the recursive workers: each call opens a
// frame, pushes the children and bounds of the node it builds and reads
// them back once its recursive calls have returned (they push and pop above
// it). The storage is reused across calls, so building a node allocates
// nothing until it turns out to be new.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk::idd {

class ScratchFrame {
 public:
  ScratchFrame() : base_(top_) {}
  ~ScratchFrame() { top_ = base_; }
  ScratchFrame(const ScratchFrame&) = delete;
  ScratchFrame& operator=(const ScratchFrame&) = delete;

  void push(uint32_t v) {
    if (top_ == cap_) grow(top_ + 1);
    buf_[top_++] = v;
  }
  // Room for n more values at the top, written through the pointer and
  // kept with commit; valid until the next push.
  uint32_t* reserve(std::size_t n) {
    if (top_ + n > cap_) grow(top_ + n);
    return buf_ + top_;
  }
  // Keeps the values written from reserve's pointer up to end.
  void commit(const uint32_t* end) { top_ = static_cast<std::size_t>(end - buf_); }
  // Drops the last n values of this frame.
  void pop(uint32_t n = 1) { top_ -= n; }
  // Valid until the next push (which may move the storage).
  uint32_t* data() const { return buf_ + base_; }
  uint32_t size() const { return static_cast<uint32_t>(top_ - base_); }

 private:
  // Widens the storage to hold at least `need` values.
  static void grow(std::size_t need);

  std::size_t base_;
  static uint32_t* buf_;
  static std::size_t top_;
  static std::size_t cap_;
};

}  // namespace vesk::idd
