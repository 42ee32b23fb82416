#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestNets.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet_order/SpanningTreeOrder.h"

using namespace kelvor::ptnet;
using kelvor::test::Names;
using kelvor::test::namesOf;
using kelvor::test::TestNet;

namespace {

Names spanningTree(TestNet& n) {
  PTNetBasicMarking m0(n.net());
  return namesOf(*genSpanningTreePlOrder(n.net(), m0));
}

}  // namespace

TEST(SpanningTreeOrder, Examples) {
  struct Case {
    const char* what;
    void (*build)(TestNet&);
    Names expected;
  };
  const std::vector<Case> cases = {
      // Totals -4, 0, 4: the run from p0 stays.
      {"chain",
       [](TestNet& n) {
         n.places("p", 3);
         n.trans("t0");
         n.trans("t1");
         n.pt("p0", "t0");
         n.tp("t0", "p1");
         n.pt("p1", "t1");
         n.tp("t1", "p2");
       },
       {"p0", "p1", "p2"}},
      // The chain read backwards: the run from p0 still wins.
      {"chain added backwards",
       [](TestNet& n) {
         n.place("p2");
         n.place("p1");
         n.place("p0");
         n.trans("t0");
         n.trans("t1");
         n.pt("p0", "t0");
         n.tp("t0", "p1");
         n.pt("p1", "t1");
         n.tp("t1", "p2");
       },
       {"p0", "p1", "p2"}},
      // Vertex 0 starts and reaches the consumed place first.
      {"consuming-only transition",
       [](TestNet& n) {
         n.places("p", 2);
         n.trans("t");
         n.pt("p1", "t");
       },
       {"p1", "p0"}},
      // Four equal keys -1.25: the heap hands them out as p1, p4, p3, p2.
      {"ties follow the heap",
       [](TestNet& n) {
         n.places("p", 5);
         n.trans("t");
         n.pt("p0", "t");
         for (int i = 1; i <= 4; ++i) n.tp("t", "p" + std::to_string(i));
       },
       {"p0", "p1", "p4", "p3", "p2"}},
      // Places no transition touches follow, in net order.
      {"untouched places appended",
       [](TestNet& n) {
         n.place("x");
         n.place("a");
         n.place("y");
         n.place("b");
         n.trans("t");
         n.pt("a", "t");
         n.tp("t", "b");
       },
       {"a", "b", "x", "y"}},
      // Weight-0 arcs (reset, modifier) must not turn the totals into NaN.
      {"arcs of weight 0",
       [](TestNet& n) {
         n.places("p", 3);
         n.trans("t0");
         n.trans("t1");
         n.pt("p0", "t0", 0, TestNet::PTArc::resetArc);
         n.tp("t0", "p1");
         n.pt("p1", "t1", 0, TestNet::PTArc::modifierArc);
         n.pt("p1", "t1");
         n.tp("t1", "p2", 0);
       },
       {"p0", "p1", "p2"}},
      {"no places", [](TestNet&) {}, {}},
      {"no transitions", [](TestNet& n) { n.places("p", 3); }, {"p0", "p1", "p2"}},
  };
  for (const auto& c : cases) {
    TestNet n;
    c.build(n);
    EXPECT_EQ(spanningTree(n), c.expected) << c.what;
  }
}
