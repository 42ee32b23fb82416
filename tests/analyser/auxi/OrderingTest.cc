/*
 * Checks a fixed-size sequence that can also be asked for the position of an element. The two
 * directions can differ: an element assigned twice stands at both positions, while the look-up
 * gives one. OrderElCmp sorts through that look-up, so the elements it compares must have been
 * assigned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "analyser/auxi/Ordering.h"

namespace {

struct Elem {
  int id;
};
using Ord = kelvor::aux::Ordering<const Elem*>;

const Elem p{0}, q{1}, r{2};

TEST(Ordering, NewOrderingHoldsNullsAndKnowsNoElement) {
  Ord o(3);
  EXPECT_EQ(o.size(), 3u);
  EXPECT_EQ(std::count(o.begin(), o.end(), nullptr), 3);
  // The inner catch checks the text and rethrows, so that EXPECT_THROW still sees the exception.
  EXPECT_THROW(
      {
        try {
          o.getIdx(&p);
        } catch (const vesk::exc::Exc& e) {
          EXPECT_EQ(e.getMsg(), "getting unordered element");
          throw;
        }
      },
      vesk::exc::Exc);
}

TEST(Ordering, AssignReverseAndReassign) {
  Ord o(2);
  o.assign(0, &p);
  o.assign(1, &q);
  EXPECT_EQ(o.getIdx(&q), 1u);
  o.reverseOrdering();
  EXPECT_EQ(o[0], &q);
  EXPECT_EQ(o.getIdx(&p), 1u);
  EXPECT_EQ(o.getIdx(&q), 0u);

  Ord twice(3);
  twice.assign(0, &p);
  twice.assign(2, &p);
  // The later assignment decides the look-up, but position 0 keeps its pointer.
  EXPECT_EQ(twice.getIdx(&p), 2u);
  EXPECT_EQ(twice[0], &p);
  twice.reverseOrdering();  // p now at 0 and 2: the higher position wins
  EXPECT_EQ(twice.getIdx(&p), 2u);
}

TEST(Ordering, PositionsOutOfRangeAreRejected) {
  Ord o(2);
  EXPECT_THROW(o.assign(2, &p), vesk::exc::Exc);
  // Adding 1 to this index wraps to 0 in 32 bits, so a bounds check must not do that.
  EXPECT_THROW(o.assign(0xffffffffu, &p), vesk::exc::Exc);
  // The refused assignments must not have made p known.
  EXPECT_THROW(o.getIdx(&p), vesk::exc::Exc);
}

TEST(Ordering, Equality) {
  Ord a(2), b(2), c(3);
  EXPECT_TRUE(Ord(0) == Ord(0));
  EXPECT_TRUE(a != c);
  a.assign(0, &p);
  EXPECT_TRUE(a != b);
  b.assign(0, &p);
  EXPECT_TRUE(a == b);
}

TEST(Ordering, OutputWritesAddresses) {
  Ord o(2);
  o.assign(0, &r);
  o.assign(1, &p);
  std::ostringstream expected, got;
  expected << static_cast<const void*>(&r) << static_cast<const void*>(&p);
  o.output(got);
  EXPECT_EQ(got.str(), expected.str());
}

TEST(OrderElCmp, SortsByPosition) {
  Ord o(3);
  o.assign(0, &r);
  o.assign(1, &p);
  o.assign(2, &q);
  std::vector<const Elem*> v{&p, &q, &r};
  std::sort(v.begin(), v.end(), kelvor::aux::OrderElCmp<const Elem*>(o));
  EXPECT_EQ(v, (std::vector<const Elem*>{&r, &p, &q}));
  Ord partial(1);
  partial.assign(0, &p);
  const kelvor::aux::OrderElCmp<const Elem*> cmp{partial};
  // q has no position in partial, so comparing raises instead of giving some order.
  EXPECT_THROW(cmp(&p, &q), vesk::exc::Exc);
}

}  // namespace
