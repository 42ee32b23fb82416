// Lists of unsigned 32-bit values in cells of one process-wide pool.
//
// A list is a value that shares its cells: copying or assigning costs one
// share-count update, and a list copies its cells only when it is about to
// change while shared, so no holder ever sees another holder's change. Two
// lists that compare equal with operator== come to share one set of cells,
// which makes later comparisons of the same contents constant-time.
//
// Layout: the head cell holds the length in `val` and links the first value
// cell; the tail cell holds the share count in `val` and links the last value
// cell. Both counts saturate at 4294967295; cells whose share count got there
// are never returned to the pool.
//
// NOT THREAD-SAFE. The pool, the statistics and the share counts are plain
// unsynchronised data. Lists are created, copied, assigned, changed, compared
// and released by one thread at a time. Other threads may only read a list
// (size, front, back, iteration) through a const reference while no thread
// copies, changes or releases a list; copying counts as a change here because
// it writes the share count. operator== writes as well (it merges storage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "common/ulist/NodesPool.h"

namespace vesk::ulist {

// Read cursor on the value cells of a list. Changing operations that take a
// cursor (UList::delNext, UList::setVal) move it onto the list's private
// cells when they have to copy them.
class ULItor {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = uint32_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const uint32_t*;
  using reference = const uint32_t&;

  ULItor() = default;
  explicit ULItor(Node* cell) : cell_(cell) {}

  const uint32_t& operator*() const { return cell_->val; }
  ULItor& operator++() {
    cell_ = cell_->next;
    return *this;
  }
  ULItor operator++(int) {
    ULItor old = *this;
    cell_ = cell_->next;
    return old;
  }
  bool atEnd() const { return cell_ == nullptr; }
  bool operator==(const ULItor& o) const { return cell_ == o.cell_; }

 private:
  friend class UList;
  Node* cell_ = nullptr;
};

class UList {
 public:
  using value_type = uint32_t;
  using iterator = ULItor;
  using const_iterator = ULItor;

  static constexpr uint32_t kMaxCount = 4294967295u;

  UList();
  explicit UList(uint32_t v);
  UList(const UList& o) noexcept : first_(o.first_), last_(o.last_) {
    if (last_ != nullptr) incRef();
  }
  UList& operator=(const UList& o) noexcept;
  ~UList() {
    if (first_ != nullptr) decRef();
  }

  // Length and values; none of these writes anything.
  uint32_t size() const { return first_ == nullptr ? 0 : first_->val; }
  bool empty() const { return first_ == nullptr; }
  uint32_t front() const { return first_->next->val; }
  uint32_t back() const { return last_->next->val; }
  ULItor begin() const { return ULItor(first_ == nullptr ? nullptr : first_->next); }
  ULItor end() const { return ULItor(); }
  // Whether both lists hold the same cells (so the same values), without
  // reading them.
  bool sharesCells(const UList& o) const { return first_ != nullptr && first_ == o.first_; }

  // Drops this list's share; the last holder returns the cells.
  void clear() noexcept;
  // Returns the cells at once. Meant for a list nobody else holds; on a shared
  // list it only drops this list's share, so the other holders stay intact.
  void putList() noexcept;

  void append(uint32_t v);
  void prepend(uint32_t v);
  // The list must not be empty.
  void delFirst();
  // Removes the value after the cursor's cell; `it` is moved onto the private
  // cells if the list had to be copied and stays on its cell.
  void delNext(ULItor& it);
  // Removes the first v among the second to last values (the first value is
  // not examined). The list must not be empty.
  void delValue(uint32_t v);
  void setVal(ULItor& it, uint32_t v);
  // Adds d to every value, modulo 2^32.
  void shift(int32_t d);
  // Sorted union with another ascending list; a value in both is kept once.
  // `other` keeps its values (it may come to share this list's cells).
  void merge(UList& other);

  // Each value followed by " ", then a line end; "empty list" when empty.
  void print() const;
  // Consistency test; a corrupt list is reported and the process aborted.
  void checkList() const;

  static void setChunkSize(uint64_t size) { pool_.setChunkSize(size); }
  static void setLimit(uint64_t limit) { pool_.setLimit(limit); }
  static uint64_t getNrFreeNodes() { return pool_.getNrFreeNodes(); }
  static const NodesPool& pool() { return pool_; }
  static void printStatistic();

  static uint64_t createdCount() { return statistic_; }
  static uint64_t fastEqualCount() { return fastEqual_; }
  static uint64_t lengthNotEqualCount() { return lengthNotEqual_; }
  static uint64_t slowEqualCount() { return slowEqual_; }
  static uint64_t notEqualCount() { return notEqual_; }

  friend bool operator==(UList& a, UList& b);

 private:
  friend struct UListProbe;  // white-box checks of the tests

  struct Raw {};
  // A one-value list that does not count as a created list.
  UList(Raw, uint32_t v);

  void initSingle(uint32_t v);
  void incRef() {
    if (last_->val != kMaxCount) ++last_->val;
  }
  // Releases this list's share; the links are emptied only when the cells
  // went back to the pool.
  void decRef() noexcept;
  void returnCells() noexcept;
  // Appends to a list known to be private and non-empty.
  void appendPrivate(uint32_t v);
  // Copies shared cells before a change; returns the private cell matching
  // `cell` (nullptr when `cell` is not a value cell of this list).
  Node* prepareForChange(Node* cell);

  Node* first_ = nullptr;
  Node* last_ = nullptr;

  static NodesPool pool_;
  static uint64_t statistic_;
  static uint64_t fastEqual_;
  static uint64_t lengthNotEqual_;
  static uint64_t slowEqual_;
  static uint64_t notEqual_;
};

// Value equality. Equal lists end up sharing one set of cells: the operand
// with the strictly smaller share count adopts the other's cells, on a tie b
// adopts a's. Both operands are therefore non-const.
bool operator==(UList& a, UList& b);

}  // namespace vesk::ulist
