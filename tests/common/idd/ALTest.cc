/*
 * Exercises action lists: elements for variables, each with an enabling interval [lo, hi) and a
 * shift or an assignment, closed by a sentinel whose var is ~0. size() leaves the sentinel out,
 * though it can be read at index size(). The functions that derive a reversed list, an extended
 * list or a list of variables return new objects for the caller to own. Ids are fresh for each
 * element and stay out of the hash, so hashes compare lists by content.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/idd/ALEl.h"

namespace {

using vesk::idd::ActionList;
using vesk::idd::ALEl;

TEST(ActionList, EmptyListHasOnlyTheSentinel) {
  ActionList al(0);
  EXPECT_EQ(al.size(), 0u);
  EXPECT_EQ(al.getRep()[0].var, ~0u);
  EXPECT_EQ(al.getRep()[0].id, ~0u);
  EXPECT_EQ(al.hash(), 0u);
}

TEST(ActionList, FreshIdsAndDefaults) {
  ActionList a(2);
  ActionList b(1);
  EXPECT_NE(a[0].id, a[1].id);
  EXPECT_NE(a[1].id, b[0].id);
  // The sentinel of a uses up no fresh id, so b continues right after a[1].
  EXPECT_EQ(a[1].id + 1, b[0].id);
  EXPECT_EQ(a[0].hi, ALEl::kInf);
  EXPECT_EQ(a[0].type, ALEl::NOP);
  EXPECT_EQ(a[2].var, ~0u);
}

TEST(ActionList, ReverseLists) {
  ActionList al(3);
  al[0].var = 0;  // SHIFT +2 enabled on [1, oo)
  al[0].type = ALEl::SHIFT;
  al[0].shift = 2;
  al[0].lo = 1;
  al[0].flag = true;
  al[1].var = 2;  // ASSIGN [2, 3) enabled on [0, 5)
  al[1].type = ALEl::ASSIGN;
  al[1].hi = 5;
  al[1].alo = 2;
  al[1].ahi = 3;
  al[2].var = 5;  // SHIFT -1 on [1, 4)
  al[2].type = ALEl::SHIFT;
  al[2].shift = -1;
  al[2].lo = 1;
  al[2].hi = 4;
  std::unique_ptr<ActionList> rev(vesk::dd::genRevAL(al));
  ASSERT_EQ(rev->size(), 3u);
  // Tokens from 1 up are moved by 2 to 3 and up, so the way back is -2 on [3, oo). The infinite
  // bound stays infinite instead of being shifted.
  EXPECT_EQ((*rev)[0].shift, -2);
  EXPECT_EQ((*rev)[0].lo, 3u);
  EXPECT_EQ((*rev)[0].hi, ALEl::kInf);
  EXPECT_FALSE((*rev)[0].flag);
  // An assignment is reversed by swapping its enabling interval with the assigned one.
  EXPECT_EQ((*rev)[1].lo, 2u);
  EXPECT_EQ((*rev)[1].hi, 3u);
  EXPECT_EQ((*rev)[1].alo, 0u);
  EXPECT_EQ((*rev)[1].ahi, 5u);
  // Taking 1 from [1, 4) leads to [0, 3), where the reverse adds 1.
  EXPECT_EQ((*rev)[2].lo, 0u);
  EXPECT_EQ((*rev)[2].hi, 3u);
  EXPECT_EQ((*rev)[2].shift, 1);
  EXPECT_NE((*rev)[0].id, al[0].id);
  std::unique_ptr<ActionList> back(vesk::dd::genRevAL(*rev));
  // Reversing drops the flag, so it has to be cleared in the original before the two hashes can
  // match.
  al[0].flag = false;
  EXPECT_EQ(back->hash(), al.hash());
  EXPECT_NE((*back)[0].id, al[0].id);
}

TEST(ActionList, ExtendedListsAndVariableLists) {
  ActionList al(2);
  al[0].var = 1;
  al[0].type = ALEl::SHIFT;
  al[0].shift = 1;
  al[1].var = 4;
  al[1].lo = 2;
  vesk::ulist::UList vars;
  // Variable 4 is in both lists: it must appear once and keep its lower bound 2. 0 and 6 are new
  // and get elements that change nothing and are enabled everywhere.
  for (uint32_t v : {0u, 4u, 6u}) vars.append(v);
  std::unique_ptr<ActionList> ext(vesk::dd::genExtAL(al, vars));
  ASSERT_EQ(ext->size(), 4u);
  const uint32_t want[] = {0, 1, 4, 6};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ((*ext)[i].var, want[i]);
  for (uint32_t i : {0u, 3u}) {
    EXPECT_EQ((*ext)[i].type, ALEl::NOP);
    EXPECT_EQ((*ext)[i].lo, 0u);
    EXPECT_EQ((*ext)[i].hi, ALEl::kInf);
  }
  EXPECT_EQ((*ext)[1].shift, 1);
  EXPECT_EQ((*ext)[2].lo, 2u);
  EXPECT_EQ((*ext)[4].var, ~0u);
  std::unique_ptr<vesk::ulist::UList> vl(vesk::dd::genVarList(*ext));
  EXPECT_EQ(std::vector<uint32_t>(vl->begin(), vl->end()), (std::vector<uint32_t>{0, 1, 4, 6}));
}

TEST(ActionList, HashIgnoresIdsButNotFlags) {
  ActionList a(1), b(1);
  a[0].var = b[0].var = 3;
  a[0].shift = b[0].shift = -4;
  EXPECT_EQ(a.hash(), b.hash());
  b[0].flag = true;
  EXPECT_NE(a.hash(), b.hash());
  // One element by hand: h = 0 folded over var 3, lo 0, hi ~0, type 0,
  // shift -4 (sign-extended), alo 0, ahi 0, flag 0.
  uint64_t h = 0;
  // ~uint64_t{3} is -4 in 64 bits. Each step mixes in the previous h, so the order of the fields
  // counts.
  for (uint64_t x : {uint64_t{3}, uint64_t{0}, uint64_t{0xFFFFFFFFu}, uint64_t{0}, ~uint64_t{3}, uint64_t{0},
                     uint64_t{0}, uint64_t{0}})
    h ^= (h << 6) + (h >> 2) + 0x9e3779b9ull + x;
  EXPECT_EQ(a.hash(), h);
}

}  // namespace
