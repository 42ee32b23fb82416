/*
 * Runs the four reachability algorithms on small hand-built nets and on nets read from example
 * files, and requires the same sets from all of them. Each test builds a net, calls setUp, wraps
 * the net in an IddNetDD and collects the results while the progress output on stderr is captured.
 * Plain forward search is compared with an explicit enumeration of the markings. Limited and
 * backward searches are compared with the breadth-first result and then checked for containment.
 * The last two tests cover empty sets and a net where nothing can fire.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Algorithms.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Diff.h"
#include "common/idd/PickState.h"
#include "common/idd/StateNr.h"

using namespace kelvor::test;
using vesk::idd::Idd;

namespace {

std::string example(const std::string& file) {
  const char* dir = std::getenv("KELVOR_SOURCE_DIR");
  return (std::filesystem::path(dir ? dir : ".") / "examples" / file).string();
}

TestNet fromAndl(const std::string& file) {
  vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
  vesk::functions::BisonFunctionParser parser(builder);
  return TestNet(kelvor::ptnet::parseANDL(&parser, example(file)));
}

// make is a factory, so the static table builds no net and reads no file; each test gets a fresh
// net when it calls it. conservative must be false where backward firing can add tokens without
// end, as bwdReach has no limit to stop it.
struct Case {
  const char* name;
  std::function<TestNet()> make;
  bool conservative;  // backward search stays bounded
};

const Case kCases[] = {
    {"weights",
     [] {
       TestNet n;
       n.place("a", 4).place("b");
       // t0 turns two tokens of a into one of b and t1 reverses it, so a + 2b stays 4. The
       // reachable markings (a, b) are (4, 0), (2, 1) and (0, 2).
       n.trans("t0").in("a", "t0", 2).out("t0", "b", 1);
       n.trans("t1").in("b", "t1", 1).out("t1", "a", 2);
       return n;
     },
     true},
    {"inhibitor",
     [] {
       TestNet n;
       n.place("p").place("q");
       n.trans("gen").in("p", "gen", 3, PTArc::inhibitorArc).out("gen", "p");
       n.trans("move").in("p", "move").in("q", "move", 2, PTArc::inhibitorArc).out("move", "q");
       // drain has no output, so firing it backward adds two tokens to q each time without a
       // bound.
       n.trans("drain").in("q", "drain", 2);
       return n;
     },
     false},
    {"read and reset",
     [] {
       TestNet n;
       n.place("p").place("q", 1).place("r");
       n.trans("inc").in("p", "inc", 4, PTArc::inhibitorArc).in("q", "inc", 1, PTArc::readArc).out("inc", "p");
       // The read arc asks for at least 2 tokens on p, and the reset arc then takes all of them: p
       // = 4, r = 0 becomes p = 0, r = 1. Backward, the emptied p may have held any number from 2
       // up.
       n.trans("clr")
           .in("p", "clr", 0, PTArc::resetArc)
           .in("p", "clr", 2, PTArc::readArc)
           .in("r", "clr", 3, PTArc::inhibitorArc)
           .out("clr", "r");
       n.trans("back").in("r", "back").in("q", "back", 2, PTArc::inhibitorArc).out("back", "q");
       n.trans("use").in("q", "use", 2).out("use", "p", 3);
       return n;
     },
     false},
    {"twins, never and idle",
     [] {
       TestNet n;
       n.place("p", 2).place("q");
       n.trans("a").in("p", "a").out("a", "q");
       n.trans("b").in("p", "b").out("b", "q");
       n.trans("c").in("q", "c", 2).out("c", "p", 2);
       // The inhibitor arc needs q below 2 and the normal arc needs q of at least 2, so this can
       // never fire.
       n.trans("never").in("q", "never", 2, PTArc::inhibitorArc).in("q", "never", 2).out("never", "p");
       // No arcs at all: always enabled, and firing it leaves the marking as it was. A search must
       // still come to an end.
       n.trans("idle");
       return n;
     },
     true},
    {"kanban", [] { return fromAndl("kanban.andl"); }, true},
    {"philosophers5", [] { return fromAndl("philosophers5.andl"); }, true},
    {"token_ring", [] { return fromAndl("token_ring.andl"); }, true},
    {"server", [] { return fromAndl("server.andl"); }, false},
};

}  // namespace

TEST(ReachAlgorithms, AllAgreeWithTheExplicitOracle) {
  for (const Case& c : kCases) {
    TestNet n = c.make();
    n.setUp();
    IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
    const Idd m0 = n.m0();
    const auto states = n.explicitStates();
    const Idd oracle = n.asDD(states);
    testing::internal::CaptureStderr();
    std::vector<Idd> fwd;
    for (const char* a : kAlgorithms) fwd.push_back(makeAlgo(a, netDD, 10)->fwdReach(m0));
    testing::internal::GetCapturedStderr();
    for (size_t i = 0; i < fwd.size(); ++i) {
      EXPECT_TRUE(vesk::idd::equal(fwd[i], oracle)) << c.name << " " << kAlgorithms[i];
      // The count is checked as well as the set, which also tests getStateNr against the explicit
      // enumeration.
      EXPECT_EQ(vesk::idd::getStateNr(fwd[i]).toString(false), std::to_string(states.size()))
          << c.name << " " << kAlgorithms[i];
    }
  }
}

TEST(ReachAlgorithms, LimitedAndBackwardSearchesAgree) {
  for (const Case& c : kCases) {
    TestNet n = c.make();
    n.setUp();
    IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
    const Idd m0 = n.m0();
    const Idd rs = n.asDD(n.explicitStates());
    // Leave one reachable marking out of the limit.
    const Idd limit = vesk::idd::diff(rs, vesk::idd::pickState(vesk::idd::diff(rs, m0)));
    // Target and dropped marking both come from the reachable set without m0, so m0 stays inside
    // the limit. This needs a net with at least two reachable markings.
    const Idd target = vesk::idd::pickState(vesk::idd::diff(rs, m0));
    testing::internal::CaptureStderr();
    std::vector<Idd> limFwd, limBwd, bwd;
    for (const char* a : kAlgorithms) {
      auto alg = makeAlgo(a, netDD, 10);
      limFwd.push_back(alg->limFwdReach(m0, limit));
      limBwd.push_back(alg->limBwdReach(target, rs));
      if (c.conservative) bwd.push_back(alg->bwdReach(target));
    }
    testing::internal::GetCapturedStderr();
    // Index 0 is the breadth-first result, the reference for the other three. bwd is filled only
    // for conservative nets, so it may be indexed only under the same condition.
    for (size_t i = 1; i < limFwd.size(); ++i) {
      EXPECT_TRUE(vesk::idd::equal(limFwd[i], limFwd[0])) << c.name << " " << kAlgorithms[i];
      EXPECT_TRUE(vesk::idd::equal(limBwd[i], limBwd[0])) << c.name << " " << kAlgorithms[i];
      if (c.conservative) {
        EXPECT_TRUE(vesk::idd::equal(bwd[i], bwd[0])) << c.name << " " << kAlgorithms[i];
      }
    }
    // Inside the limit and holding the start.
    EXPECT_TRUE(vesk::idd::equal(vesk::idd::diff(limFwd[0], limit), Idd())) << c.name;
    // An empty difference means that the first set lies inside the second. Looking at index 0 is
    // enough, since the loop above compared the others with it.
    EXPECT_TRUE(vesk::idd::empty(vesk::idd::diff(m0, limFwd[0]))) << c.name;
    EXPECT_TRUE(vesk::idd::empty(vesk::idd::diff(target, limBwd[0]))) << c.name;
    // The start reaches every marking of a strongly connected example.
    if (c.conservative) {
      // The target was picked from the reachable set, so a path inside rs leads from m0 to it, and
      // the backward search has to find m0.
      EXPECT_TRUE(vesk::idd::empty(vesk::idd::diff(m0, limBwd[0]))) << c.name;
    }
  }
}

TEST(ReachAlgorithms, EmptyLimitAndEmptyStart) {
  TestNet n = kCases[0].make();
  n.setUp();
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  testing::internal::CaptureStderr();
  for (const char* a : kAlgorithms) {
    auto alg = makeAlgo(a, netDD, 10);
    // The start itself is subject to the limit: with an empty limit even m0 is left out of the
    // result.
    EXPECT_TRUE(vesk::idd::empty(alg->limFwdReach(n.m0(), Idd()))) << a;
    EXPECT_TRUE(vesk::idd::empty(alg->limBwdReach(n.m0(), Idd()))) << a;
    EXPECT_TRUE(vesk::idd::empty(alg->fwdReach(Idd()))) << a;
    EXPECT_TRUE(vesk::idd::empty(alg->bwdReach(Idd()))) << a;
  }
  testing::internal::GetCapturedStderr();
}

TEST(ReachAlgorithms, NetWithoutTransitionsKeepsTheStart) {
  TestNet n;
  n.place("p", 3);
  n.setUp();
  IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
  const Idd m0 = n.m0();
  // The limit holds p = 3 and also p = 1, which nothing can reach. A search that returned its
  // limit instead of the reached part would fail here.
  const Idd limit = vesk::idd::unio(m0, n.asDD({{1}}));
  testing::internal::CaptureStderr();
  for (const char* a : kAlgorithms) {
    auto alg = makeAlgo(a, netDD, 10);
    EXPECT_TRUE(vesk::idd::equal(alg->fwdReach(m0), m0)) << a;
    EXPECT_TRUE(vesk::idd::equal(alg->bwdReach(m0), m0)) << a;
    EXPECT_TRUE(vesk::idd::equal(alg->limFwdReach(m0, limit), m0)) << a;
  }
  testing::internal::GetCapturedStderr();
}
