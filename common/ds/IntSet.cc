/*
 * Keeps a set of non-negative integers as a flat, ascending list of bounds, lower and upper
 * alternating: {1..3,7} is 1,3,7,7. Queries walk that list a pair at a time. Text and single
 * values enter through insert(), which relies on += once the set has members. The operators settle
 * simple cases directly, and otherwise run a set_operation subclass over both lists and pass its
 * result through reduce(). Names are shared between sets by pointer, so an edit first needs a
 * table of its own.
 */
#include "common/ds/IntSet.h"

#include <climits>
#include <ostream>
#include <vector>

#include "common/auxi/Conversions.h"
#include "common/auxi/TextHelpers.h"
#include "common/exc/Exc.h"

namespace vesk::ds {

using vesk::ulist::UList;
using vesk::ulist::ULItor;

namespace {

bool validRange(int lo, int hi) { return lo >= 0 && lo <= hi && hi < IntSet::kEndMark; }

void checkRange(int lo, int hi) {
  if (!validRange(lo, hi)) {
    throw vesk::exc::Exc(VESK_HERE,
                         "invalid range " + std::to_string(lo) + ".." + std::to_string(hi) + " for an integer set");
  }
}

UList rangeList(int lo, int hi) {
  UList l(static_cast<uint32_t>(lo));
  l.append(static_cast<uint32_t>(hi));
  return l;
}

// The result is sorted only if first ends before second begins. Touching lists such as 1,3 and 4,6
// give 1,3,4,6, which reduce() joins later.
UList joined(const UList& first, const UList& second) {
  UList l = first;
  for (uint32_t v : second) l.append(v);
  return l;
}

// Spans apart, compared as signed numbers.
bool apartSigned(const UList& a, const UList& b) {
  // Both lists must be non-empty, since their ends are read; the callers test that first.
  return static_cast<int32_t>(a.back()) < static_cast<int32_t>(b.front()) ||
         static_cast<int32_t>(b.back()) < static_cast<int32_t>(a.front());
}

}  // namespace

// The walks treat the closed ranges as half-open ones: a lower bound l is an
// event at l, an upper bound u an event at u + 1. Every event toggles the
// coverage of its operand, events of both operands at one point are taken
// together, and so touching and single-value ranges need no special cases.
class IntSet::set_operation {
 public:
  set_operation(const UList& a, const UList& b) : a_(a), b_(b) {}
  virtual ~set_operation() = default;
  virtual UList operator()() = 0;

 protected:
  virtual void step() = 0;
  // pa_ counts bounds from 1: odd means the next bound of A opens a range, even that it closes
  // one, so the walk is inside A.
  virtual void stepA() {
    ++ia_;
    if (!ia_.atEnd()) ++pa_;
  }
  virtual void stepB() {
    ++ib_;
    if (!ib_.atEnd()) ++pb_;
  }
  virtual void stepAB() {
    stepA();
    stepB();
  }
  virtual void remaining(ULItor& it, const ULItor& end, uint32_t pos) = 0;

  void start() {
    // Positions and iterators are reset but result_ is not, so one object serves one walk.
    pa_ = pb_ = 1;
    ia_ = a_.begin();
    ib_ = b_.begin();
    while (!ia_.atEnd() && !ib_.atEnd()) step();
  }

  // One event of the walk; `covered` tells whether the result covers a
  // point that A and B cover as given.
  template <class Covered>
  void event(Covered covered) {
    // For {1..3} + {4..6} the first keys are 1 and 4, so 1 opens the result. Then A closes at key
    // 4 just as B opens there: coverage stays true and nothing is written. copyRest() adds 6,
    // giving 1,6.
    const uint64_t ka = key(*ia_, pa_);
    const uint64_t kb = key(*ib_, pb_);
    const uint64_t at = ka < kb ? ka : kb;
    const bool moveA = ka == at;
    const bool moveB = kb == at;
    const bool inA = pa_ % 2 == 0;
    const bool inB = pb_ % 2 == 0;
    const bool before = covered(inA, inB);
    const bool after = covered(moveA != inA, moveB != inB);
    // A closing event lies one past the last covered value, hence at - 1. {1..9} - {4..5} writes
    // 1, then 3 at event 4, then 6 at event 6, and copyRest() adds 9.
    if (!before && after)
      result_.append(static_cast<uint32_t>(at));
    else if (before && !after)
      result_.append(static_cast<uint32_t>(at - 1));
    if (moveA && moveB)
      stepAB();
    else if (moveA)
      stepA();
    else
      stepB();
  }

