// The external-reference table of a decision diagram package: how many
// handles hold each root. Terminals 0 and 1 are never counted. Garbage
// collection keeps exactly what the counted roots reach.
//
// Counts are a flat array indexed by node: a handle copy is one increment,
// and the table grows with the largest root ever counted, not with the
// package's preset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace vesk::dd {

class ExtRefs {
 public:
  // Visits the counted roots in ascending order as (root, count) pairs.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::pair<uint32_t, int32_t>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;
    struct Arrow {
      value_type p;
      const value_type* operator->() const { return &p; }
    };
    const_iterator(const std::vector<int32_t>* c, std::size_t i) : c_(c), i_(i) { skip(); }
    value_type operator*() const { return {static_cast<uint32_t>(i_), (*c_)[i_]}; }
    Arrow operator->() const { return Arrow{**this}; }
    const_iterator& operator++() {
      ++i_;
      skip();
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

   private:
    void skip() {
      while (i_ < c_->size() && (*c_)[i_] == 0) ++i_;
    }
    const std::vector<int32_t>* c_;
    std::size_t i_;
  };

  void count(uint32_t r) {
    if (r < 2) return;
    if (r >= counts_.size()) counts_.resize(grownSize(r), 0);
    if (counts_[r]++ == 0) ++roots_;
  }
  // Drops one reference of r; false when r is an inner node nobody holds
  // (the caller reports its package's error).
  bool uncount(uint32_t r) {
    if (r < 2) return true;
    if (r >= counts_.size() || counts_[r] == 0) return false;
    if (--counts_[r] == 0) --roots_;
    return true;
  }
  // How many handles hold root (0 for roots nobody holds).
  int32_t get(uint32_t root) const { return root < counts_.size() ? counts_[root] : 0; }
  // The number of distinct counted roots.
  std::size_t size() const { return roots_; }
  const_iterator begin() const { return const_iterator(&counts_, 0); }
  const_iterator end() const { return const_iterator(&counts_, counts_.size()); }

 private:
  static std::size_t grownSize(uint32_t r) {
    std::size_t n = 1024;
    while (n <= r) n *= 2;
    return n;
  }

  std::vector<int32_t> counts_;
  std::size_t roots_ = 0;
};

}  // namespace vesk::dd
