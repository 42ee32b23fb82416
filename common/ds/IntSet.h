// Ordered sets of non-negative integers held as closed ranges.
//
// The bounds of the ranges (lower, upper, lower, upper, ... ascending) live
// in a shared UList, so copies are cheap and never see each other's
// changes. After every set operation the ranges are disjoint and do not
// touch. A set may carry names for values (enumeration constants), shared
// between copies and copied before a change, and a `cyclic` flag that makes
// pred and succ wrap around at the ends.
//
// Members lie in 0 .. 2147483646. Like the lists underneath, sets are not
// thread-safe: one thread at a time copies, changes or releases them; other
// threads may only read a set through a const reference meanwhile.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "common/ds/SetOperators.h"
#include "common/ulist/UList.h"

namespace vesk::ds {

class IntSet : public SetOperators<IntSet> {
 public:
  using Names = std::map<int, std::string>;

  // Members must stay below this value; the member walk stops at it.
  static constexpr int kEndMark = 2147483647;

  // The empty set, cyclic, without names.
  IntSet() = default;
  // The range lo..hi, cyclic, without names. A negative bound, a bound at or
  // above kEndMark or lo > hi raises vesk::exc::Exc.
  IntSet(int lo, int hi);
  // Reads "{1,3..5,9}"; the set is cyclic and has no names. Raises
  // vesk::exc::ParseExc for a text without braces and for reversed ranges
  // or numbers outside the members' range, and the conversion error for
  // pieces that are no numbers.
  explicit IntSet(const std::string& text);
  explicit IntSet(const char* text);
  IntSet(const IntSet& o) : bounds(o.bounds), cyclic(o.cyclic), names(o.names) {}
  // Shares the other's ranges and names; the flag becomes the AND of both.
  IntSet& operator=(const IntSet& o);

  uint32_t size() const;
  bool member(int v) const;
  // The set must not be empty.
  int min() const { return static_cast<int>(bounds.front()); }
  int max() const { return static_cast<int>(bounds.back()); }
  // succ: the next member; after the last member and for a non-member the
  // smallest member when cyclic, else -1. pred: the previous member; before
  // the first one the largest when cyclic, else -1; for a non-member the
  // largest member. Both give -1 on an empty set.
  int pred(int v) const;
  int succ(int v) const;
  // The name of v, or an empty string.
  const std::string& operator[](int v) const;
  std::string toString() const;

  bool isCyclic() const { return cyclic; }
  void setCyclic(bool c) { cyclic = c; }
  // Attaches a names map, shared with the caller; it is copied before this
  // set changes its names.
  void setNames(const std::shared_ptr<Names>& n) { names = n; }

  // Adds v; false when it was a member already.
  bool insert(int v);
  IntSet& operator<<(int v) {
    insert(v);
    return *this;
  }
  // Adds the range lo..hi; flag and names stay. Bounds as for IntSet(lo, hi).
  bool insert(int lo, int hi);
  // Gives v the name unless it has one; does not make v a member.
  void addEnum(int v, const std::string& name);

  IntSet& operator+=(const IntSet& o);
  IntSet& operator*=(const IntSet& o);
  IntSet& operator-=(const IntSet& o);

  // Joins touching ranges (upper + 1 == next lower) of a bound list.
  static vesk::ulist::UList reduce(const vesk::ulist::UList& list);

  // The stepping walks behind the set operations.
  class set_operation;
  class set_union;
  class set_intsec;
  class set_diff;

 private:
  friend class IntSetRangeIterator;
  friend bool operator==(const IntSet& a, const IntSet& b);

  void readText(const std::string& text);
  void mergeFlagAndNamesUnion(const IntSet& o);
  void mergeFlagAndNamesIntsec(const IntSet& o);
  void mergeFlagAndNamesDiff(const IntSet& o);
  Names& ownNames();

  vesk::ulist::UList bounds;
  bool cyclic = true;
  std::shared_ptr<Names> names;
};

// Same members (for the normalised range lists every operation leaves).
bool operator==(const IntSet& a, const IntSet& b);

}  // namespace vesk::ds