  // Copies the rest of one operand once the other one is exhausted.
  void copyRest(ULItor& it, const ULItor& end, uint32_t pos) {
    if (it == end) return;
    // The first bound must fit what the result awaits: a lower bound (odd pos) needs an even
    // result size, an upper bound an odd one, or the pairs would shift.
    if (pos % 2 != result_.size() % 2) result_.append(*it);
    for (++it; it != end; ++it) result_.append(*it);
  }

  // 64 bits keep the sum from wrapping at the largest uint32_t.
  static uint64_t key(uint32_t bound, uint32_t pos) { return pos % 2 == 1 ? bound : uint64_t(bound) + 1; }

  UList a_, b_;
  ULItor ia_, ib_;
  UList result_;
  uint32_t pa_ = 1, pb_ = 1;
};

class IntSet::set_union : public IntSet::set_operation {
 public:
  using set_operation::set_operation;
  UList operator()() override {
    start();
    if (!ia_.atEnd()) remaining(ia_, a_.end(), pa_);
    if (!ib_.atEnd()) remaining(ib_, b_.end(), pb_);
    return result_;
  }

 protected:
  void step() override {
    event([](bool a, bool b) { return a || b; });
  }
  void remaining(ULItor& it, const ULItor& end, uint32_t pos) override { copyRest(it, end, pos); }
};

class IntSet::set_intsec : public IntSet::set_operation {
 public:
  using set_operation::set_operation;
  UList operator()() override {
    // No rest is copied: the list that ends has closed its last range, and with it any open range
    // of the result.
    start();
    return result_;
  }

 protected:
  void step() override {
    event([](bool a, bool b) { return a && b; });
  }
  void remaining(ULItor&, const ULItor&, uint32_t) override {}
};

class IntSet::set_diff : public IntSet::set_operation {
 public:
  using set_operation::set_operation;
  UList operator()() override {
    start();
    if (ib_.atEnd() && !ia_.atEnd()) remaining(ia_, a_.end(), pa_);
    return result_;
  }

