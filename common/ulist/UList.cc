/*
 * Builds, shares and changes lists whose cells come from one pool. A change to a list with values
 * first goes through prepareForChange, which copies the cells if other lists hold them too, and
 * then relinks private cells; merge builds a new list instead and assigns it. A list with values
 * has a head, a tail and at least one value cell, while an empty one has two null pointers.
 */
#include "common/ulist/UList.h"

#include <cstdlib>
#include <iostream>

namespace vesk::ulist {

// The pool is constant-initialised and its destructor is registered before
// that of any other static object, so static lists elsewhere are released
// while their cells still exist.
#if defined(__GNUC__)
constinit NodesPool UList::pool_ __attribute__((init_priority(101)));
#else
constinit NodesPool UList::pool_;
#endif
// Counts lists made by the default and one-value constructors and by merges that build a result;
// copies are not counted.
uint64_t UList::statistic_ = 0;
// Comparing two non-empty lists raises exactly one of the next four counters; an empty operand
// raises none.
uint64_t UList::fastEqual_ = 0;
uint64_t UList::lengthNotEqual_ = 0;
uint64_t UList::slowEqual_ = 0;
uint64_t UList::notEqual_ = 0;

namespace {

void incLength(Node* head) {
  if (head->val != UList::kMaxCount) ++head->val;
}

void decLength(Node* head) {
  if (head->val != 0) --head->val;
}

}  // namespace

UList::UList() { ++statistic_; }

UList::UList(uint32_t v) {
  initSingle(v);
  ++statistic_;
}

UList::UList(Raw, uint32_t v) { initSingle(v); }

// The list must hold no cells, since both pointers are overwritten. All three cells are taken
// before any is linked: if the pool raises midway, those already taken go back and the list stays
// empty.
void UList::initSingle(uint32_t v) {
  Node* head = pool_.getNode();
  Node* tail;
  Node* cell;
  try {
    tail = pool_.getNode();
    try {
      cell = pool_.getNode();
    } catch (...) {
      pool_.putNode(tail);
      throw;
    }
  } catch (...) {
    pool_.putNode(head);
    throw;
  }
  cell->val = v;
  head->val = 1;
  head->next = cell;
  tail->val = 1;
  tail->next = cell;
  first_ = head;
  last_ = tail;
}

UList& UList::operator=(const UList& o) noexcept {
  // Covers self-assignment as well as lists that already share cells; going on with a sole holder
  // would return the very cells it is about to adopt.
  if (first_ == o.first_) return *this;
  if (first_ != nullptr) decRef();
  first_ = o.first_;
  last_ = o.last_;
  if (last_ != nullptr) incRef();
  return *this;
}

void UList::decRef() noexcept {
  const uint32_t count = last_->val;
  // A saturated count no longer tells how many lists hold the cells, so it must not be lowered.
  if (count == 0 || count == kMaxCount) return;
  if (count == 1) {
    returnCells();
    first_ = last_ = nullptr;
  } else {
    last_->val = count - 1;
  }
}

// One splice whatever the length: tail, head, then the value cells.
void UList::returnCells() noexcept {
  // Read first, because the next link change overwrites the tail's pointer to the last value.
  Node* lastValue = last_->next;
  // Length plus head and tail, so 3 values give 5 cells; widened first because the sum could wrap
  // in 32 bits.
  const uint64_t cells = uint64_t(first_->val) + 2;
  last_->next = first_;
  pool_.putLinkedList(last_, lastValue, cells);
}

void UList::clear() noexcept {
  if (first_ == nullptr) return;
  decRef();
  // decRef leaves the pointers in place while others still hold the cells, so this list has to let
  // go of them here.
  first_ = last_ = nullptr;
}

void UList::putList() noexcept {
  if (first_ == nullptr) return;
  const uint32_t count = last_->val;
  if (count <= 1)
    returnCells();
  else
    decRef();
  first_ = last_ = nullptr;
}

void UList::appendPrivate(uint32_t v) {
  Node* cell = pool_.getNode();
  cell->val = v;
  // The old last value is reachable only through the tail, so it is linked to the new cell before
  // the tail moves on.
  last_->next->next = cell;
  last_->next = cell;
  incLength(first_);
}

// Copies value by value and notes the twin of `cell` on the way. If the pool raises, the partial
// copy gives back its own cells and this list keeps the old ones.
Node* UList::prepareForChange(Node* cell) {
  if (first_ == nullptr || last_->val == 1) return cell;
  Node* match = nullptr;
  Node* src = first_->next;
  UList copy(Raw{}, src->val);
  if (src == cell) match = copy.first_->next;
  for (src = src->next; src != nullptr; src = src->next) {
    copy.appendPrivate(src->val);
    if (src == cell) match = copy.last_->next;
  }
  // The old cells are shared or saturated, so this never frees them.
  decRef();
  first_ = copy.first_;
  last_ = copy.last_;
  // The cells now belong to this list; emptying the copy keeps its destructor from dropping their
  // only share.
  copy.first_ = copy.last_ = nullptr;
  return match;
}

void UList::append(uint32_t v) {
  if (first_ == nullptr) {
    initSingle(v);
    return;
  }
  prepareForChange(nullptr);
  appendPrivate(v);
}

void UList::prepend(uint32_t v) {
  if (first_ == nullptr) {
    initSingle(v);
    return;
  }
  prepareForChange(nullptr);
  Node* cell = pool_.getNode();
  cell->val = v;
  cell->next = first_->next;
  first_->next = cell;
  incLength(first_);
}

void UList::delFirst() {
  if (first_ == nullptr) return;
  prepareForChange(nullptr);
  // No list with a length of 0 may remain, so removing the only value releases the head and tail
  // as well.
  if (first_->val == 1) {
    clear();
    return;
  }
  Node* cell = first_->next;
  first_->next = cell->next;
  pool_.putNode(cell);
  decLength(first_);
}

void UList::delNext(ULItor& it) {
  if (first_ == nullptr || it.cell_ == nullptr) return;
  Node* cell = prepareForChange(it.cell_);
  if (cell == nullptr) return;  // the cursor was not on this list
  it.cell_ = cell;
  Node* gone = cell->next;
  if (gone == nullptr) return;
  cell->next = gone->next;
  // When the last value goes, the tail must step back: with 4 7 and the cursor on 4, the 4 becomes
  // both first and last value.
  if (last_->next == gone) last_->next = cell;
  pool_.putNode(gone);
  decLength(first_);
}

void UList::delValue(uint32_t v) {
  if (first_ == nullptr) return;
  prepareForChange(nullptr);
  // Starting from the second value gives each candidate a predecessor to relink. A shared list has
  // been copied by now even if v is not found.
  Node* prev = first_->next;
  for (Node* cur = prev->next; cur != nullptr; prev = cur, cur = cur->next) {
    if (cur->val != v) continue;
    prev->next = cur->next;
    if (last_->next == cur) last_->next = prev;
    pool_.putNode(cur);
    decLength(first_);
    return;
  }
}

void UList::setVal(ULItor& it, uint32_t v) {
  // An unchanged value returns before prepareForChange, so a shared list stays shared.
  if (it.cell_ == nullptr || it.cell_->val == v) return;
  Node* cell = prepareForChange(it.cell_);
  if (cell == nullptr) return;  // the cursor was not on this list
  it.cell_ = cell;
  cell->val = v;
}

void UList::shift(int32_t d) {
  if (d == 0 || first_ == nullptr) return;
  prepareForChange(nullptr);
  // Unsigned wrap-around does the subtraction: -1 becomes 4294967295, and adding that to 5 gives
  // 4.
  const auto add = static_cast<uint32_t>(d);
  for (Node* c = first_->next; c != nullptr; c = c->next) c->val += add;
}

void UList::merge(UList& other) {
  if (first_ != nullptr && other.first_ != nullptr) {
    // Equal lists need no union, and the comparison has already made them share cells.
    if (*this == other) return;
  } else {
    if (first_ == nullptr && other.first_ != nullptr) *this = other;
    return;
  }
  ++statistic_;
  const Node* a = first_->next;
  const Node* b = other.first_->next;
  uint32_t v;
  if (a->val < b->val) {
    v = a->val;
    a = a->next;
  } else if (b->val < a->val) {
    v = b->val;
    b = b->next;
  } else {
    v = a->val;
    a = a->next;
    b = b->next;
  }
  // The smallest value is found beforehand because a raw list starts with one value. Merging 1 3
  // with 2 3 5 starts with 1, appends 2 and a single 3, then takes 5 from the rest.
  UList result(Raw{}, v);
  while (a != nullptr && b != nullptr) {
    if (a->val < b->val) {
      result.appendPrivate(a->val);
      a = a->next;
    } else if (b->val < a->val) {
      result.appendPrivate(b->val);
      b = b->next;
    } else {
      result.appendPrivate(a->val);
      a = a->next;
      b = b->next;
    }
  }
  for (const Node* rest = a != nullptr ? a : b; rest != nullptr; rest = rest->next) {
    result.appendPrivate(rest->val);
  }
  *this = result;
}

bool operator==(UList& a, UList& b) {
  if (a.first_ == nullptr || b.first_ == nullptr) return a.first_ == b.first_;
  if (a.first_ == b.first_) {
    ++UList::fastEqual_;
    return true;
  }
  if (a.first_->val != b.first_->val) {
    ++UList::lengthNotEqual_;
    return false;
  }
  for (const Node *x = a.first_->next, *y = b.first_->next; x != nullptr && y != nullptr; x = x->next, y = y->next) {
    if (x->val != y->val) {
      ++UList::notEqual_;
      return false;
    }
  }
  // With share counts 1 and 3, a adopts b's cells, which then count 4, and a's old cells return to
  // the pool.
  if (a.last_->val < b.last_->val)
    a = b;
  else
    b = a;
  ++UList::slowEqual_;
  return true;
}

void UList::print() const {
  if (first_ == nullptr) {
    std::cout << "empty list\n";
    return;
  }
  for (const Node* c = first_->next; c != nullptr; c = c->next) std::cout << c->val << " ";
  std::cout << "\n";
}

void UList::checkList() const {
  if (first_ == nullptr) {
    if (last_ != nullptr) {
      std::cout << "list is empty, but last <> nullptr!" << std::endl;
      std::abort();
    }
    return;
  }
  if (first_->val == 0) {
    std::cout << "list is empty, but first <> nullptr!" << std::endl;
    std::abort();
  }
  const uint32_t length = first_->val;
  const Node* cell = first_->next;
  const Node* reached = nullptr;
  for (uint32_t i = 1; cell != nullptr; ++i, cell = cell->next) {
    reached = cell;
    // A chain longer than the stored length is caught here; otherwise the walk ends with `reached`
    // on the last cell, which the tail must link.
    if (i == length && cell->next != nullptr) {
      std::cout << "false tail:" << length << " " << static_cast<const void*>(cell) << " "
                << static_cast<const void*>(cell->next) << "\n";
      print();
      std::cout.flush();
      std::abort();
    }
  }
  if (last_ == nullptr || last_->next != reached) {
    std::cout << "false last pointer!\n";
    print();
  }
}

void UList::printStatistic() {
  std::cout << "new lists created: " << statistic_ << "\n"
            << "fast equal: " << fastEqual_ << "\n"
            << "length not equal: " << lengthNotEqual_ << "\n"
            << "slow equal: " << slowEqual_ << "\n"
            << "not equal: " << notEqual_ << "\n";
  pool_.printStatistic();
}

}  // namespace vesk::ulist
