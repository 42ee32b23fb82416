#include <gtest/gtest.h>

#include "Algorithms.h"
#include "common/idd/Diff.h"
#include "common/idd/StateNr.h"

#include <algorithm>
#include <memory>

using namespace kelvor::test;
using vesk::idd::Idd;

namespace {

// One place counting up to 3: an element enabled on [0, 3) with SHIFT +1.
TestNet counter(uint32_t bound) {
  TestNet n;
  n.place("p");
  n.trans("inc").in("p", "inc", bound, PTArc::inhibitorArc).out("inc", "p");
  n.setUp();
  return n;
}

std::string statsOf(kelvor::dd_alg::ReachAlgo<IddNetDD>& alg, const Idd& s, Idd* result = nullptr) {
  testing::internal::CaptureStderr();
  Idd r = alg.fwdReach(s);
  if (result) *result = r;
  return testing::internal::GetCapturedStderr();
}

}  // namespace

TEST(Saturation, FirstDepTable) {
  TestNet n;
  n.place("a").place("b").place("c").place("d");
  n.trans("t0").in("a", "t0").out("t0", "b");
  n.trans("t1").in("c", "t1");
  n.trans("t2").in("c", "t2").out("t2", "a");
  n.trans("t3");  // no places
  n.trans("t4").in("d", "t4");
  n.setUp();
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  testing::internal::CaptureStderr();
  kelvor::dd_alg::SingleFireSatReach<IddNetDD> alg(netDD, 1);
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(alg.getFirstDep(), (std::vector<uint32_t>{0, 1, 0, 3, 4}));
  EXPECT_EQ(out.rfind("\niniting FirstDep: ", 0), 0u) << out;
  EXPECT_EQ(out.substr(out.size() - 5), "sec\n\n") << out;
}

TEST(Saturation, StatisticsLines) {
  {
    TestNet n = counter(3);
    IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
    testing::internal::CaptureStderr();
    kelvor::dd_alg::SatReach<IddNetDD> sat(netDD, 100000);
    kelvor::dd_alg::SingleFireSatReach<IddNetDD> single(netDD, 100000);
    testing::internal::GetCapturedStderr();
    Idd r;
    // To the fixpoint in one step; single firing one changing step per value
    // and one more that changes nothing.
    EXPECT_EQ(statsOf(sat, n.m0(), &r), "\niterations count:1 (1), effective:1 (1)\n");
    EXPECT_EQ(vesk::idd::getStateNr(r).toString(false), "4");
    EXPECT_EQ(statsOf(single, n.m0(), &r), "\niterations count:4 (4), effective:3 (3)\n");
    EXPECT_EQ(vesk::idd::getStateNr(r).toString(false), "4");
    // The empty set: nothing at all from SatReach, trNr idle steps from the
    // single-firing loop.
    EXPECT_EQ(statsOf(sat, Idd()), "");
    EXPECT_EQ(statsOf(single, Idd()), "\niterations count:1 (1), effective:0 (0)\n");
  }
  {
    // A self-loop that changes nothing.
    TestNet n;
    n.place("p", 1);
    n.trans("t").in("p", "t").out("t", "p");
    n.setUp();
    IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
    testing::internal::CaptureStderr();
    kelvor::dd_alg::SatReach<IddNetDD> sat(netDD, 100000);
    kelvor::dd_alg::SingleFireSatReach<IddNetDD> single(netDD, 100000);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(statsOf(sat, n.m0()), "\niterations count:1 (1), effective:0 (0)\n");
    EXPECT_EQ(statsOf(single, n.m0()), "\niterations count:1 (1), effective:0 (0)\n");
  }
  {
    // No transitions: no step, and no division by zero.
    TestNet n;
    n.place("p", 1);
    n.setUp();
    IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
    testing::internal::CaptureStderr();
    kelvor::dd_alg::SatReach<IddNetDD> sat(netDD, 1);
    kelvor::dd_alg::SingleFireSatReach<IddNetDD> single(netDD, 1);
    testing::internal::GetCapturedStderr();
    Idd r;
    EXPECT_EQ(statsOf(sat, n.m0(), &r), "\niterations count:0 (0), effective:0 (0)\n");
    EXPECT_TRUE(vesk::idd::equal(r, n.m0()));
    EXPECT_EQ(statsOf(single, n.m0(), &r), "\niterations count:0 (0), effective:0 (0)\n");
  }
}

