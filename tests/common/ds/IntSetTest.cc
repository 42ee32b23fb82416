/*
 * Fixes the behaviour of the integer set by worked examples: its text form, neighbours, set
 * operations, cyclic flag and names of values. Most checks build a set from text, change it and
 * compare the text it writes. Besides its ranges a set carries a flag and a map of names, and the
 * later tests follow these two through copies, assignments and operations. Operations that can
 * settle the result early, for equal or disjoint operands, leave flag and names alone and are
 * checked apart.
 */
#include "common/ds/IntSet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "common/ds/IntSetRangeIterator.h"
#include "common/exc/Exc.h"

namespace vesk::ds {
namespace {

using Ranges = std::vector<std::pair<int, int>>;

// Lists the stored ranges as they are, so a test can see how values are grouped and not just which
// are members.
Ranges ranges(const IntSet& s) {
  Ranges r;
  for (IntSetRangeIterator it(s); it(); ++it) r.emplace_back(it.min(), it.max());
  return r;
}

TEST(IntSetTest, ReadsAndWritesTheTextForm) {
  // Reading is lenient: empty items are skipped, one or more dots mean a range, an open end as in
  // 7.. gives just 7, and an item with two ranges adds nothing. Writing sorts and joins, and shows
  // two neighbours as 4,5 but three as 1..3. A null expectation stands for a ParseExc.
  const std::pair<const char*, const char*> cases[] = {
      {"{1,3..5,9}", "{1,3..5,9}"},
      {"{1,2,3}", "{1..3}"},
      {"{}", "{}"},
      {"{1,,2}", "{1,2}"},
      {"{2...4}", "{2..4}"},
      {"{2.4}", "{2..4}"},
      {"{7..}", "{7}"},
      {"{1..2..3}", "{}"},
      {"{9,3..4,5,1}", "{1,3..5,9}"},
      {"{4,5}", "{4,5}"},
      {"{0}", "{0}"},
      {",{,}", nullptr},
      {"{,,1,,}", "{1}"},
      {"{0..2147483646}", "{0..2147483646}"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    if (expected == nullptr) {
      EXPECT_THROW(IntSet{text}, vesk::exc::ParseExc);
      continue;
    }
    const IntSet s(text);
    EXPECT_EQ(s.toString(), expected);
    EXPECT_EQ(IntSet(s.toString()), s);  // round trip
    EXPECT_TRUE(s.isCyclic());
    std::ostringstream os;
    os << s;
    EXPECT_EQ(os.str(), expected);
  }
  EXPECT_EQ(IntSet(std::string("{1,3..5,9}")).size(), 5u);
  EXPECT_EQ(ranges(IntSet("{1,3..5,9}")), (Ranges{{1, 1}, {3, 5}, {9, 9}}));
}

TEST(IntSetTest, BadTextsAreRejectedNamingTheText) {
  // Reversed ranges and numbers outside 0 .. 2147483646 must not wrap into
  // huge unsigned ranges.
  for (const char* text : {"1,2", "{1,2", "1,2}", "{", "", "{5..3}", "{-1}", "{1..-2}", "{-3..4}", "{2147483647}",
                           "{3000000000}", "{4294967297}", "{1..4294967297}"}) {
    SCOPED_TRACE(text);
    try {
      IntSet s(text);
      // Reached only if the constructor did not throw; the set is printed to show what was made of
      // the text.
      ADD_FAILURE() << "accepted as " << s;
    } catch (const vesk::exc::ParseExc& e) {
      // The message begins with a space and quotes the whole text.
      EXPECT_EQ(e.getMsg(), std::string(" while reading IntSet from '") + text + "'");
    }
  }
  try {
    // An item that is no number fails in the integer conversion, so the message names only x2 and
    // not the whole text.
    IntSet s("{1,x2}");
    ADD_FAILURE() << "accepted";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "can not convert to integer: x2");
  }
}

TEST(IntSetTest, QueriesAndNeighbours) {
  const IntSet one("{5}");
  EXPECT_EQ(one.size(), 1u);
  EXPECT_EQ(one.min(), 5);
  EXPECT_EQ(one.max(), 5);
  // In a cyclic set a single member is its own neighbour on both sides.
  EXPECT_EQ(one.pred(5), 5);
  EXPECT_EQ(one.succ(5), 5);

  IntSet cyc("{2..4,7}");
  IntSet flat = cyc;
  flat.setCyclic(false);
  // Expected neighbours of v in {2..4,7}, first for the cyclic set and then for the flat one.
  struct Case {
    int v;
    int succCyclic, predCyclic, succFlat, predFlat;
  };
  // 5 is not a member: succ gives 2 if cyclic and -1 if flat, but pred gives the maximum 7 in
  // both. The rows for 0, -1 and 9 follow the same rule.
  const Case cases[] = {
      {4, 7, 3, 7, 3}, {7, 2, 4, -1, 4}, {2, 3, 7, 3, -1},  {5, 2, 7, -1, 7},
      {3, 4, 2, 4, 2}, {0, 2, 7, -1, 7}, {-1, 2, 7, -1, 7}, {9, 2, 7, -1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(cyc.succ(c.v), c.succCyclic);
    EXPECT_EQ(cyc.pred(c.v), c.predCyclic);
    EXPECT_EQ(flat.succ(c.v), c.succFlat);
    EXPECT_EQ(flat.pred(c.v), c.predFlat);
  }
  EXPECT_FALSE(cyc.member(-1));
  EXPECT_FALSE(cyc.member(5));
  EXPECT_TRUE(cyc.member(7));

  // An empty set has nothing to wrap around to, so the answer is -1 with either flag.
  IntSet empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.succ(1), -1);
  EXPECT_EQ(empty.pred(1), -1);
  empty.setCyclic(false);
  EXPECT_EQ(empty.succ(1), -1);
  EXPECT_EQ(empty.pred(1), -1);
}

TEST(IntSetTest, SetOperationExamples) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    const char* expected;
  };
  // Covers overlapping, touching, nested, disjoint and empty operands. For example {1..10} -
  // {0..1,5,9..20} loses 1, 5, 9 and 10, which splits the one range into 2..4 and 6..8.
  const Case cases[] = {
      {"{1..5}", '+', "{3..8}", "{1..8}"},
      {"{0}", '+', "{0..1}", "{0,1}"},
      {"{1,3}", '+', "{2}", "{1..3}"},
      {"{1..3}", '+', "{4..6}", "{1..6}"},
      {"{7..9}", '+', "{1..2}", "{1,2,7..9}"},
      {"{}", '+', "{4}", "{4}"},
      {"{4}", '+', "{}", "{4}"},
      {"{1..10}", '-', "{3..4}", "{1,2,5..10}"},
      {"{1..10}", '-', "{1..10}", "{}"},
      {"{1..10}", '-', "{10..12}", "{1..9}"},
      {"{1..10}", '-', "{0..1,5,9..20}", "{2..4,6..8}"},
      {"{1..3}", '-', "{7}", "{1..3}"},
      {"{}", '-', "{7}", "{}"},
      {"{1..5}", '*', "{7..9}", "{}"},
      {"{1..5,7}", '*', "{5..7}", "{5,7}"},
      {"{1..5}", '*', "{5..9}", "{5}"},
      {"{5}", '*', "{1..5}", "{5}"},
      {"{1..5}", '*', "{}", "{}"},
      {"{0..3,6..9}", '*', "{2..7}", "{2,3,6,7}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + c.op + c.b);
    const IntSet a(c.a), b(c.b);
    // Any character other than + and - is taken as intersection.
    IntSet r = c.op == '+' ? a + b : c.op == '-' ? a - b : a * b;
    EXPECT_EQ(r.toString(), c.expected);
    EXPECT_EQ(a.toString(), IntSet(c.a).toString());  // operands unchanged
    EXPECT_EQ(b.toString(), IntSet(c.b).toString());
  }
  EXPECT_EQ((IntSet("{1,3}") + IntSet("{2}")).size(), 3u);
  // A text on the right is read as a set first.
  EXPECT_EQ((IntSet("{1..2}") + "{4}").toString(), "{1,2,4}");
  EXPECT_EQ((IntSet("{1..2}") + std::string("{3}")).toString(), "{1..3}");

  IntSet self("{1..4}");
  // Source and target are one object here, so the ranges being read are also the ones being
  // replaced.
  self -= self;
  EXPECT_EQ(self.toString(), "{}");
}

TEST(IntSetTest, InsertAddsMembers) {
  IntSet s("{1..5}");
  // insert tells whether the set grew; 3 is already inside 1..5.
  EXPECT_FALSE(s.insert(3));
  EXPECT_EQ(s.toString(), "{1..5}");
  EXPECT_TRUE(s.insert(6));
  EXPECT_EQ(s.toString(), "{1..6}");
  // << inserts and can be chained in any order: 0 joins the front of 1..6, while 8 and 9 stay
  // apart because 7 is missing.
  s << 9 << 8 << 0;
  EXPECT_EQ(s.toString(), "{0..6,8,9}");
  EXPECT_TRUE(s.insert(20, 22));
  EXPECT_EQ(s.toString(), "{0..6,8,9,20..22}");

  IntSet flagged;
  flagged.setCyclic(false);
  flagged.addEnum(1, "one");
  // Inserting more members must leave both the flag and the names as they were.
  flagged.insert(1, 2);
  flagged.insert(4);
  EXPECT_FALSE(flagged.isCyclic());
  EXPECT_EQ(flagged[1], "one");
  EXPECT_EQ(IntSet(3, 3).toString(), "{3}");

  // One reversed range, one below 0 and one above the largest allowed value, 2147483646. The check
  // after the loop shows that a refused insert changes nothing.
  for (const auto& [lo, hi] : std::vector<std::pair<int, int>>{{5, 3}, {-1, 2}, {0, 2147483647}}) {
    EXPECT_THROW(s.insert(lo, hi), vesk::exc::Exc);
    EXPECT_THROW(IntSet(lo, hi), vesk::exc::Exc);
  }
  EXPECT_THROW(s.insert(-4), vesk::exc::Exc);
  EXPECT_EQ(s.toString(), "{0..6,8,9,20..22}");
}

TEST(IntSetTest, EqualityAndCopies) {
  EXPECT_EQ(IntSet("{1..3}"), IntSet("{3,1,2}"));
  EXPECT_NE(IntSet("{1..3}"), IntSet("{1..4}"));
  // Both sets have two members, so comparing sizes alone would not tell them apart.
  EXPECT_NE(IntSet("{1,3}"), IntSet("{1..2}"));
  // Here the size and the number of ranges agree, and only the bounds differ.
  EXPECT_NE(IntSet("{1,4..5}"), IntSet("{1..2,5}"));

  IntSet a("{1..3}");
  IntSet b = a;
  b.insert(7);
  EXPECT_EQ(a.toString(), "{1..3}");
  EXPECT_EQ(b.toString(), "{1..3,7}");

  IntSet flat("{1}");
  flat.setCyclic(false);
  // Assigning a cyclic set does not switch a flat target back to cyclic.
  flat = IntSet("{2}");
  EXPECT_FALSE(flat.isCyclic());
  EXPECT_EQ(flat.toString(), "{2}");
  IntSet fresh;
  // In the other direction the flag is taken over, so after an assignment a set is cyclic only if
  // both were.
  fresh = flat;
  EXPECT_FALSE(fresh.isCyclic());
}

// Both operands hold 1..3 but differ in flag and names. Each operator must then keep the left
// side's flag and names and take nothing from b.
TEST(IntSetTest, EqualOperandsChangeNothing) {
  IntSet a("{1..3}");
  a.addEnum(1, "x");
  IntSet b("{1..3}");
  b.setCyclic(false);
  b.addEnum(2, "y");

  IntSet u = a;
  u += b;
  EXPECT_TRUE(u.isCyclic());
  EXPECT_EQ(u[2], "");
  u *= b;
  EXPECT_TRUE(u.isCyclic());
  EXPECT_EQ(u[1], "x");
  // Subtracting an equal set removes the members, yet the name of 1 stays although 1 is no longer
  // a member.
  u -= b;
  EXPECT_EQ(u.toString(), "{}");
  EXPECT_TRUE(u.isCyclic());
  EXPECT_EQ(u[1], "x");
}

TEST(IntSetTest, FlagOfTheResult) {
  IntSet flat("{1..3}");
  flat.setCyclic(false);
  const IntSet cyc("{2..5}");
  // Outside the quick cases the result is cyclic only if both operands were, so each operator is
  // tried with the flat set on either side.
  for (char op : {'+', '*', '-'}) {
    SCOPED_TRACE(op);
    IntSet x = cyc;
    IntSet y = flat;
    if (op == '+') x += flat, y += cyc;
    if (op == '*') x *= flat, y *= cyc;
    if (op == '-') x -= flat, y -= cyc;
    EXPECT_FALSE(x.isCyclic());
    EXPECT_FALSE(y.isCyclic());
  }
  // The quick cases of *= and -= leave the flag alone.
  IntSet apart("{9}");
  apart.setCyclic(false);
  IntSet x = cyc;
  // 9 is not in 2..5, so there is nothing to remove and the flat operand has no effect on x.
  x -= apart;
  EXPECT_TRUE(x.isCyclic());
  x *= apart;
  EXPECT_TRUE(x.isCyclic());
  EXPECT_EQ(x.toString(), "{}");
}

TEST(IntSetTest, NamesOfValues) {
  IntSet s("{1..3}");
  s.addEnum(1, "red");
  EXPECT_EQ(s[1], "red");
  EXPECT_EQ(s[2], "");
  // The first name given to a value stays; a later one is ignored.
  s.addEnum(1, "blue");
  EXPECT_EQ(s[1], "red");
  // The copy is taken before 2 gets its name and must not see it.
  const IntSet copy = s;
  s.addEnum(2, "green");
  EXPECT_EQ(copy[2], "");
  EXPECT_EQ(s[2], "green");
  s.addEnum(40, "far");  // a name does not make a member
  EXPECT_FALSE(s.member(40));
  EXPECT_EQ(s[40], "far");
}

TEST(IntSetTest, NamesUnderSetOperations) {
  IntSet a("{1..3}");
  a.addEnum(1, "a1");
  a.addEnum(2, "a2");
  IntSet b("{2..6}");
  b.addEnum(2, "b2");
  b.addEnum(5, "b5");

  IntSet u = a;
  // In a union the left name wins where both have one: 2 stays a2, and 5 brings b5 along.
  u += b;
  EXPECT_EQ(u[1], "a1");
  EXPECT_EQ(u[2], "a2");
  EXPECT_EQ(u[5], "b5");
  EXPECT_EQ(a[5], "");  // a's map was shared with u and stays as it was
  EXPECT_EQ(b[1], "");

  IntSet plain("{0..4}");
  // A left side without names takes over those of b.
  plain += b;
  EXPECT_EQ(plain[5], "b5");

  IntSet i = a;
  // 2 is a2 on one side and b2 on the other, and 1 is named on one side only, so neither keeps a
  // name.
  i *= b;  // names only where both agree
  EXPECT_EQ(i.toString(), "{2,3}");
  EXPECT_EQ(i[1], "");
  EXPECT_EQ(i[2], "");
  IntSet same = u;
  IntSet withU = u;
  // The extra member makes the two sets unequal, which avoids the quick case while both still use
  // one map of names.
  withU.insert(9);
  same *= withU;  // one shared map: the names stay
  EXPECT_EQ(same[5], "b5");
  IntSet noNames("{2..3}");
  IntSet k = a;
  // No name can agree with an operand that has none, so all of them go, but only in k and not in
  // a.
  k *= noNames;
  EXPECT_EQ(k[1], "");
  EXPECT_EQ(k[2], "");
  EXPECT_EQ(a[1], "a1");

  IntSet d = a;
  // A difference drops each name whose value is also named in b, even if the two texts differ; 1
  // is named only in a and keeps a1.
  d -= b;
  EXPECT_EQ(d.toString(), "{1}");
  EXPECT_EQ(d[1], "a1");
  EXPECT_EQ(d[2], "");
  EXPECT_EQ(a[2], "a2");
  IntSet e = u;
  IntSet f = u;
  f.insert(20);
  e -= f;  // one shared map: all names go
  EXPECT_EQ(e[1], "");
  EXPECT_EQ(u[1], "a1");

  // Quick cases of *= and -= touch only the ranges.
  IntSet far("{10}");
  far.addEnum(1, "z");
  IntSet g = a;
  // far names 1 as well, so a full difference would have dropped a1. As 10 is not in a, nothing
  // but the ranges is looked at.
  g -= far;
  EXPECT_EQ(g[1], "a1");
  g *= far;
  EXPECT_EQ(g.toString(), "{}");
  EXPECT_EQ(g[1], "a1");
}

TEST(IntSetTest, RangeIteratorKeepsItsOwnView) {
  IntSet s("{0,2..3,6..9}");
  // The iterator is made before the changes and must still deliver the ranges of that moment,
  // although s is altered while it exists.
  IntSetRangeIterator it(s);
  s.insert(1);
  s -= IntSet("{7}");
  Ranges seen;
  for (; it(); ++it) seen.emplace_back(it.min(), it.max());
  EXPECT_EQ(seen, (Ranges{{0, 0}, {2, 3}, {6, 9}}));
  EXPECT_EQ(ranges(s), (Ranges{{0, 3}, {6, 6}, {8, 9}}));
  // In this check and the next the set is a temporary that is gone before the iterator is used
  // again, which works only because the iterator keeps its own view.
  EXPECT_FALSE(IntSetRangeIterator(IntSet())());
  IntSetRangeIterator w(IntSet("{4..6}"));
  EXPECT_EQ(w.width(), 3u);
}

TEST(IntSetTest, ReduceJoinsTouchingRanges) {
  vesk::ulist::UList l;
  // The flat list holds pairs of low and high bound: 1-2, 3-5, 7-7 and 8-8. 2 and 3 are
  // neighbours, so the first two become 1-5; 6 is missing, so 7-8 stays separate. The input is
  // already sorted.
  for (uint32_t v : {1u, 2u, 3u, 5u, 7u, 7u, 8u, 8u}) l.append(v);
  const vesk::ulist::UList r = IntSet::reduce(l);
  EXPECT_EQ(std::vector<uint32_t>(r.begin(), r.end()), (std::vector<uint32_t>{1, 5, 7, 8}));
}

}  // namespace
}  // namespace vesk::ds
