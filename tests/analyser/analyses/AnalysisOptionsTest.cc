/*
 * Checks the analyses that run on IddNetDD, both for what they compute and for how command-line
 * options switch them on. An AnalysedNet supplies the initial marking, the reachable set and the
 * algorithm that run() hands to an analysis, and the text that comes back is compared with one
 * built from the net's own counts, closed formulas or contest figures. TerSCCs takes its option
 * through registering, parsing and checking, in that order, before a test runs it. Result files go
 * to a temporary directory and are read back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "analyser/analyses/DDAnalyzeTerSCCs.h"
#include "analyser/analyses/DDCheckDead.h"
#include "analyser/analyses/DDCheckRev.h"
#include "analyser/analyses/DDMaxAnalysis.h"
#include "analyser/analyses/DDMaxStateAnalysis.h"
#include "analyser/analyses/DDStateTransitionsAnalysis.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/witness/AnalysedNet.h"
#include "analyser/witness/NetTexts.h"
#include "common/idd/Intsec.h"
#include "common/idd/StateNr.h"
#include "support/TempDir.h"

using namespace kelvor::test;
using namespace kelvor::options;
using namespace kelvor::analyses;

namespace {

// Result files are not part of the returned text, but a failure to open one is, because the
// analysis reports it on out.
std::string run(DDAnalysisOption<IddNetDD>& opt, AnalysedNet& n) {
  std::ostringstream out;
  opt.analyze(n.m0, n.rs, *n.algo, out);
  return out.str();
}

// A terminal-sccs option whose sub-options are set as on a command line.
struct TerSCCs {
  // Declared before reg, which is given its address, so that reg is destroyed first and does not
  // outlive the option.
  DDAnalyzeTerSCCs<IddNetDD> opt{"terminal-sccs",  "enum-term-sccs", "tsccs-rev-check",
                                 "live-net-check", "Live-trans",     "Not-live-trans"};
  OptionsRegistry reg;
  explicit TerSCCs(std::vector<std::string> args) {
    reg.registerOption(&opt);
    args.insert(args.begin(), "kelvor");
    std::vector<char*> argv;
    // The pointers are taken only once the program name is in front, since the insert moves the
    // strings and would leave earlier pointers stale.
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream err;
    reg.parse(static_cast<int>(argv.size()), argv.data(), err);
    std::vector<Option*> missing;
    EXPECT_TRUE(opt.onCheck(err, missing));
    EXPECT_EQ(err.str(), "");
  }
};

struct NetCase {
  const char* name;
  std::function<std::string()> text;  // ANDL text, or empty for the file
  const char* file;
};

const NetCase kNets[] = {
    {"philosophers5", nullptr, "philosophers5.andl"},
    {"philosophers3", nullptr, "philosophers3.andl"},
    {"token ring example", nullptr, "token_ring.andl"},
    {"server", nullptr, "server.andl"},
    {"ring 5x3", [] { return ringText(5, 3); }, nullptr},
    {"two terminals", [] { return std::string(kTwoTerminals); }, nullptr},
    {"twins", [] { return std::string(kTwins); }, nullptr},
    {"into a cycle", [] { return std::string(kIntoCycle); }, nullptr},
    {"dead at once", [] { return std::string(kDeadAtOnce); }, nullptr},
    {"chain", [] { return std::string(kChain); }, nullptr},
};

void PrintTo(const NetCase& c, std::ostream* os) { *os << c.name; }

// A case with a file never calls text, which is then an empty std::function and would throw.
std::unique_ptr<AnalysedNet> load(const NetCase& c) {
  return c.file ? AnalysedNet::fromFile(example(c.file)) : AnalysedNet::fromAndl(c.text());
}

class EveryNet : public ::testing::TestWithParam<NetCase> {};

TEST_P(EveryNet, AnalysesAgreeWithTheOracle) {
  auto n = load(GetParam());
  ASSERT_EQ(vesk::idd::getStateNr(n->rs).toString(false), std::to_string(n->states.size()));

  DDMaxAnalysis<IddNetDD> maxVal("max-val", "Max-vals");
  EXPECT_EQ(run(maxVal, *n), "-> maximal tokens value: " + std::to_string(n->maxToken()) + "\n\n");
  DDMaxStateAnalysis<IddNetDD> maxState("max-state");
  EXPECT_EQ(run(maxState, *n), "-> maximal # of tokens per marking: " + std::to_string(n->maxSum()) + "\n\n");
  DDStateTransitionsAnalysis<IddNetDD> st("state-transitions");
  // The expected count goes through the same LongInt formatting as the output, so the test depends
  // on the value and not on the layout of its digits.
  EXPECT_EQ(run(st, *n), "-> #state transitions: " + vesk::aux::LongInt(n->edgeCount()).toString(true) + "\n\n");

  const bool dead = !n->deadIdx().empty();
  DDCheckDead<IddNetDD> deadCheck("dead-check", "Dead-states", "Dead-trace");
  EXPECT_EQ(run(deadCheck, *n), dead ? "-> dead states are reachable\n\n" : "-> no reachable dead states\n\n");

  // A dead initial marking that is the only reachable one is reversible.
  DDCheckRev<IddNetDD> rev("rev-check");
  const std::string revText = n->reversible() ? "-> the net is reversible\n\n"
                              : dead          ? "-> not reversible: dead states are reachable\n\n"
                                              : "-> the net is not reversible\n\n";
  EXPECT_EQ(run(rev, *n), revText);

  TempDir dir;
  // No enumeration is asked for, so the output is just the reversibility verdict followed by the
  // liveness verdict.
  TerSCCs t({"--tsccs-rev-check", "--Live-trans=" + dir.file("live"), "--Not-live-trans=" + dir.file("notlive")});
  const std::set<std::string> notLive = n->notLiveTrans();
  // Dead states are tested first here, unlike in revText: a lone dead initial marking is
  // reversible, yet nothing can fire from it, so the net is not live.
  const std::string liveText = dead              ? "-> not live: dead states are reachable\n\n"
                               : notLive.empty() ? "-> the net is live\n\n"
                                                 : "-> the net is not live\n\n";
  EXPECT_EQ(run(t.opt, *n), revText + liveText);
  std::string liveFile, notLiveFile;
  // Each transition lands in exactly one of the files, in the order of getTrans(). With a dead
  // state all of them count as not live, whatever notLive holds.
  for (const kelvor::ptnet::Trans* tr : n->net->getTrans()) {
    const std::string line = tr->getName() + " (" + tr->getId() + ")\n";
    (dead || notLive.count(tr->getName()) ? notLiveFile : liveFile) += line;
  }
  EXPECT_EQ(readFile(dir.file("live")), liveFile);
  EXPECT_EQ(readFile(dir.file("notlive")), notLiveFile);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them distinct:
// "token ring example" becomes token_ring_example, so no two cases may differ in punctuation
// alone.
INSTANTIATE_TEST_SUITE_P(Nets, EveryNet, ::testing::ValuesIn(kNets), [](const auto& info) {
  std::string s = info.param.name;
  for (char& c : s)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
});

// After step i, r is the binomial of n - k + i over i, so the division is exact as long as the
// multiplication comes first. For n = 7 and k = 3, r runs through 5, 15 and 35. Needs k <= n and
// products that fit 64 bits.
uint64_t binom(uint64_t n, uint64_t k) {
  uint64_t r = 1;
  for (uint64_t i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

TEST(TokenRing, ClosedFormsAndVerdicts) {
  // Spreading k tokens over ringN places gives binom(ringN + k - 1, k) markings, 35 for 5 places
  // and 3 tokens. For the edges, set aside one token on the place that passes it on and spread the
  // other k - 1: 5 * binom(6, 2) = 75.
  for (auto [ringN, k] : {std::pair{5u, 3u}, {8u, 4u}, {3u, 12u}, {12u, 5u}}) {
    auto n = AnalysedNet::fromAndl(ringText(ringN, k));
    EXPECT_EQ(vesk::idd::getStateNr(n->rs).toString(false), std::to_string(binom(ringN + k - 1, k)));
    DDStateTransitionsAnalysis<IddNetDD> st("state-transitions");
    EXPECT_EQ(run(st, *n), "-> #state transitions: " +
                               vesk::aux::LongInt(ringN * binom(ringN + k - 2, k - 1)).toString(true) + "\n\n");
    TerSCCs t({"--tsccs-rev-check", "--live-net-check"});
    EXPECT_EQ(run(t.opt, *n), "-> the net is reversible\n\n-> the net is live\n\n");
    DDCheckRev<IddNetDD> rev("rev-check");
    EXPECT_EQ(run(rev, *n), "-> the net is reversible\n\n");
  }
}

TEST(StateTransitions, MergedTwinsCountTwice) {
  auto n = AnalysedNet::fromAndl(kTwins);
  // The twins share one entry: index 0 stands for both with multiplicity 2, and index 1 keeps 0.
  EXPECT_EQ(n->netDD->getTrDetails(1).multiplicity, 0u);
  EXPECT_EQ(n->netDD->getTrDetails(0).multiplicity, 2u);
  // p=2: go, go2; p=1,q=1: go, go2; q=2: back.
  DDStateTransitionsAnalysis<IddNetDD> st("state-transitions");
  // That is 2 + 2 + 1; without the multiplicity, the merged pair would count once in each of the
  // first two markings and give 3.
  EXPECT_EQ(run(st, *n), "-> #state transitions: 5\n\n");
}

TEST(StateTransitions, InterruptStopsTheCount) {
  auto n = AnalysedNet::fromAndl(kTwins);
  PROG_WAS_INTERRUPTED = true;
  DDStateTransitionsAnalysis<IddNetDD> st("state-transitions");
  std::ostringstream out;
  try {
    st.analyze(n->m0, n->rs, *n->algo, out);
    FAIL() << "no interrupt";
  } catch (const vesk::exc::InterruptExc& e) {
    EXPECT_NE(std::string(e.what()).find("caught CTRL-C"), std::string::npos);
  }
  // The exception has to come before any output, so that no partial count is shown.
  EXPECT_EQ(out.str(), "");
}

TEST(MaxVal, UnboundedPlaceIsInfinity) {
  auto n = AnalysedNet::fromAndl("pn [u]\n{\nplaces:\n  p = 3;\n  q = 1;\ntransitions:\n}\n");
  // p at least 3, q exactly 1: p is unbounded.
  n->rs = vesk::idd::intsec(vesk::idd::Idd(vesk::idd::Idd::GREATER_EQUAL, 0, 3),
                            vesk::idd::Idd(vesk::idd::Idd::EQUAL, 1, 1));
  TempDir dir;
  DDMaxAnalysis<IddNetDD> maxVal("max-val", "Max-vals");
  OptionsRegistry reg;
  reg.registerOption(&maxVal);
  // Registering the analysis has also registered its file option, so it can be looked up by name
  // and given a value without a command line.
  reg.getOption("Max-vals")->onParse(dir.file("max").c_str());
  EXPECT_EQ(run(maxVal, *n), "-> maximal tokens value: \\infty\n\n");
  EXPECT_EQ(readFile(dir.file("max")), "p oo\nq 1\n");
  DDMaxStateAnalysis<IddNetDD> maxState("max-state");
  EXPECT_EQ(run(maxState, *n), "-> maximal # of tokens per marking: \\infty\n\n");
}

// Every result file that cannot be opened is reported on out, and the
// analysis goes on.
TEST(ResultFiles, FailuresAreReportedAndTheAnalysisGoesOn) {
  TempDir dir;
  // The parent directories do not exist, and opening a file for writing does not create them, so
  // the open fails.
  const std::string bad = dir.file("missing/dir/file");
  {
    auto n = AnalysedNet::fromFile(example("philosophers5.andl"));
    DDMaxAnalysis<IddNetDD> maxVal("max-val", "Max-vals");
    OptionsRegistry reg;
    reg.registerOption(&maxVal);
    reg.getOption("Max-vals")->onParse(bad.c_str());
    EXPECT_EQ(run(maxVal, *n),
              "-> maximal tokens value: 1\n\ncould not write maximal possible tokens to the file: " + bad + "\n");

    DDCheckDead<IddNetDD> dead("dead-check", "Dead-states", "Dead-trace");
    reg.registerOption(&dead);
    reg.getOption("Dead-states")->onParse(bad.c_str());
    reg.getOption("Dead-trace")->onParse(dir.file("trace").c_str());
    EXPECT_EQ(run(dead, *n), "-> dead states are reachable\n\ncould not write dead states to the file: " + bad + "\n");
    const std::string trace = readFile(dir.file("trace"));
    // Five lines fit the five left forks that are picked up on the way to the dead state.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 5);

    DDCheckDead<IddNetDD> dead2("xdead-check", "xDead-states", "xDead-trace");
    reg.registerOption(&dead2);
    reg.getOption("xDead-trace")->onParse(bad.c_str());
    EXPECT_EQ(run(dead2, *n),
              "-> dead states are reachable\n\ncould not write a trace to dead states to the file: " + bad + "\n");

    // With dead states.
    TerSCCs t({"--Live-trans=" + bad, "--Not-live-trans=" + bad});
    // The file options alone turn on the liveness check but not the reversibility check, so a
    // single verdict precedes the two messages.
    EXPECT_EQ(run(t.opt, *n),
              "-> not live: dead states are reachable\n\ncould not write live transitions to the file: " + bad +
                  "\ncould not write not live transitions to the file: " + bad + "\n");
  }
  {
    // Without dead states, after the decomposition.
    auto n = AnalysedNet::fromAndl(kTwoTerminals);
    TerSCCs t({"--Live-trans=" + bad, "--Not-live-trans=" + bad});
    EXPECT_EQ(run(t.opt, *n), "-> the net is not live\n\ncould not write live transitions to the file: " + bad +
                                  "\ncould not write not live transitions to the file: " + bad + "\n");
  }
}

TEST(Implications, FileOptionsSwitchTheirAnalysisOn) {
  TempDir dir;
  OptionsRegistry reg;
  DDMaxAnalysis<IddNetDD> maxVal("max-val", "Max-vals");
  // Two instances of one analysis, so that each of its file options is shown to switch it on by
  // itself.
  DDCheckDead<IddNetDD> deadA("dead-check", "Dead-states", "Dead-trace");
  DDCheckDead<IddNetDD> deadB("xdead-check", "xDead-states", "xDead-trace");
  DDCheckRev<IddNetDD> rev("rev-check");
  for (Option* o : std::initializer_list<Option*>{&maxVal, &deadA, &deadB, &rev}) reg.registerOption(o);
  std::string a0 = "kelvor", a1 = "--Max-vals=" + dir.file("m"), a2 = "--Dead-states=x", a3 = "--xDead-trace=y";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data()};
  std::ostringstream err;
  reg.parse(4, argv, err);
  std::vector<Option*> missing;
  for (Option* o : std::initializer_list<Option*>{&maxVal, &deadA, &deadB, &rev}) EXPECT_TRUE(o->onCheck(err, missing));
  EXPECT_TRUE(maxVal.explicitlySet());
  EXPECT_TRUE(deadA.explicitlySet());
  EXPECT_TRUE(deadB.explicitlySet());
  // The control case: no argument concerns rev-check, so it has to stay off.
  EXPECT_FALSE(rev.explicitlySet());
  EXPECT_TRUE(missing.empty());
}

TEST(Implications, TerminalSCCsSubOptions) {
  struct Case {
    std::vector<std::string> args;
    bool on, enumerate, live;
  };
  // Enumeration is the fallback of a plain --terminal-sccs and gives way when --live-net-check is
  // added. Either file option implies the liveness check, and each sub-option tried alone switches
  // the whole analysis on.
  const Case cases[] = {
      {{"--terminal-sccs"}, true, true, false},
      {{"--Not-live-trans=f"}, true, false, true},
      {{"--Live-trans=f"}, true, false, true},
      {{"--tsccs-rev-check"}, true, false, false},
      {{"--enum-term-sccs"}, true, true, false},
      {{"--terminal-sccs", "--live-net-check"}, true, false, true},
      {{}, false, false, false},
  };
  for (const Case& c : cases) {
    TerSCCs t(c.args);
    EXPECT_EQ(t.opt.explicitlySet(), c.on) << c.args.size();
    EXPECT_EQ(t.reg.getOptionValue<BasicOption<bool>>("enum-term-sccs"), c.enumerate);
    EXPECT_EQ(t.reg.getOptionValue<BasicOption<bool>>("live-net-check"), c.live);
  }
}

TEST(TerminalSCCs, DeadStatesWithEnumerationOnly) {
  auto n = AnalysedNet::fromFile(example("philosophers5.andl"));
  TerSCCs t({"--terminal-sccs"});
  const std::string out = run(t.opt, *n);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the node count after it open.
  EXPECT_EQ(out.rfind("\n-> Found trivial terminal SCCs: #nodes ", 0), 0u) << out;
  // One dead state (every philosopher holds the left fork), then the states
  // that lead to it.
  EXPECT_NE(out.find(") #states 1\n\n."), std::string::npos) << out;
  // Neither check was asked for, so no verdict on reversibility or liveness may appear.
  EXPECT_EQ(out.find("-> the net is"), std::string::npos);
}

TEST(TerminalSCCs, DeadStatesSettleReversibilityAndLiveness) {
  auto n = AnalysedNet::fromFile(example("philosophers5.andl"));
  TempDir dir;
  TerSCCs t(
      {"--tsccs-rev-check", "--enum-term-sccs", "--Live-trans=" + dir.file("l"), "--Not-live-trans=" + dir.file("n")});
  const std::string out = run(t.opt, *n);
  EXPECT_EQ(out.rfind("-> not reversible: dead states are reachable\n\n-> not live: dead states are reachable\n\n"
                      "\n-> Found trivial terminal SCCs: ",
                      0),
            0u)
      << out;
  // A dead state leaves no transition live, so this file is empty and the other lists all 15,
  // three for each of the five philosophers.
  EXPECT_EQ(readFile(dir.file("l")), "");
  const std::string notLive = readFile(dir.file("n"));
  EXPECT_EQ(std::count(notLive.begin(), notLive.end(), '\n'), 15);
}

// The contest models with their state-space figures; skipped without them.
TEST(ContestModels, StateSpaceFiguresMatchTheOracle) {
  const auto shared = sharedDir();
  if (shared.empty()) GTEST_SKIP() << "no contest models";
  for (const char* model : {"Philosophers-PT-000005", "TokenRing-PT-005", "Angiogenesis-PT-01", "ERK-PT-000001",
                            "Eratosthenes-PT-010", "SharedMemory-PT-000005", "Railroad-PT-005", "FMS-PT-00002"}) {
    std::map<std::string, std::string> oracle;
    std::istringstream in(readFile((shared / "mcc" / "oracle" / (std::string(model) + "-SS.out")).string()));
    std::string word, key, value;
    // Reads word by word: the two words after STATE_SPACE are a figure's name and value, and other
    // words are skipped. "STATE_SPACE STATES 42" stores "42" under STATES.
    while (in >> word) {
      if (word != "STATE_SPACE") continue;
      in >> key >> value;
      oracle[key] = value;
    }
    auto n = AnalysedNet::fromFile((shared / "mcc" / model / "model.pnml").string());
    EXPECT_EQ(vesk::idd::getStateNr(n->rs).toString(false), oracle["STATES"]) << model;
    DDMaxAnalysis<IddNetDD> maxVal("max-val", "Max-vals");
    EXPECT_EQ(run(maxVal, *n), "-> maximal tokens value: " + oracle["MAX_TOKEN_IN_PLACE"] + "\n\n") << model;
    DDMaxStateAnalysis<IddNetDD> maxState("max-state");
    EXPECT_EQ(run(maxState, *n), "-> maximal # of tokens per marking: " + oracle["MAX_TOKEN_PER_MARKING"] + "\n\n")
        << model;
    DDStateTransitionsAnalysis<IddNetDD> st("state-transitions");
    EXPECT_EQ(run(st, *n),
              "-> #state transitions: " + vesk::aux::LongInt(oracle["TRANSITIONS"]).toString(true) + "\n\n")
        << model;
  }
}

TEST(Explain, ListsTheDependentOptions) {
  OptionsRegistry reg;
  // Its default is false, and the explanation below must then leave out enum-term-sccs while it
  // still lists live-net-check.
  BasicOption<bool> hidden("hidden-options", "show hidden options", false, "");
  reg.registerOption(&hidden);
  oReg(&reg);
  DDAnalyzeTerSCCs<IddNetDD> t("terminal-sccs", "enum-term-sccs", "tsccs-rev-check", "live-net-check", "Live-trans",
                               "Not-live-trans");
  std::ostringstream out;
  t.explain(out);
  const std::string s = out.str();
  EXPECT_EQ(s.rfind("--terminal-sccs\tanalysis based on terminal SCCs\nDependent option(s):\n", 0), 0u) << s;
  EXPECT_NE(s.find("--live-net-check"), std::string::npos);
  EXPECT_EQ(s.find("enum-term-sccs"), std::string::npos);
  DDMaxStateAnalysis<IddNetDD> ms("max-state");
  std::ostringstream out2;
  ms.explain(out2);
  // An option without dependent options explains itself in one line, with no heading for a list.
  EXPECT_EQ(out2.str(), "--max-state\tcompute the maximal # of tokens per marking\n");
}

}  // namespace
