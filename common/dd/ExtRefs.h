// The external-reference table of a decision diagram package: how many
// handles hold each root. Terminals 0 and 1 are never counted. Garbage
// collection keeps exactly what the counted roots reach.
//
// Counts are flat arrays indexed by node, one page of them for each range of
// nodes that holds a counted root: a handle copy is one increment, and the
// memory follows the roots, not the package's preset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace vesk::dd {

class ExtRefs {
  static constexpr uint32_t kPageBits = 12;
  static constexpr uint32_t kPage = 1u << kPageBits;
  using Pages = std::vector<std::unique_ptr<int32_t[]>>;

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
    const_iterator(const Pages* pages, uint64_t i) : pages_(pages), i_(i) { skip(); }
    value_type operator*() const { return {static_cast<uint32_t>(i_), at(i_)}; }
    Arrow operator->() const { return Arrow{**this}; }
    const_iterator& operator++() {
      ++i_;
      skip();
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

   private:
    int32_t at(uint64_t i) const { return (*pages_)[i >> kPageBits][i & (kPage - 1)]; }
    void skip() {
      const uint64_t end = uint64_t{pages_->size()} << kPageBits;
      while (i_ < end) {
        if ((*pages_)[i_ >> kPageBits] == nullptr) {
          i_ = ((i_ >> kPageBits) + 1) << kPageBits;
        } else if (at(i_) == 0) {
          ++i_;
        } else {
          return;
        }
      }
    }
    const Pages* pages_;
    uint64_t i_;
  };

  void count(uint32_t r) {
    if (r < 2) return;
    int32_t& c = slot(r);
    if (c++ == 0) ++roots_;
  }
  // Drops one reference of r; false when r is an inner node nobody holds
  // (the caller reports its package's error).
  bool uncount(uint32_t r) {
    if (r < 2) return true;
    int32_t* c = find(r);
    if (c == nullptr || *c == 0) return false;
    if (--*c == 0) --roots_;
    return true;
  }
  // How many handles hold root (0 for roots nobody holds).
  int32_t get(uint32_t root) const {
    const int32_t* c = const_cast<ExtRefs*>(this)->find(root);
    return c == nullptr ? 0 : *c;
  }
  // The number of distinct counted roots.
  std::size_t size() const { return roots_; }
  const_iterator begin() const { return const_iterator(&pages_, 0); }
  const_iterator end() const { return const_iterator(&pages_, uint64_t{pages_.size()} << kPageBits); }

 private:
  int32_t* find(uint32_t r) {
    const uint32_t p = r >> kPageBits;
    if (p >= pages_.size() || pages_[p] == nullptr) return nullptr;
    return &pages_[p][r & (kPage - 1)];
  }
  int32_t& slot(uint32_t r) {
    const uint32_t p = r >> kPageBits;
    if (p >= pages_.size()) pages_.resize(p + 1);
    if (pages_[p] == nullptr) pages_[p] = std::make_unique<int32_t[]>(kPage);
    return pages_[p][r & (kPage - 1)];
  }

  Pages pages_;
  std::size_t roots_ = 0;
};

}  // namespace vesk::dd
