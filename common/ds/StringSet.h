// Ordered sets of names (byte-wise order) with a `cyclic` flag that makes
// pred and succ wrap around at the ends.
//
// The text form lists names and name generators separated by commas,
// optionally in braces: p[1-3] stands for p1, p2, p3; x[ab](2) for the
// two-character texts over a and b after x; [a-c](1:2) for the texts of one
// or two characters over a to c. What is not recognised is skipped.
//
// Not thread-safe for changes: one thread at a time changes a set.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>

#include "common/ds/SetOperators.h"

namespace vesk::ds {

class StringSet : public SetOperators<StringSet> {
 public:
  // The empty set, cyclic.
  StringSet() = default;
  // Reads the text form; the set is cyclic. A count that does not fit a
  // 32-bit integer raises std::out_of_range.
  explicit StringSet(const std::string& text);
  StringSet(const StringSet& o) = default;
  // Copies the other's names; the flag becomes the AND of both flags.
  StringSet& operator=(const StringSet& o);

  // Whether the text form reads every character of the text: true when no
  // part of an item is skipped (blanks around items aside).
  static bool readsWhole(const std::string& text);

  uint64_t size() const { return elems.size(); }
  bool member(const std::string& name) const { return elems.count(name) != 0; }
  // The set must not be empty.
  const std::string& min() const { return *elems.begin(); }
  const std::string& max() const { return *elems.rbegin(); }
  // Neighbours in order; the empty string past an end of a non-cyclic set
  // and for a name that is not in the set.
  std::string pred(const std::string& name) const;
  std::string succ(const std::string& name) const;
  // The i-th name counted from 0; vesk::functions::DomainErrorException
  // when there are not that many.
  const std::string& operator[](uint64_t i) const;
  std::string toString() const;

  bool isCyclic() const { return cyclic; }
  void setCyclic(bool c) { cyclic = c; }

  // Adds the name as it is, generators and all; false when it was a member.
  bool insert(const std::string& name) { return elems.insert(name).second; }

  StringSet& operator+=(const StringSet& o);
  StringSet& operator*=(const StringSet& o);
  StringSet& operator-=(const StringSet& o);

  friend bool operator==(const StringSet& a, const StringSet& b) { return a.elems == b.elems; }
  friend bool operator<(const StringSet& a, const StringSet& b) { return a.elems < b.elems; }

 private:
  void readItem(const std::string& item);

  std::set<std::string> elems;
  bool cyclic = true;
};

inline bool operator>(const StringSet& a, const StringSet& b) { return b < a; }
inline bool operator<=(const StringSet& a, const StringSet& b) { return !(a > b); }
inline bool operator>=(const StringSet& a, const StringSet& b) { return !(a < b); }

}  // namespace vesk::ds