 protected:
  void step() override {
    event([](bool a, bool b) { return a && !b; });
  }
  void remaining(ULItor& it, const ULItor& end, uint32_t pos) override { copyRest(it, end, pos); }
};

IntSet::IntSet(int lo, int hi) {
  checkRange(lo, hi);
  bounds = rangeList(lo, hi);
}

IntSet::IntSet(const std::string& text) { readText(text); }

IntSet::IntSet(const char* text) { readText(text); }

void IntSet::readText(const std::string& text) {
  const auto fail = [&text] { throw vesk::exc::ParseExc(VESK_HERE, " while reading IntSet from '" + text + "'"); };
  // The size test comes first because front() and back() are undefined on an empty string and
  // size() - 2 would wrap.
  if (text.size() < 2 || text.front() != '{' || text.back() != '}') fail();
  std::vector<std::string> items;
  vesk::aux::tokenize(text.substr(1, text.size() - 2), items, ",");
  for (const std::string& item : items) {
    std::vector<std::string> pieces;
    vesk::aux::tokenize(item, pieces, ".");
    if (pieces.empty() || pieces.size() > 2) continue;
    // A single number is both the front and the back piece, so 7 is read as the range 7..7.
    const long lo = vesk::aux::toLong(pieces.front());
    const long hi = vesk::aux::toLong(pieces.back());
    // A reversed range or a number outside the members' range would wrap
    // into a huge unsigned range; a number past the int range (4294967297
    // once wrapped to 1) as well.
    const auto inInt = [](long v) { return v >= INT_MIN && v <= INT_MAX; };
    if (!inInt(lo) || !inInt(hi) || !validRange(static_cast<int>(lo), static_cast<int>(hi))) fail();
    insert(static_cast<int>(lo), static_cast<int>(hi));
  }
}

IntSet& IntSet::operator=(const IntSet& o) {
  if (this == &o) return *this;
  bounds = o.bounds;
  // The table is shared with o, not copied; ownNames() separates the two before either edits it.
  names = o.names;
  cyclic = cyclic && o.cyclic;
  return *this;
}

uint32_t IntSet::size() const {
  uint32_t n = 0;
  for (ULItor it = bounds.begin(); !it.atEnd(); ++it) {
    const uint32_t lo = *it;
    ++it;
    n += *it - lo + 1;
  }
  return n;
}

bool IntSet::member(int v) const {
  // A negative v becomes an unsigned number above every bound, so it is not found.
  const auto x = static_cast<uint32_t>(v);
  for (ULItor it = bounds.begin(); !it.atEnd(); ++it) {
    if (x < *it) return false;
    ++it;
    if (x <= *it) return true;
  }
  return false;
}

// In {1..3,7..9}, 2 gives 3, 3 gives 7, and 9 gives -1, or 1 when the set is cyclic. A value
// outside the set is answered like the last member.
int IntSet::succ(int v) const {
  const auto x = static_cast<uint32_t>(v);
  for (ULItor it = bounds.begin(); !it.atEnd(); ++it) {
    if (x < *it) break;  // not a member
    ++it;
    if (x > *it) continue;
    if (x < *it) return static_cast<int>(x + 1);
    ++it;  // v ends its range
    if (!it.atEnd()) return static_cast<int>(*it);
    break;
  }
  return cyclic && !bounds.empty() ? min() : -1;
}

// In {1..3,7..9}, 8 gives 7, 7 gives 3 through `before`, and 1 gives -1, or 9 when the set is
// cyclic. A value outside a non-empty set gives max() whatever the flag.
int IntSet::pred(int v) const {
  if (bounds.empty()) return -1;
  const auto x = static_cast<uint32_t>(v);
  int before = -1;  // upper bound of the previous range
  for (ULItor it = bounds.begin(); !it.atEnd(); ++it) {
    const uint32_t lo = *it;
    ++it;
    if (x < lo) break;  // not a member
    if (x <= *it) {
      if (x > lo) return static_cast<int>(x - 1);
      if (before >= 0) return before;
      return cyclic ? max() : -1;
    }
    before = static_cast<int>(*it);
  }
  // Not a member: the walk runs to its end.
  return max();
}

const std::string& IntSet::operator[](int v) const {
  static const std::string none;
  if (!names) return none;
  const auto found = names->find(v);
  return found == names->end() ? none : found->second;
}

std::string IntSet::toString() const {
  std::string s = "{";
  bool firstRange = true;
  for (ULItor it = bounds.begin(); !it.atEnd(); ++it) {
    const uint32_t lo = *it;
    ++it;
    const uint32_t hi = *it;
    if (!firstRange) s += ",";
    firstRange = false;
    s += std::to_string(lo);
    if (lo < hi) {
      // Two neighbours print as 3,4 and longer ranges as 3..5.
      s += lo + 1 < hi ? ".." : ",";
      s += std::to_string(hi);
    }
  }
  return s + "}";
}

bool IntSet::insert(int v) {
  if (member(v)) return false;
  insert(v, v);
  return true;
}

// Returns true even when the range adds nothing new; the overload for one value tests membership
// first to tell the difference.
bool IntSet::insert(int lo, int hi) {
  checkRange(lo, hi);
  if (bounds.empty())
    bounds = rangeList(lo, hi);
  else
    *this += IntSet(lo, hi);
  return true;
}

// Copies the table before a write while another set shares it, so that set keeps its names. Code
// that edits names in place must get the table here.
IntSet::Names& IntSet::ownNames() {
  if (!names)
    names = std::make_shared<Names>();
  else if (names.use_count() > 1)
    names = std::make_shared<Names>(*names);
  return *names;
}

void IntSet::addEnum(int v, const std::string& name) {
  if (names && names->count(v) != 0) return;
  ownNames().emplace(v, name);
}

void IntSet::mergeFlagAndNamesUnion(const IntSet& o) {
  cyclic = cyclic && o.cyclic;
  if (!o.names || names == o.names) return;
  const std::shared_ptr<Names> theirs = o.names;  // o may be this set
  Names& mine = ownNames();
  for (const auto& [v, name] : *theirs) mine.emplace(v, name);
}

void IntSet::mergeFlagAndNamesIntsec(const IntSet& o) {
  cyclic = cyclic && o.cyclic;
  if (!names || names == o.names) return;
  // A name survives only if both tables give the value the same text. The result is a new table
  // because the old one may be shared with other sets.
  auto common = std::make_shared<Names>();
  if (o.names) {
    for (const auto& [v, name] : *names) {
      const auto found = o.names->find(v);
      if (found != o.names->end() && found->second == name) common->emplace(v, name);
    }
  }
  names = common;
}

void IntSet::mergeFlagAndNamesDiff(const IntSet& o) {
  cyclic = cyclic && o.cyclic;
  if (!names || !o.names) return;
  if (names == o.names) {
    // Every entry would go, and a new table leaves the one that o still uses intact.
    names = std::make_shared<Names>();
    return;
  }
  const std::shared_ptr<Names> theirs = o.names;
  Names& mine = ownNames();
  for (const auto& entry : *theirs) mine.erase(entry.first);
}

IntSet& IntSet::operator+=(const IntSet& o) {
  if (*this == o) return *this;
  // Spans that do not overlap are appended in order without a walk; reduce() then joins them if
  // they touch.
  if (bounds.empty())
    bounds = o.bounds;
  else if (o.bounds.empty()) {
  } else if (bounds.back() < o.bounds.front())
    bounds = joined(bounds, o.bounds);
  else if (o.bounds.back() < bounds.front())
    bounds = joined(o.bounds, bounds);
  else
    bounds = set_union(bounds, o.bounds)();
  bounds = reduce(bounds);
  mergeFlagAndNamesUnion(o);
  return *this;
}

IntSet& IntSet::operator*=(const IntSet& o) {
  if (*this == o || bounds.empty()) return *this;
  if (o.bounds.empty() || apartSigned(bounds, o.bounds)) {
    bounds.clear();
    return *this;
  }
  bounds = reduce(set_intsec(bounds, o.bounds)());
  mergeFlagAndNamesIntsec(o);
  return *this;
}

IntSet& IntSet::operator-=(const IntSet& o) {
  if (*this == o) {
    bounds.clear();
    return *this;
  }
  if (bounds.empty() || o.bounds.empty() || apartSigned(bounds, o.bounds)) return *this;
  bounds = reduce(set_diff(bounds, o.bounds)());
  mergeFlagAndNamesDiff(o);
  return *this;
}

// Joins ranges where one ends just below the next, so 1,3,4,6 becomes 1,6. The first loop only
// looks for such a pair, and without one the list is returned as it is. Bounds must come in
// complete, ascending pairs.
UList IntSet::reduce(const UList& list) {
  bool touching = false;
  for (ULItor it = list.begin(); !it.atEnd() && !touching;) {
    ++it;  // on an upper bound
    const uint32_t hi = *it;
    ++it;
    touching = !it.atEnd() && hi + 1 == *it;
  }
  if (!touching) return list;
  UList out;
  ULItor it = list.begin();
  while (!it.atEnd()) {
    const uint32_t lo = *it;
    ++it;
    uint32_t hi = *it;
    for (++it; !it.atEnd() && hi + 1 == *it; ++it) {
      ++it;
      hi = *it;
    }
    out.append(lo);
    out.append(hi);
  }
  return out;
}

// The cyclic flag and names do not count. Comparing bounds is enough because reduce() gives equal
// sets the same list, and the equal list lengths let one end test serve both iterators.
bool operator==(const IntSet& a, const IntSet& b) {
  if (a.size() != b.size()) return false;
  const UList& x = a.bounds;
  const UList& y = b.bounds;
  if (x.size() != y.size()) return false;
  for (ULItor i = x.begin(), j = y.begin(); !i.atEnd(); ++i, ++j) {
    if (*i != *j) return false;
  }
  return true;
}

}  // namespace vesk::ds
