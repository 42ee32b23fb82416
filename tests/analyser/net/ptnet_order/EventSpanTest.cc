/*
 * Checks the event span measures of a place ordering against values worked out by hand. Each
 * transition spans the positions from its first to its last place; the spans are summed and
 * divided by places times transitions, and the weighted form also scales each span by where it
 * lies. Nets come from TestNet and orderings from placeOrder(), so positions can be read off the
 * name lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestNets.h"
#include "analyser/net/ptnet_order/EventSpan.h"
#include "analyser/net/ptnet_order/Hypergraph.h"
#include "common/exc/Exc.h"
#include "common/exc/MedianOfEmptyListException.h"

using kelvor::ptnet::calcEventSpan;
using kelvor::ptnet::calcWeightedEventSpan;
using kelvor::test::placeOrder;
using kelvor::test::TestNet;

namespace {

// p0 -> t0 -> p1; p1, p3 -> t1 -> p2.
void exampleNet(TestNet& n) {
  n.places("p", 4);
  n.trans("t0");
  n.trans("t1");
  n.pt("p0", "t0");
  n.tp("t0", "p1");
  n.pt("p1", "t1");
  n.pt("p3", "t1");
  n.tp("t1", "p2");
}

}  // namespace

TEST(EventSpan, WorkedExampleTable) {
  TestNet n;
  exampleNet(n);
  auto ordering = placeOrder(n.net(), {"p0", "p1", "p2", "p3"});
  // t0 covers positions 0 to 1, span 2, and t1 covers 1 to 3, span 3; 5 / (4 places * 2
  // transitions) = 0.625.
  EXPECT_DOUBLE_EQ(calcEventSpan(n.net(), ordering), 0.625);
  testing::internal::CaptureStdout();
  // Row m multiplies each span by (2 * position / places)^m, the position being the min, max, mean
  // or median over the transition's places. For m = 1 and min, t0 adds 2 * 0 and t1 adds 3 * 2 * 1
  // / 4 = 1.5; 1.5 / 8 = 0.1875 is also the value returned.
  const double result = calcWeightedEventSpan(n.net(), ordering);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_DOUBLE_EQ(result, 0.1875);
  EXPECT_EQ(out,
            "\nweighted event span\n"
            "m,min,max,mean,median\n"
            "0,0.625,0.625,0.625,0.625\n"
            "1,0.1875,0.6875,0.4375,0.4375\n"
            "2,0.09375,0.90625,0.390625,0.390625\n");
}

TEST(EventSpan, HyperedgeFormEqualsQuadraticMedianRow) {
  TestNet n;
  exampleNet(n);
  // Transitions as hyperedges over their places, plus one empty hyperedge
  // that adds nothing but counts in the divisor.
  kelvor::ptnet::Hypergraph edges = {{{0, 1.0}, {1, 1.0}}, {{1, 1.0}, {2, 1.0}, {3, 1.0}}};
  // As in the table above: (2 * 0.25^2 + 3 * 1^2) / 8 = 3.125 / 8.
  EXPECT_DOUBLE_EQ(kelvor::ptnet::weightedEventSpan(edges, {0, 1, 2, 3}), 0.390625);
  edges.push_back({});
  EXPECT_DOUBLE_EQ(kelvor::ptnet::weightedEventSpan(edges, {0, 1, 2, 3}), 0.390625 * 2 / 3);
}

TEST(EventSpan, EdgeCases) {
  // One transition over all four places: row 1 min 0, row 1 max 1.5; a
  // transition without arcs halves every value.
  TestNet n;
  n.places("p", 4);
  n.trans("t");
  n.pt("p0", "t");
  n.pt("p1", "t");
  n.tp("t", "p2");
  n.tp("t", "p3");
  auto ordering = placeOrder(n.net(), {"p0", "p1", "p2", "p3"});
  testing::internal::CaptureStdout();
  EXPECT_DOUBLE_EQ(calcWeightedEventSpan(n.net(), ordering), 0.0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\n1,0,1.5,"), std::string::npos) << out;
  EXPECT_DOUBLE_EQ(calcEventSpan(n.net(), ordering), 1.0);
  n.trans("idle");
  EXPECT_DOUBLE_EQ(calcEventSpan(n.net(), ordering), 0.5);

  // Even events take the average of the two middle positions: 1 and 4 -> 2.5.
  std::vector<unsigned long> positions = {4, 1};
  EXPECT_DOUBLE_EQ(kelvor::ptnet::medianOf(positions), 2.5);
  positions = {7, 3, 5, 1};
  // The input need not be sorted: the middle values of 1, 3, 5, 7 are 3 and 5.
  EXPECT_DOUBLE_EQ(kelvor::ptnet::medianOf(positions), 4.0);
  positions.clear();
  EXPECT_THROW(kelvor::ptnet::medianOf(positions), vesk::aux::median_of_empty_list_exception);

  // A self-loop has span 1 with every reference at its position.
  TestNet loop;
  loop.places("p", 2);
  loop.trans("t");
  loop.pt("p1", "t");
  loop.tp("t", "p1");
  auto lo = placeOrder(loop.net(), {"p0", "p1"});
  EXPECT_DOUBLE_EQ(calcEventSpan(loop.net(), lo), 0.5);
  testing::internal::CaptureStdout();
  EXPECT_DOUBLE_EQ(calcWeightedEventSpan(loop.net(), lo), 0.5);  // 1 * 2 * 1/2 / 2
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\n1,0.5,0.5,0.5,0.5\n"), std::string::npos) << out;
}

TEST(EventSpan, EmptyNetIsNotANumberAndUnorderedPlaceThrows) {
  TestNet n;
  n.places("p", 2);
  auto ordering = placeOrder(n.net(), {"p0", "p1"});
  testing::internal::CaptureStdout();
  // Without transitions both the sum and the divisor are 0, and 0 / 0 gives NaN instead of an
  // exception.
  EXPECT_TRUE(std::isnan(calcWeightedEventSpan(n.net(), ordering)));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("0,nan,nan,nan,nan\n"), std::string::npos);
  EXPECT_TRUE(std::isnan(kelvor::ptnet::weightedEventSpan({}, {0, 1})));

  n.trans("t");
  n.pt("p1", "t");
  auto partial = placeOrder(n.net(), {"p0"});
  testing::internal::CaptureStdout();
  // The missing position of p1 must be noticed before the table is printed, so the output stays
  // empty.
  EXPECT_THROW(calcWeightedEventSpan(n.net(), partial), vesk::exc::Exc);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}