TEST(Saturation, StepsBackToFirstDependentOnly) {
  // t0 feeds t1, t1 feeds t2; t2 shares a place only with t1. Single firing:
  // step t0 (change) -> firstDep 0 again (no change) -> t1 (change) ->
  // firstDep[1] = 0 (no change) -> t1 (no change) -> t2 (change) ->
  // firstDep[2] = 1 -> t1 (no change) -> t2 (no change): 8 steps, 3 changes.
  TestNet n;
  n.place("a", 1).place("b").place("c").place("d");
  n.trans("t0").in("a", "t0").out("t0", "b");
  n.trans("t1").in("b", "t1").out("t1", "c");
  n.trans("t2").in("c", "t2").out("t2", "d");
  n.setUp();
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  testing::internal::CaptureStderr();
  kelvor::dd_alg::SingleFireSatReach<IddNetDD> single(netDD, 1);
  kelvor::dd_alg::SatReach<IddNetDD> sat(netDD, 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(single.getFirstDep(), (std::vector<uint32_t>{0, 0, 1}));
  const std::string out = statsOf(single, n.m0());
  EXPECT_NE(out.find("\niterations count:8 (2), effective:3 (1)\n"), std::string::npos) << out;
  // With show-it 1 every step writes a blank and the node count.
  EXPECT_EQ(std::count(out.begin(), out.begin() + out.find('\n'), ' '), 8) << out;
  // SatReach moves on after a change when firstDep points at itself:
  // t0 (change, firstDep 0 = 0 -> t1), t1 (change -> t0), t0, t1, t2
  // (change -> t1), t1, t2: 7 steps, 3 changes.
  const std::string satOut = statsOf(sat, n.m0());
  EXPECT_NE(satOut.find("\niterations count:7 (2), effective:3 (1)\n"), std::string::npos) << satOut;
}

namespace {

// t0 takes the token of p4, t3 counts p3 up to 2: two transitions without a
// common place, and (p3, p4) = (2, 0) the dead marking.
TestNet takerAndCounter() {
  TestNet n;
  n.place("p3").place("p4", 1);
  n.trans("t0").in("p4", "t0");
  n.trans("t3").in("p3", "t3", 2, PTArc::inhibitorArc).out("t3", "p3");
  n.setUp();
  return n;
}

}  // namespace

// Backward from the dead marking. Inside the reachable set (closed under
// firing) the loop steps back to firstDep only: t0 (change), t0 (its
// predecessor (2,2) is cut off), t3 three times. Inside p3 < 2 or the dead
// marking, the left side of an until, t0's first firing is cut off and t3
// then adds markings from which t0 leads inside: t0 gets another look, from
// position 0, after the loop; without it (1,1) and (0,1) would be missing.
TEST(Saturation, LimitsNotClosedUnderFiringGetAnotherLook) {
  TestNet n = takerAndCounter();
  const Idd rs = n.asDD(n.explicitStates());
  const Idd dead = n.asDD({{2, 0}});
  const Idd left = vesk::idd::unio(n.asDD({{0, 0}, {1, 0}, {0, 1}, {1, 1}}), dead);
  enum Call { any, closed };
  struct Case {
    const char* name;
    const Idd& limit;
    Call call;
    bool rsKnown;
    bool single;
    const char* stats;
    const char* states;
  };
  const Case cases[] = {
      {"reachable, closed", rs, closed, false, true, "\niterations count:5 (2), effective:3 (1)\n", "6"},
      // The interface's reachable set is known to be closed.
      {"reachable, known", rs, any, true, true, "\niterations count:5 (2), effective:3 (1)\n", "6"},
      // Not known: the cut-off (2,2) costs one more look at t0.
      {"reachable, unknown", rs, any, false, true, "\niterations count:6 (3), effective:3 (1)\n", "6"},
      {"until, single", left, any, true, true, "\niterations count:7 (3), effective:3 (1)\n", "5"},
      {"until, fixpoints", left, any, true, false, "\niterations count:6 (3), effective:2 (1)\n", "5"},
  };
  for (const Case& c : cases) {
    IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
    if (c.rsKnown) netDD.assignRS(rs);
    testing::internal::CaptureStderr();
    std::unique_ptr<kelvor::dd_alg::ReachAlgo<IddNetDD>> alg;
    if (c.single)
      alg = std::make_unique<kelvor::dd_alg::SingleFireSatReach<IddNetDD>>(netDD, 100000);
    else
      alg = std::make_unique<kelvor::dd_alg::SatReach<IddNetDD>>(netDD, 100000);
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    const Idd r = c.call == closed ? alg->limBwdReachClosed(dead, c.limit) : alg->limBwdReach(dead, c.limit);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stats) << c.name;
    EXPECT_EQ(vesk::idd::getStateNr(r).toString(false), c.states) << c.name;
    EXPECT_TRUE(vesk::idd::empty(vesk::idd::diff(r, c.limit))) << c.name;
  }
}
