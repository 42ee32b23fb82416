// The chain's own graph against the rates of small nets: edges where a
// rate is 0 are none, transitions that put back what they take (by arcs or
// by a reset of an empty place) leave nothing, and the markings without
// any edge are the stopped ones; nets whose rates are positive wherever
// they fire draw the net's own graph.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/engine/RateGraph.h"
#include "common/idd/StateNr.h"

namespace {

using namespace kelvor::test;
using kelvor::ctmc::RateGraph;

struct Case {
  const char* name;
  const char* andl;
  bool differs;
  States stopped;
  // What the start reaches along the chain's edges.
  States reached;
};

TEST(RateGraph, FollowsTheRates) {
  const Case cases[] = {
      // die empties a where b = 0: (1, 0) never reaches the dead (0, 0).
      {"rate 0 where enabled",
       R"(spn [z] { places: a = 1; b = 0; transitions:
         go : [a >= 1] : [a - 1] & [b + 1] : 1;
         back : [b >= 1] : [b - 1] & [a + 1] : 1;
         die : [a >= 1] : [a - 1] : b; })",
       true,
       {{0, 0}},
       {{1, 0}, {0, 1}}},
      // b = 1 only loops (bc has rate c = 0); d = 1 and c = 1 are dead.
      {"a self-loop is no exit",
       R"(spn [l] { places: a = 1; b = 0; c = 0; d = 0; transitions:
         ab : [a >= 1] : [a - 1] & [b + 1] : 1;
         ad : [a >= 1] : [a - 1] & [d + 1] : 1;
         bc : [b >= 1] : [b - 1] & [c + 1] : c;
         loop : [b >= 1] : [b - 1] & [b + 1] : 2; })",
       true,
       {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
       {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}},
      // The reset of an empty b gives the same marking; fill has rate b.
      {"a reset of an empty place",
       R"(spn [r] { places: a = 1; b = 0; transitions:
         fill : [b < 2] : [b + 1] : b;
         clear : [a >= 1] : [b = 0] : 1; })",
       true,
       {{1, 0}},
       {{1, 0}}},
      {"positive rates",
       R"(spn [onoff] { places: ON = 1; OFF = 0; transitions:
         off : [ON >= 1] : [ON - 1] & [OFF + 1] : 1;
         on : [OFF >= 1] : [OFF - 1] & [ON + 1] : 3 * OFF; })",
       false,
       {},
       {{1, 0}, {0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChainKit kit(c.andl);
    auto chain = kit.chain();
    const RateGraph graph(*chain);
    EXPECT_EQ(graph.differs(), c.differs);
    EXPECT_TRUE(vesk::idd::equal(graph.stopped(), kit.dd(c.stopped)));
    const vesk::idd::Idd start = kit.dd({kit.initial()});
    EXPECT_TRUE(vesk::idd::equal(graph.forward(start, nullptr), kit.dd(c.reached)));
    // Backwards, the start is reached from the markings that reach it.
    States back;
    for (const Marking& m : kit.qualitative()) {
      const RateGraph::DD from = graph.forward(kit.dd({m}), nullptr);
      if (!vesk::idd::empty(vesk::idd::intsec(from, start))) back.insert(m);
    }
    EXPECT_TRUE(vesk::idd::equal(graph.backward(start, nullptr), kit.dd(back)));
    // No edge leaves a stopped marking.
    EXPECT_TRUE(vesk::idd::empty(graph.from(graph.stopped(), nullptr)));
  }
}

// A limit that the edges leave is still searched to its fixpoint: the
// states of the limit that reach the target inside it.
TEST(RateGraph, SearchesInsideALimit) {
  ChainKit kit(R"(spn [line] { places: x = 0; transitions:
    up : [x < 4] : [x + 1] : 1;
    down : [x >= 1] : [x - 1] : 2; })");
  auto chain = kit.chain();
  const RateGraph graph(*chain);
  EXPECT_FALSE(graph.differs());
  const vesk::idd::Idd limit = kit.dd({{0}, {1}, {3}, {4}});
  EXPECT_TRUE(vesk::idd::equal(graph.backward(kit.dd({{0}}), &limit), kit.dd({{0}, {1}})));
  EXPECT_TRUE(vesk::idd::equal(graph.forward(kit.dd({{3}}), &limit), kit.dd({{3}, {4}})));
}

}  // namespace
