/*
 * Runs the terminal component decomposition on small nets and compares what its observers are told
 * with the explicit states of AnalysedNet. Each test builds a net, registers observers by address
 * and calls decompose with the reachability set and the algorithm; the reports arrive through the
 * callbacks during that call. Recorder keeps the raw reports, while the ready-made observers are
 * checked by their verdicts or printed text. An observer's return value decides whether it gets
 * further reports.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "AnalysedNet.h"
#include "NetTexts.h"
#include "analyser/witness/BasicSCCObserver.h"
#include "analyser/witness/LivenessSCCObserver.h"
#include "analyser/witness/RevSCCObserver.h"
#include "analyser/witness/TerSCCDecomposer.h"
#include "common/idd/StateNr.h"

using namespace kelvor::test;
using namespace kelvor::dd_alg;
using namespace kelvor::witness;

namespace {

// Records every report; withdraws after `budget` reports.
struct Recorder : SCCObserver<IddNetDD> {
  using DD = vesk::idd::Idd;
  // Kinds: 0 is a component, 1 trivial components, 2 a terminal component, 3 trivial terminal
  // components. The count is kept as decimal text.
  std::vector<std::pair<int, std::string>> seen;  // kind, state count
  int budget = 1 << 30;
  bool note(int kind, const DD& s) {
    seen.emplace_back(kind, vesk::idd::getStateNr(s).toString(false));
    // The report is recorded before the budget is charged, so a budget of 1 stores one report and
    // then returns false. The default of 1 << 30 is out of reach for these nets.
    return --budget > 0;
  }
  bool onSCCFound(const DD& s, SCCDecomposer<IddNetDD>&) override { return note(0, s); }
  bool onTrivialSCCsFound(const DD& s, SCCDecomposer<IddNetDD>&) override { return note(1, s); }
  bool onTermSCCFound(const DD& s, SCCDecomposer<IddNetDD>&) override { return note(2, s); }
  bool onTrivialTermSCCsFound(const DD& s, SCCDecomposer<IddNetDD>&) override { return note(3, s); }
};

TEST(TerSCCDecomposer, TerminalComponentsMatchTheOracle) {
  for (const char* text : {kTwoTerminals, kTwins, kIntoCycle, kChain}) {
    auto n = AnalysedNet::fromAndl(text);
    TerSCCDecomposer<IddNetDD> dec;
    Recorder r;
    dec.registerObserver(&r);
    dec.decompose(n->rs, *n->algo, true);
    // Multisets, because components may have equal sizes: kTwoTerminals must give "2" twice, which
    // a plain set would merge into one.
    std::multiset<std::string> terminal, oracle;
    uint64_t covered = 0;
    for (auto& [kind, nr] : r.seen) {
      if (kind == 2) terminal.insert(nr);
      // Reports of any kind count here. For kTwoTerminals the two cycles give 2 + 2 and the start
      // state 1, together the 5 states of the net.
      covered += std::stoull(nr);
    }
    // A single state without successors is left out, since dead states are reported as kind 3. A
    // single state with a loop to itself has a successor and would stay in. For kChain, where both
    // terminal components are dead states, the oracle set is therefore empty.
    for (const auto& c : n->terminalSCCs())
      if (!(c.size() == 1 && n->succ[*c.begin()].empty())) oracle.insert(std::to_string(c.size()));
    EXPECT_EQ(terminal, oracle) << text;
    EXPECT_EQ(covered, n->states.size()) << text;  // the pieces are disjoint and cover the set
  }
}

TEST(TerSCCDecomposer, DeadStatesFirstThenTheirPredecessors) {
  auto n = AnalysedNet::fromFile(example("philosophers5.andl"));
  TerSCCDecomposer<IddNetDD> dec;
  Recorder r;
  dec.registerObserver(&r);
  dec.decompose(n->rs, *n->algo, true);
  // An assertion rather than an expectation, because the next lines index the first two reports.
  ASSERT_GE(r.seen.size(), 2u);
  EXPECT_EQ(r.seen[0], (std::pair<int, std::string>{3, "1"}));
  EXPECT_EQ(r.seen[1].first, 1);
}

TEST(TerSCCDecomposer, ObserversWithdrawAndStopTheDecomposition) {
  auto n = AnalysedNet::fromAndl(kTwoTerminals);
  TerSCCDecomposer<IddNetDD> dec;
  dec.decompose(n->rs, *n->algo, true);  // no observer: nothing happens
  Recorder once;
  // With a budget of 1 this observer withdraws at its first report, while rev still has to reach
  // its own verdict in the same run.
  once.budget = 1;
  RevSCCObserver<IddNetDD> rev;
  dec.registerObserver(&once);
  dec.registerObserver(&rev);
  // The second registration of the same observer must not change its verdict.
  dec.registerObserver(&rev);
  dec.decompose(n->rs, *n->algo, true);
  EXPECT_EQ(once.seen.size(), 1u);
  EXPECT_FALSE(rev.reversible);
  dec.unRegisterObserver(&once);
  Recorder all;
  dec.registerObserver(&all);
  RevSCCObserver<IddNetDD> rev2;
  dec.unRegisterObserver(&rev);
  dec.registerObserver(&rev2);
  // The same decomposer runs again with other observers, so nothing of the first run may carry
  // over into rev2.
  dec.decompose(n->rs, *n->algo, true);
  EXPECT_FALSE(rev2.reversible);
}

TEST(TerSCCDecomposer, OneStronglyConnectedSetIsOneTerminalComponent) {
  // Two tokens on four places give C(5, 2) = 10 markings, the number expected in the printed text
  // below.
  auto n = AnalysedNet::fromAndl(ringText(4, 2));
  TerSCCDecomposer<IddNetDD> dec;
  std::ostringstream out;
  BasicSCCObserver<IddNetDD> print(out);
  RevSCCObserver<IddNetDD> rev;
  LivenessSCCObserver<IddNetDD> live(*n->netDD, false);
  for (SCCObserver<IddNetDD>* o : std::initializer_list<SCCObserver<IddNetDD>*>{&print, &rev, &live})
    dec.registerObserver(o);
  dec.decompose(n->rs, *n->algo, true);
  EXPECT_TRUE(rev.reversible);
  EXPECT_EQ(rev.termSCCNr, 1u);
  EXPECT_TRUE(live.live);
  const std::string s = out.str();
  // rfind with start 0 can match only at the beginning, so this tests for a prefix. The node count
  // behind it is left open.
  EXPECT_EQ(s.rfind("\n-> Found terminal SCC: #nodes ", 0), 0u) << s;
  EXPECT_NE(s.find(") #states 10\n\n"), std::string::npos) << s;
}

// A dead initial marking alone is a trivial terminal component.
TEST(TerSCCDecomposer, OneDeadStateIsATrivialTerminalComponent) {
  auto n = AnalysedNet::fromAndl(kDeadAtOnce);
  TerSCCDecomposer<IddNetDD> dec;
  std::ostringstream out;
  BasicSCCObserver<IddNetDD> print(out);
  dec.registerObserver(&print);
  dec.decompose(n->rs, *n->algo, true);
  // The single place is empty, so t is not enabled and the initial marking is the whole
  // reachability set.
  EXPECT_EQ(out.str(), "\n-> Found trivial terminal SCCs: #nodes 1 (1.0e+00) #states 1\n\n");
}

TEST(LivenessSCCObserver, NeverEnabledAndWithdrawal) {
  auto n = AnalysedNet::fromAndl(kTwoTerminals);
  const uint32_t never = n->trOrder->getIdx(n->t("never"));
  LivenessSCCObserver<IddNetDD> first(*n->netDD, false);
  // These hold before any decomposition: the guard of "never" asks for s >= 2 and s < 2 at once,
  // and the observer has it marked from construction on.
  EXPECT_FALSE(first.live);
  EXPECT_TRUE(first.notLive[never]);
  EXPECT_EQ(first.notLiveNr, 1u);
  TerSCCDecomposer<IddNetDD> dec;
  dec.registerObserver(&first);
  dec.decompose(n->rs, *n->algo, true);
  // Withdrew at the first transition a terminal component does not enable.
  EXPECT_EQ(std::count(first.notLive.begin(), first.notLive.end(), true), 2);

  // With true the observer goes on past the first missing transition. All seven end up marked: ta
  // and tb lie outside both cycles, ca and da are missing from the b cycle, cb and db from the a
  // cycle, and "never" is missing everywhere.
  LivenessSCCObserver<IddNetDD> all(*n->netDD, true);
  TerSCCDecomposer<IddNetDD> dec2;
  dec2.registerObserver(&all);
  dec2.decompose(n->rs, *n->algo, true);
  EXPECT_EQ(std::count(all.notLive.begin(), all.notLive.end(), true), 7);
}

TEST(TerSCCDecomposer, InterruptBetweenPasses) {
  auto n = AnalysedNet::fromAndl(kTwoTerminals);
  TerSCCDecomposer<IddNetDD> dec;
  Recorder r;
  dec.registerObserver(&r);
  // Set before the call, so decompose meets the flag at its first check and has to leave by the
  // exception.
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(dec.decompose(n->rs, *n->algo, true), vesk::exc::InterruptExc);
}

}  // namespace
