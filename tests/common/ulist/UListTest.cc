/*
 * Checks a list of 32-bit values whose copies share one chain of pool cells until one of them
 * changes. A chain has a head cell holding the length, a tail cell holding the share count and
 * linking to the last value, and one cell per value. The tests look at these cells through the
 * probe and follow them with the pool's running counters. Several tests compare counters with
 * absolute numbers, so they need a process in which no earlier test has moved them.
 */
#include "common/ulist/UList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "common/ulist/UListProbe.h"

namespace vesk::ulist {
namespace {

std::vector<uint32_t> values(const UList& l) { return std::vector<uint32_t>(l.begin(), l.end()); }

UList makeList(const std::vector<uint32_t>& vals) {
  UList l;
  for (uint32_t v : vals) l.append(v);
  return l;
}

const NodesPool& pool() { return UList::pool(); }

// Both counters are running totals, so the difference falls to 0 once every list has given its
// cells back.
uint64_t cellsInUse() { return pool().getGotCount() - pool().getPutCount(); }

TEST(UListTest, CellAccountingOfCopyOnWrite) {
  // The pool has no chunk until the first list needs cells. That list takes a head, a tail and one
  // value cell, which leaves 1024 - 3 = 1021.
  EXPECT_EQ(pool().getChunkCount(), 0u);
  UList a(5);
  EXPECT_EQ(pool().getChunkCount(), 1u);
  EXPECT_EQ(pool().getCellsInChunks(), 1024u);
  EXPECT_EQ(pool().getGotCount(), 3u);
  EXPECT_EQ(UList::getNrFreeNodes(), 1021u);
  EXPECT_EQ(UList::createdCount(), 1u);

  UList b(a);
  EXPECT_EQ(pool().getGotCount(), 3u);
  EXPECT_EQ(UListProbe::shareCount(a), 2u);
  EXPECT_EQ(UListProbe::head(a), UListProbe::head(b));

  b.append(7);  // copies the three shared cells, then adds one
  EXPECT_EQ(pool().getGotCount(), 7u);
  EXPECT_EQ(UList::createdCount(), 1u);
  EXPECT_EQ(values(a), std::vector<uint32_t>{5});
  EXPECT_EQ(values(b), (std::vector<uint32_t>{5, 7}));
  EXPECT_EQ(UListProbe::shareCount(a), 1u);
  EXPECT_EQ(UListProbe::shareCount(b), 1u);
  EXPECT_NE(UListProbe::head(a), UListProbe::head(b));

  // Releasing a list of n values gives back n + 2 cells, tail first.
  Node* oldTail = UListProbe::tail(b);
  Node* oldHead = UListProbe::head(b);
  b.clear();
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(pool().getPutCount(), 4u);
  EXPECT_EQ(pool().getFreeCount(), 4u);
  // Free nodes are the cells never handed out plus those given back: 1017 + 4 = 1021.
  EXPECT_EQ(UList::getNrFreeNodes(), 1024u - 7u + 4u);

  UList c(9);  // head, tail and value cell are taken in that order
  EXPECT_EQ(UListProbe::head(c), oldTail);
  EXPECT_EQ(UListProbe::tail(c), oldHead);
  // Returned cells are used before fresh ones: c takes three of b's four, so one stays on the free
  // side.
  EXPECT_EQ(pool().getReusedCount(), 3u);
  EXPECT_EQ(pool().getFreeCount(), 1u);
}

TEST(UListTest, LastReleaseOfLongListSplicesEveryCell) {
  UList l = makeList({1, 2, 3, 4, 5, 6});
  UList copy = l;
  const uint64_t put = pool().getPutCount();
  copy.clear();
  EXPECT_EQ(pool().getPutCount(), put);
  {
    // This is a copy in spite of its name, since l is an lvalue. After l is cleared it is the only
    // holder, and the end of the block returns 6 + 2 = 8 cells.
    UList moved = l;
    l.clear();
    EXPECT_EQ(pool().getPutCount(), put);
  }
  EXPECT_EQ(pool().getPutCount(), put + 8);
  EXPECT_EQ(cellsInUse(), 0u);
}

TEST(UListTest, SaturatedShareCountIsNeverReleased) {
  UList a = makeList({1, 2});
  // At kMaxCount the count no longer follows the holders. Copying, assigning and destroying leave
  // it as it is, so the cells are never given back.
  UListProbe::setShareCount(a, UList::kMaxCount);
  {
    UList b(a);
    UList c;
    c = a;
    EXPECT_EQ(UListProbe::shareCount(a), UList::kMaxCount);
  }
  EXPECT_EQ(UListProbe::shareCount(a), UList::kMaxCount);

  UList d(a);
  d.append(3);  // a change of a saturated list copies it
  EXPECT_NE(UListProbe::head(d), UListProbe::head(a));
  EXPECT_EQ(UListProbe::shareCount(d), 1u);
  EXPECT_EQ(values(d), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(values(a), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(UListProbe::shareCount(a), UList::kMaxCount);

  const uint64_t put = pool().getPutCount();
  // Taken before a lets go of the chain. Reading through it after the clear is valid only because
  // a saturated chain stays out of the free cells.
  Node* head = UListProbe::head(a);
  a.clear();
  // The list is already empty here, and a second release must not return anything either.
  a.putList();
  EXPECT_EQ(pool().getPutCount(), put);
  EXPECT_EQ(head->val, 2u);  // the cells still hold the list
}

TEST(UListTest, ChangesThroughACursorMoveItOntoPrivateCells) {
  UList a = makeList({1, 2, 3, 4});
  UList b = a;
  ULItor it = b.begin();
  ++it;  // on 2
  // b still shares its cells with a, so the deletion copies them first and puts the cursor on the
  // copy of 2. A cursor left on the old cells would keep showing a's chain.
  b.delNext(it);
  EXPECT_EQ(*it, 2u);
  EXPECT_EQ(values(a), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(values(b), (std::vector<uint32_t>{1, 2, 4}));

  // Sharing again forces setVal to make another copy, and the cursor has to follow once more: it
  // reads 20 while c keeps its 2.
  UList c = b;
  b.setVal(it, 20);
  EXPECT_EQ(*it, 20u);
  EXPECT_EQ(values(c), (std::vector<uint32_t>{1, 2, 4}));
  EXPECT_EQ(values(b), (std::vector<uint32_t>{1, 20, 4}));

  // The cursor now stands on b's own cells: removing the last value moves
  // the tail link back to it.
  b.delNext(it);
  EXPECT_EQ(values(b), (std::vector<uint32_t>{1, 20}));
  EXPECT_EQ(b.back(), 20u);
  // Appending relies on the tail link, so a link still pointing at the removed 4 would show up
  // here.
  b.append(9);
  EXPECT_EQ(values(b), (std::vector<uint32_t>{1, 20, 9}));
  EXPECT_EQ(values(c), (std::vector<uint32_t>{1, 2, 4}));
  b.checkList();

  // Setting the value a cell already holds copies nothing.
  UList d = c;
  ULItor first = d.begin();
  d.setVal(first, 1);
  EXPECT_EQ(UListProbe::head(d), UListProbe::head(c));
}

TEST(UListTest, ChangingOperations) {
  struct Case {
    const char* name;
    std::vector<uint32_t> start;
    void (*change)(UList&);
    std::vector<uint32_t> expected;
  };
  // Values are unsigned 32-bit, so shift wraps: 0 - 1 gives 4294967295, and 4294967295 + 1 gives
  // 0. delValue passes over the first value: {3, 3} loses its second 3, while {3, 4} stays whole.
  const Case cases[] = {
      {"delValue second of two equal", {3, 3}, [](UList& l) { l.delValue(3); }, {3}},
      {"delValue never looks at the first", {3, 4}, [](UList& l) { l.delValue(3); }, {3, 4}},
      {"delValue absent", {1, 2}, [](UList& l) { l.delValue(7); }, {1, 2}},
      {"delValue last then append",
       {1, 2, 3},
       [](UList& l) {
         // Removing the last value must set the tail link back to 2, or the 9 would not end up
         // behind it.
         l.delValue(3);
         l.append(9);
       },
       {1, 2, 9}},
      {"delFirst", {1, 2, 3}, [](UList& l) { l.delFirst(); }, {2, 3}},
      {"delFirst of one value", {8}, [](UList& l) { l.delFirst(); }, {}},
      {"prepend",
       {2},
       [](UList& l) {
         l.prepend(1);
         l.append(3);
       },
       {1, 2, 3}},
      {"prepend to empty", {}, [](UList& l) { l.prepend(4); }, {4}},
      {"shift wraps", {0, 5}, [](UList& l) { l.shift(-1); }, {4294967295u, 4}},
      {"shift back", {4294967295u}, [](UList& l) { l.shift(1); }, {0}},
      {"merge",
       {1, 3, 5},
       [](UList& l) {
         // Both lists are sorted, and the 3 found in both is written once.
         UList o = makeList({2, 3, 6});
         l.merge(o);
       },
       {1, 2, 3, 5, 6}},
      {"merge meets once",
       {1, 1},
       [](UList& l) {
         // One equal pair is joined, not all equal values: the single 1 meets the first 1, and the
         // second 1 is kept.
         UList o(1);
         l.merge(o);
       },
       {1, 1}},
      {"merge into empty",
       {},
       [](UList& l) {
         UList o = makeList({4, 5});
         l.merge(o);
       },
       {4, 5}},
      {"merge with empty",
       {4},
       [](UList& l) {
         UList o;
         l.merge(o);
       },
       {4}},
      {"merge longer rest",
       {7},
       [](UList& l) {
         // The values 1 and 2 go in before 7. With l used up, the rest of o, 9 and 10, follows.
         UList o = makeList({1, 2, 9, 10});
         l.merge(o);
       },
       {1, 2, 7, 9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UList l = makeList(c.start);
    UList holder = l;  // every change must leave this one alone
    c.change(l);
    EXPECT_EQ(values(l), c.expected);
    EXPECT_EQ(l.size(), c.expected.size());
    EXPECT_EQ(values(holder), c.start);
    l.checkList();
    holder.checkList();
  }
  // All lists of the loop, including the operands made inside the changes, are gone by now, so a
  // cell still in use is a leak.
  EXPECT_EQ(cellsInUse(), 0u);
}

TEST(UListTest, EqualListsComeToShareOneHead) {
  UList a = makeList({1, 2, 3});
  UList b = makeList({1, 2, 3});
  const uint64_t put = pool().getPutCount();
  EXPECT_TRUE(a == b);
  EXPECT_EQ(UList::slowEqualCount(), 1u);
  EXPECT_EQ(UListProbe::head(a), UListProbe::head(b));
  EXPECT_EQ(pool().getPutCount(), put + 5);  // the duplicate went back
  EXPECT_TRUE(a == b);
  EXPECT_EQ(UList::fastEqualCount(), 1u);

  // Length 2 against 3 is counted as a length difference. {1, 2, 4} has the same length as a, so
  // only its values can tell them apart.
  UList c = makeList({1, 2});
  UList d = makeList({1, 2, 4});
  EXPECT_FALSE(a == c);
  EXPECT_EQ(UList::lengthNotEqualCount(), 1u);
  EXPECT_FALSE(a == d);
  EXPECT_EQ(UList::notEqualCount(), 1u);
  EXPECT_FALSE(a != a);

  UList e1, e2;
  EXPECT_TRUE(e1 == e2);
  EXPECT_FALSE(e1 == a);
  // The first four comparisons account for one count each. Of the last three, a != a and the two
  // with an empty list, only one is counted.
  EXPECT_EQ(UList::fastEqualCount() + UList::slowEqualCount() + UList::notEqualCount() + UList::lengthNotEqualCount(),
            5u);
}

// Sharing is seen from the cells alone: equal values in cells of their own
// are not shared, a copy is until it changes, and comparing merges.
TEST(UListTest, SharedCellsAreSeenWithoutReadingThem) {
  UList a = makeList({1, 2, 3});
  UList b = makeList({1, 2, 3});
  EXPECT_FALSE(a.sharesCells(b));
  UList c = a;
  EXPECT_TRUE(c.sharesCells(a));
  c.append(4);
  EXPECT_FALSE(c.sharesCells(a));
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.sharesCells(b));
  UList e1, e2;
  // Two empty lists are equal but have no cells, so there is nothing to share.
  EXPECT_FALSE(e1.sharesCells(e2));
  EXPECT_FALSE(e1.sharesCells(a));
}

TEST(UListTest, SmallerShareCountAdoptsOnTieTheSecondOperand) {
  UList a = makeList({4, 5});
  UList b = makeList({4, 5});
  UList bCopy = b;
  Node* headB = UListProbe::head(b);
  EXPECT_TRUE(a == b);  // a: 1 holder, b: 2 holders
  EXPECT_EQ(UListProbe::head(a), headB);
  // The holders are b, bCopy and now a, which had the smaller count and so moved over.
  EXPECT_EQ(UListProbe::shareCount(a), 3u);

  UList x = makeList({6});
  UList y = makeList({6});
  UList xCopy = x;
  Node* headX = UListProbe::head(x);
  EXPECT_TRUE(y == x);  // the first operand has fewer holders
  EXPECT_EQ(UListProbe::head(y), headX);

  UList p = makeList({7});
  UList q = makeList({7});
  Node* headP = UListProbe::head(p);
  EXPECT_TRUE(p == q);  // tie: q adopts p's cells
  EXPECT_EQ(UListProbe::head(q), headP);
  EXPECT_EQ(UListProbe::head(p), headP);
}

TEST(UListTest, MergeOfEqualListsSharesAndCountsCreatedLists) {
  UList a = makeList({1, 2});
  UList b = makeList({1, 2});
  const uint64_t created = UList::createdCount();
  a.merge(b);
  EXPECT_EQ(UList::createdCount(), created);
  EXPECT_EQ(UListProbe::head(a), UListProbe::head(b));
  UList c = makeList({3});
  // Read after c is built, so that the difference covers the merge alone. Unequal lists are merged
  // into a new list, which is why b, until then sharing with a, keeps {1, 2}.
  const uint64_t created2 = UList::createdCount();
  a.merge(c);
  EXPECT_EQ(UList::createdCount(), created2 + 1);
  EXPECT_EQ(values(a), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(values(b), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(values(c), (std::vector<uint32_t>{3}));
}

TEST(UListTest, PrintAndStatistics) {
  UList empty;
  UList l = makeList({4, 2});
  testing::internal::CaptureStdout();
  empty.print();
  l.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "empty list\n4 2 \n");

  testing::internal::CaptureStdout();
  UList::printStatistic();
  const std::string out = testing::internal::GetCapturedStdout();
  // Only the part before the pool's own figures is compared as a block.
  EXPECT_EQ(out.substr(0, out.find("chunks got")),
            "new lists created: 2\nfast equal: 0\nlength not equal: 0\nslow equal: 0\nnot equal: 0\n");
  // Four nodes are l's head, tail and two values; the empty list takes none.
  EXPECT_NE(out.find("nodes got: 4\n"), std::string::npos);
}

TEST(UListTest, CheckListReportsCorruptLists) {
  UList good = makeList({1, 2, 3});
  testing::internal::CaptureStdout();
  good.checkList();
  UList().checkList();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // The reports go to standard output; the death tests read the error stream.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        UListProbe::head(good)->val = 0;
        good.checkList();
      },
      "list is empty, but first <> nullptr!");
  // A death test runs its statement in a child process, so the 0 written above never reached this
  // copy of good. Here the head claims 2 values while 3 follow, and the report still prints all
  // three. The addresses vary, hence the patterns.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        UListProbe::head(good)->val = 2;
        good.checkList();
      },
      "false tail:2 0x[0-9a-f]+ 0x[0-9a-f]+\n1 2 3 \n");

  UList broken = makeList({5, 6});
  Node* savedLast = UListProbe::tail(broken)->next;
  // The tail now links to the cell of 5 instead of 6. It takes two values for the first and last
  // cell to differ. This fault is reported without ending the process.
  UListProbe::tail(broken)->next = UListProbe::head(broken)->next;
  testing::internal::CaptureStdout();
  broken.checkList();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "false last pointer!\n5 6 \n");
  // The chain is made whole again before the destructor releases it.
  UListProbe::tail(broken)->next = savedLast;
}

}  // namespace
}  // namespace vesk::ulist
