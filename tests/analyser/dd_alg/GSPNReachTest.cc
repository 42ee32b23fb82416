#include <gtest/gtest.h>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/dd_alg/GSPN_BFSReach.h"
#include "common/exc/Interrupt.h"

using namespace kelvor::test;
using kelvor::ctmc::FiniteCTMCModel;
using vesk::idd::Idd;
using Search = kelvor::dd_alg::GSPN_BFSReach<FiniteCTMCModel>;

namespace {

// Two tokens; the vanishing markings fire i only, so the stochastic arc
// from a vanishing marking into the cycle of a and b never fires.
const char* const kTwoTokens = R"(gspn [two] {
places: x = 2; y = 0; z = 0;
transitions:
  a : [x >= 1] : [x - 1] & [y + 1] : 1;
  b : [y >= 1] : [y - 1] & [x + 1] : 2;
  c : [y >= 2] : [y - 2] & [z + 2] : 1;
  i : [z >= 1] & [x >= 1] : [z - 1] & [y + 1] : ImmediateFiring(1);
  d : [z >= 1] : [z - 1] & [x + 1] : 3;
})";

// Every marking of `within` from which a target is reached under the rule.
States backwardOracle(const ChainKit& kit, const States& targets, const States& within) {
  States r;
  for (const auto& m : within) {
    const States f = kit.stochasticReach({m});
    for (const auto& t : targets)
      if (f.count(t)) {
        r.insert(m);
        break;
      }
  }
  return r;
}

TEST(GSPNBFSReach, MatchesTheOracleThatNeverFiresStochasticallyWhenVanishing) {
  for (const char* net : {kGspn, kTwoTokens}) {
    ChainKit kit(net);
    testing::internal::CaptureStdout();
    auto chain = kit.chain();
    testing::internal::GetCapturedStdout();
    Search search(*chain, 100);
    const States rs = kit.qualitative();
    const States reach = kit.stochasticReach({kit.initial()});
    EXPECT_TRUE(vesk::idd::equal(search.fwdReach(kit.net.m0()), kit.dd(reach)));

    for (const auto& m : rs) {
      SCOPED_TRACE(testing::PrintToString(m));
      EXPECT_TRUE(vesk::idd::equal(search.fwdReach(kit.dd({m})), kit.dd(kit.stochasticReach({m}))));
      EXPECT_TRUE(vesk::idd::equal(search.bwdReach(kit.dd({m})), kit.dd(backwardOracle(kit, {m}, rs))));
      // Limited to the oracle's reach from m minus one other marking.
      States limit = kit.stochasticReach({m});
      limit.erase(limit.begin());
      const Idd lim = kit.dd(limit);
      const Idd f = search.limFwdReach(kit.dd({m}), lim);
      EXPECT_TRUE(vesk::idd::empty(vesk::idd::diff(f, lim)));
      EXPECT_TRUE(vesk::idd::equal(search.limBwdReach(kit.dd({m}), kit.dd(rs)), kit.dd(backwardOracle(kit, {m}, rs))));
    }
    EXPECT_TRUE(vesk::idd::empty(search.bwdReach(Idd())));
    EXPECT_TRUE(vesk::idd::empty(search.limBwdReach(Idd(), kit.dd(rs))));
  }
}

TEST(GSPNBFSReach, FixtureReachesFourStates) {
  ChainKit kit(kGspn);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  testing::internal::GetCapturedStdout();
  Search search(*chain, 100);
  const Idd r = search.fwdReach(kit.net.m0());
  EXPECT_EQ(vesk::idd::getStateNr(r).toString(false), "4");
  // p4 is reached only by a stochastic firing in the vanishing p1, so it
  // has no predecessor: it is a terminal component on its own.
  const Idd p4 = kit.dd({{0, 0, 0, 0, 1}});
  EXPECT_TRUE(vesk::idd::equal(search.bwdReach(p4), p4));
  EXPECT_TRUE(vesk::idd::equal(search.limBwdReach(p4, chain->getReachableStates()), p4));
}

TEST(GSPNBFSReach, PollsTheInterruptFlagEveryRound) {
  ChainKit kit(kGspn);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  testing::internal::GetCapturedStdout();
  Search search(*chain, 100);
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(search.fwdReach(kit.net.m0()), vesk::exc::InterruptExc);
  EXPECT_THROW(search.limBwdReach(kit.net.m0(), chain->getReachableStates()), vesk::exc::InterruptExc);
  PROG_WAS_INTERRUPTED = false;
}

}  // namespace
