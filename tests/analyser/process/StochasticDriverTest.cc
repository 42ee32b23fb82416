/*
 * Checks the stochastic side of the driver, from the choice between numerical and simulative road
 * to the files of the MRMC export. Tests of pure option logic use parse and then query the
 * registry, so the files their options name need not exist. The others use prepare, which goes on
 * through checkOptions and doInit, and some continue with doProcess. Runs that are meant to end
 * the process sit inside EXPECT_EXIT, which executes them in a child process and matches its error
 * stream against a regular expression.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ios>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/mult/ProbVector.h"
#include "analyser/net/ptnet_order/OrderingChoices.h"
#include "analyser/options/BasicOption.h"
#include "analyser/process/FormulaFileRead.h"
#include "analyser/process/IddRSBased.h"
#include "analyser/process/RandomSeed.h"
#include "analyser/process/StochasticRoad.h"
#include "common/exc/Exc.h"
#include "common/idd/Idd.h"
#include "support/TempDir.h"

namespace {

using kelvor::process::IddRSBased;
using kelvor::process::SimulativeStep;

// A net whose place and transition share a name: the transition's
// structure, added last, wins.
const char* kNet =
    "spn [shared]\n{\nplaces:\n  P1 = 1;\n  P2 = 0;\n  X = 0;\ntransitions:\n"
    "  X : [P1 >= 1] : [P1 - 1] & [P2 + 1] : 1;\n}\n";

// Takes the vector by reference because the result points into its strings: the caller has to keep
// it alive and unchanged for as long as argv is used.
std::vector<char*> argvOf(std::vector<std::string>& args) {
  args.insert(args.begin(), "kelvor");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return argv;
}

// Registers and parses, without running anything.
void parse(IddRSBased& analysis, std::vector<std::string> args) {
  auto argv = argvOf(args);
  // A failed ASSERT leaves only this function; the calling test carries on with whatever was
  // registered so far.
  ASSERT_TRUE(analysis.registerOptions(analysis.getRegistry()));
  std::ostringstream os;
  // Goes straight to the registry, so neither checkOptions nor doInit gets to rewrite an option
  // before the test looks at it.
  analysis.getRegistry().parse(static_cast<int>(argv.size()), argv.data(), os);
  ASSERT_FALSE(analysis.getRegistry().errorDetected()) << os.str();
}

// The stages of the entry point up to and including doInit.
bool prepare(IddRSBased& analysis, std::vector<std::string> args) {
  // Has to come before argvOf, whose pointers a later push_back could invalidate.
  args.push_back("--memory-dd=0");
  auto argv = argvOf(args);
  return analysis.registerOptions(analysis.getRegistry()) &&
         analysis.parseOptions(analysis.getRegistry(), static_cast<int>(argv.size()), argv.data()) &&
         analysis.checkOptions() && analysis.doInit();
}

struct RoadCase {
  const char* name;
  std::vector<std::string> args;
  bool simulative;
  // Compared only where simulative is true; the numerical rows leave it value-initialised.
  SimulativeStep step;
};

class Road : public testing::TestWithParam<RoadCase> {};

TEST_P(Road, FollowsThePrecedenceOfTheRequests) {
  IddRSBased analysis;
  parse(analysis, GetParam().args);
  const auto& registry = analysis.getRegistry();
  EXPECT_EQ(kelvor::process::takesSimulativeRoad(registry), GetParam().simulative);
  if (GetParam().simulative) {
    EXPECT_EQ(kelvor::process::simulativeStep(registry), GetParam().step);
  }
}

// Giving --simulative or --approximative selects the simulative road even with the value 0, and so
// does an LTL file alone. On that road the order is LTL file, CSL file, analysis, traces for
// --observe, plain simulation. --steady-state counts by its value instead: switched off, it is no
// analysis, and the row falls through to trace generation.
INSTANTIATE_TEST_SUITE_P(
    Stochastic, Road,
    testing::Values(
        RoadCase{"Numerical", {"--csl-file=f", "--transient=1", "--observe=P1"}, false, {}},
        RoadCase{"NumericalWithSteadyStateOff", {"--steady-state=0", "--sim-runs=3"}, false, {}},
        RoadCase{"SimulativeOffIsStillSimulative", {"--simulative=0"}, true, SimulativeStep::simulation},
        RoadCase{"ApproximativeOff", {"--approximative=0"}, true, SimulativeStep::simulation},
        RoadCase{"LtlFileAlone", {"--ltl-file=f"}, true, SimulativeStep::ltlChecking},
        RoadCase{
            "LtlBeforeCsl", {"--approximative", "--ltl-file=f", "--csl-file=g"}, true, SimulativeStep::ltlChecking},
        RoadCase{"ApproximativeCsl",
                 {"--approximative", "--csl-file=g", "--transient=1"},
                 true,
                 SimulativeStep::cslApproximative},
        RoadCase{
            "SimulativeCsl", {"--simulative", "--csl-file=g", "--steady-state"}, true, SimulativeStep::cslSimulative},
        RoadCase{"AnalysisBeforeTraces",
                 {"--simulative", "--performability=1,1", "--observe=P1"},
                 true,
                 SimulativeStep::analysis},
        RoadCase{"SteadyStateOffIsNoAnalysis",
                 {"--simulative", "--steady-state=false", "--observe=P1"},
                 true,
                 SimulativeStep::traceGeneration},
        RoadCase{"PlainSimulation", {"--simulative", "--sim-algorithm=3"}, true, SimulativeStep::simulation}),
    [](const testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

// Several requests may be given together, and transient wins over steady-state, which wins over
// performability. A steady state switched off counts as not requested, and with nothing left the
// answer is the empty string.
TEST(StochasticRoad, NamesTheRequestedSimulativeAnalysis) {
  for (const auto& [args, expected] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--steady-state", "--performability=1,2", "--transient=2"}, "transient"},
           {{"--steady-state", "--performability=1,2"}, "steady-state"},
           {{"--steady-state=0", "--performability=1,2"}, "performability"},
           {{"--steady-state=0"}, ""}}) {
    IddRSBased analysis;
    parse(analysis, args);
    EXPECT_EQ(kelvor::process::simulativeAnalysisRequest(analysis.getRegistry()), expected) << args.front();
  }
}

struct SimulatorCase {
  const char* name;
  std::vector<std::string> args;
  const char* algorithm;
  // Whether the option reads as explicitly given once selectSimulator has run, be it by the user
  // or by the rewriting.
  bool algorithmSet;
  bool runsSet;
  // Only compared if runsSet holds; the zeros in the table are fillers.
  int runs;
};

class Simulator : public testing::TestWithParam<SimulatorCase> {};

// selectSimulator changes the registry in place, so its effect is read back through the same
// options that the later stages would consult.
TEST_P(Simulator, IsRewrittenAsIfGiven) {
  IddRSBased analysis;
  parse(analysis, GetParam().args);
  auto& registry = analysis.getRegistry();
  kelvor::process::selectSimulator(registry);
  const auto& algorithm = *registry.getOption("sim-algorithm");
  const auto& runs = *registry.getOption("sim-runs");
  EXPECT_EQ(algorithm.getValue<IddRSBased::SimulatorOption>()->getId(), GetParam().algorithm);
  EXPECT_EQ(algorithm.explicitlySet(), GetParam().algorithmSet);
  EXPECT_EQ(runs.explicitlySet(), GetParam().runsSet);
  if (GetParam().runsSet) {
    EXPECT_EQ(runs.getValue<kelvor::options::BasicOption<int>>(), GetParam().runs);
  }
}

// An approximative run without LTL file overrides what was given: algorithm 3 becomes 99 and 5
// runs become 1, even with an input file. With an LTL file the chosen algorithm stays, or becomes
// 98 if there is an input file. A simulative run with an input file also ends up at 98, whatever
// algorithm was chosen.
INSTANTIATE_TEST_SUITE_P(
    Stochastic, Simulator,
    testing::Values(
        SimulatorCase{"Default", {"--simulative"}, "1", false, false, 0},
        SimulatorCase{"Chosen", {"--simulative", "--sim-algorithm=3", "--sim-runs=5"}, "3", true, true, 5},
        SimulatorCase{"Approximative",
                      {"--approximative", "--sim-algorithm=3", "--sim-runs=5", "--sim-input-file=x"},
                      "99",
                      true,
                      true,
                      1},
        SimulatorCase{"ApproximativeLtlKeepsTheChoice",
                      {"--approximative", "--ltl-file=f", "--sim-algorithm=4"},
                      "4",
                      true,
                      false,
                      0},
        SimulatorCase{
            "ApproximativeLtlReplays", {"--approximative", "--ltl-file=f", "--sim-input-file=x"}, "98", true, false, 0},
        SimulatorCase{"Replay", {"--simulative", "--sim-algorithm=2", "--sim-input-file=x"}, "98", true, false, 0}),
    [](const testing::TestParamInfo<SimulatorCase>& info) { return std::string(info.param.name); });

// The flag csl is handed to asksForChain by the caller and not derived from the options: the first
// row names a CSL file, passes false and expects no chain. With the flag set, the chain is wanted
// although the steady state is off. Print options switched off by 0 or false do not ask for it
// either.
TEST(StochasticRoad, TheChainIsBuiltOnlyWhenAskedFor) {
  for (const auto& [args, csl, expected] : std::vector<std::tuple<std::vector<std::string>, bool, bool>>{
           {{"--steady-state=0", "--print-results", "--observe=P1", "--csl-file=f"}, false, false},
           {{"--steady-state=0"}, true, true},
           {{"--print-size=0", "--print-ctmc=false"}, false, false},
           {{"--steady-state"}, false, true},
           {{"--print-states"}, false, true},
           {{"--list-rewards=x"}, false, true},
           {{"--export-mrmc=x"}, false, true},
           {{"--performability=1,1"}, false, true}}) {
    IddRSBased analysis;
    parse(analysis, args);
    EXPECT_EQ(kelvor::process::asksForChain(analysis.getRegistry(), csl), expected) << args.front();
  }
}

TEST(StochasticRoad, EmptyFormulaListsAndForwardOperatorsAreNoted) {
  using LTL = kelvor::ltl::LTLFormula<vesk::il::ILFormula>;
  const LTL atom = LTL::create(vesk::il::ILFormula::createConst(vesk::il::ILFormula::TRUE_));
  int asked = 0;
  // Says yes to every formula and counts the calls, so the checks below can tell how often the
  // predicate was consulted.
  auto always = [&](const LTL&) { return ++asked > 0; };
  auto never = [](const LTL&) { return false; };

  std::ostringstream os;
  // An empty list is reported without consulting the predicate, hence the count of 0.
  kelvor::process::noteLTLFormulas({}, os, always);
  EXPECT_EQ(os.str(), "no ltl formulas?\n");
  EXPECT_EQ(asked, 0);

  os.str("");
  // Three formulas match, yet the note appears once and the predicate is called once: the search
  // ends at the first hit.
  kelvor::process::noteLTLFormulas({atom, atom, atom}, os, always);
  EXPECT_EQ(os.str(), "forward operators are not supported in this version\n");
  EXPECT_EQ(asked, 1);

  // Clearing the stream makes each check see only the text of the calls that follow. Formulas
  // without forward operators and a non-empty CSL list add nothing to it.
  os.str("");
  kelvor::process::noteLTLFormulas({atom, atom}, os, never);
  kelvor::process::noteCSLFormulas({kelvor::csl::CSLFormula<vesk::il::ILFormula>::create(
                                       vesk::il::ILFormula::createConst(vesk::il::ILFormula::TRUE_))},
                                   os);
  EXPECT_EQ(os.str(), "");
  kelvor::process::noteCSLFormulas({}, os);
  EXPECT_EQ(os.str(), "no csl formulas?\n");
}

TEST(RandomSeed, AGivenSeedSeedsTheProcessGenerator) {
  // The device path does not exist, so returning 7 without an exception shows that a non-zero seed
  // leaves the device alone.
  EXPECT_EQ(kelvor::process::seedRandomNumbers(7, "/nonexistent/device"), 7u);
  const int first = std::rand();
  // Seeding again with the same number restarts the sequence; an equal first value shows that the
  // function had seeded std::rand with it.
  std::srand(7);
  EXPECT_EQ(std::rand(), first);
}

TEST(RandomSeed, SeedZeroReadsOneValueFromTheDevice) {
  kelvor::test::TempDir dir;
  const std::string device = dir.file("random");
  // The length is passed because the text contains zero bytes, at which the plain constructor
  // would stop. Of the five bytes the first four form the value, lowest byte first: 2a 00 00 01
  // gives 0x0100002a. The fifth must not be consumed into it.
  kelvor::test::writeFile(device, std::string("\x2a\x00\x00\x01\xff", 5));
  EXPECT_EQ(kelvor::process::seedRandomNumbers(0, device), 0x0100002au);
  const int first = std::rand();
  std::srand(0x0100002au);
  EXPECT_EQ(std::rand(), first);

  // Two bytes are too few for a value. A short read has to fail like a missing file instead of
  // seeding with a partly filled number.
  kelvor::test::writeFile(device, "ab");
  EXPECT_THROW(kelvor::process::seedRandomNumbers(0, device), std::ios_base::failure);
  EXPECT_THROW(kelvor::process::seedRandomNumbers(0, dir.file("none")), std::ios_base::failure);
}

TEST(FormulaFileRead, AParseErrorEndsTheRunNamingTheFile) {
  // The expected text is a regular expression, which is why the dot and the closing bracket are
  // escaped.
  EXPECT_EXIT(kelvor::process::readOrEnd("ltl", "f.ltl",
                                         [] { throw vesk::exc::ParseExc(VESK_HERE, "unexpected token < ] >"); }),
              testing::ExitedWithCode(1), "\nerror parsing the ltl file 'f\\.ltl': unexpected token < \\] >\n\n");
  // Other failures are not the reader's to report.
  EXPECT_THROW(kelvor::process::readOrEnd("csl", "f.csl", [] { throw vesk::exc::Exc(VESK_HERE, "cannot open"); }),
               vesk::exc::Exc);
}

// The driver with readers that fail as a grammar does.
class FailingReaders : public IddRSBased {
 public:
  // Both readers throw without touching the path, so the tests below can name formula files that
  // do not exist.
  void readCSL(const std::string&, CSLFormulaList&) const override { throw vesk::exc::ParseExc(VESK_HERE, "bad csl"); }
  void readLTL(const std::string&, LTLFormulaList&) const override { throw vesk::exc::ParseExc(VESK_HERE, "bad ltl"); }
};

TEST(StochasticInit, ParseErrorsOfTheFormulaFilesEndTheRun) {
  kelvor::test::TempDir dir;
  kelvor::test::writeFile(dir.file("n.andl"), kNet);
  const std::string net = "--net-file=" + dir.file("n.andl");
  // The analysis is constructed inside the statement, so its registrations happen in the child
  // process only and the second check starts afresh.
  EXPECT_EXIT(
      {
        FailingReaders analysis;
        prepare(analysis, {net, "--csl-file=c.csl"});
      },
      testing::ExitedWithCode(1), "\nerror parsing the csl file 'c\\.csl': bad csl\n\n");
  EXPECT_EXIT(
      {
        FailingReaders analysis;
        prepare(analysis, {net, "--ltl-file=l.ltl"});
      },
      testing::ExitedWithCode(1), "\nerror parsing the ltl file 'l\\.ltl': bad ltl\n\n");
}

// Puts the origin and the id of an ordering into one string: "set 1" is id 1 marked as explicitly
// set, "5" is a default nobody touched.
template <class O>
std::string orderingOf(IddRSBased& analysis, const char* name) {
  const auto* option = analysis.getRegistry().getOption(name);
  return (option->explicitlySet() ? "set " : "") + option->getValue<O>()->getId();
}

TEST(StochasticInit, SimulationRunsOnPlainOrderingsUnlessChosen) {
  kelvor::test::TempDir dir;
  kelvor::test::writeFile(dir.file("n.andl"), kNet);
  const std::string net = "--net-file=" + dir.file("n.andl");
  // On the simulative road each ordering that was not chosen becomes 1 and is marked as set, while
  // a chosen one stays. The last row chooses 5, the same id as the default, and must still keep
  // it: what counts is whether the option was given, not its value.
  for (const auto& [args, place, trans] : std::vector<std::tuple<std::vector<std::string>, std::string, std::string>>{
           {{net}, "5", "5"},
           {{net, "--simulative=0"}, "set 1", "set 1"},
           {{net, "--ltl-file=" + dir.file("none.ltl"), "--trans-order=2"}, "set 1", "set 2"},
           {{net, "--approximative", "--place-order=2"}, "set 2", "set 1"},
           {{net, "--simulative", "--trans-order=5", "--place-order=5"}, "set 5", "set 5"}}) {
    IddRSBased analysis;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The row with the missing LTL file throws out of prepare, but the orderings are expected to
    // be rewritten by then, so the checks below apply to it as well.
    try {
      prepare(analysis, args);
    } catch (const vesk::exc::Exc&) {
      // only the missing LTL file
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(orderingOf<kelvor::ptnet::PlaceOrderOption>(analysis, "place-order"), place) << args.back();
    EXPECT_EQ(orderingOf<kelvor::ptnet::TransOrderOption>(analysis, "trans-order"), trans) << args.back();
  }
}

// Flattens the reward map into one line, each structure as its name followed by its entries in
// braces. The order is that of the map, on which the expected strings below depend.
std::string structures(const IddRSBased& analysis) {
  std::ostringstream os;
  for (const auto& [name, entries] : analysis.getRewardMap()) {
    os << name << "{";
    for (const auto& entry : *entries) os << *entry;
    os << "}";
  }
  return os.str();
}

TEST(StochasticInit, ImplicitRewardStructures) {
  kelvor::test::TempDir dir;
  kelvor::test::writeFile(dir.file("n.andl"), kNet);
  const std::string net = "--net-file=" + dir.file("n.andl");
  // Each place yields a structure of its token count, each transition one of 1 per firing, and
  // time one of 1 everywhere. Observing P1 again or through the pattern adds nothing new, whereas
  // the expressions P1+P2 and 2*X get structures named after their text. In 2*X the X is the
  // place, although the structure called X belongs to the transition.
  for (const auto& [args, expected] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{net}, "P1{true: P1;}P2{true: P2;}X{[X] true: 1;}time{true: 1;}"},
           {{net, "--observe=P1:P1+P2:@{P.*}@:2*X"},
            "2*X{true: (2 * X);}P1{true: P1;}P1+P2{true: (P1 + P2);}P2{true: P2;}X{[X] true: 1;}time{true: 1;}"},
           {{net, "--suppress-implicit-rewards"}, ""}}) {
    IddRSBased analysis;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(prepare(analysis, args));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(structures(analysis), expected) << args.back();
  }
}

// An item of --observe that selects nothing to observe is refused, naming
// it and the list syntax: the table would have no column for it.
// An item of --observe that selects nothing to observe ends the run, naming
// it and the list syntax: the table would have no column for it.
TEST(StochasticInitDeathTest, ObservedItemsThatNameNothingAreRefused) {
  kelvor::test::TempDir dir;
  kelvor::test::writeFile(dir.file("n.andl"), kNet);
  const std::string net = "--net-file=" + dir.file("n.andl");
  struct Case {
    std::vector<std::string> args;
    std::string refusal;  // what follows "--observe: "
    bool invalid;         // after " is not a valid function!" on standard output
  };
  const std::string notObserved = " is no place, transition, reward structure or expression over places";
  // The first two items fail as expressions; the comma is no separator, so P1,P2 is read as one
  // item. 2*Q is well formed but names an unknown place, the pattern matches no name, and a lone
  // colon leaves only empty items. In the last row the expression would be fine if the implicit
  // structures were not suppressed.
  const std::vector<Case> cases = {
      {{net, "--observe=P1:P1+"}, "P1+" + notObserved, true},
      {{net, "--observe=P1,P2"}, "P1,P2" + notObserved, true},
      {{net, "--observe=2*Q"}, "2*Q" + notObserved, false},
      {{net, "--observe=@{Q.*}@"}, "@{Q.*}@ matches no place, transition, reward structure or expression over places",
       false},
      {{net, "--observe=:"}, "the list names nothing", false},
      {{net, "--observe=P1+P2", "--suppress-implicit-rewards"},
       "P1+P2 is no reward structure of the rewards file (places and transitions are left out with "
       "--suppress-implicit-rewards)",
       false},
  };
  // The text as a regular expression that matches it alone.
  const auto literally = [](const std::string& text) {
    std::string re;
    for (char ch : text) {
      // Puts a backslash before each character with a special meaning, so "P1+" becomes "P1\+" and
      // the plus no longer means repetition.
      if (std::string("\\.^$|()[]{}*+?").find(ch) != std::string::npos) re += '\\';
      re += ch;
    }
    return re;
  };
  const std::string syntax =
      " (its items are separated by \":\", as in --observe=p1:p2:2*p3:@{p[0-9]+}@; an item in @{ }@ is a regular "
      "expression over the names)\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const auto run = [&] {
      // EXPECT_EXIT looks at the error stream only, but part of the expected text goes to standard
      // output. Joining the two happens in the child, so the test program keeps its own output.
      dup2(STDERR_FILENO, STDOUT_FILENO);
      IddRSBased analysis;
      prepare(analysis, c.args);
    };
    // For invalid expressions the complaint has to come first, with anything in between. The
    // closing $ demands that nothing is printed after the refusal.
    EXPECT_EXIT(run(), testing::ExitedWithCode(1),
                std::string(c.invalid ? " is not a valid function!\n(.|\n)*" : "") +
                    literally("\n--observe: " + c.refusal + syntax) + "$");
  }
}

TEST(StochasticProcess, ThePrinterFollowsTheOptions) {
  kelvor::test::TempDir dir;
  kelvor::test::writeFile(dir.file("n.andl"), kNet);
  IddRSBased analysis;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(prepare(analysis, {"--net-file=" + dir.file("n.andl"), "--vector-format=CSV", "--print-results",
                                 "--precision-results=3"}));
  {
    kelvor::mult::ProbVector<double, unsigned long> v(2, true);
    v[0] = 1.0 / 3;
    v[1] = 0;
    // The second argument is the index given to the first element: 1 yields the rows 1 and 2, 0
    // the rows 0 and 1. The ending .csv is added to r but not doubled on s.csv, and with precision
    // 3 the value 1/3 is printed as 0.333.
    analysis.createVectorPrinter(dir.file("r"), 1)->print(v, "");
    analysis.createVectorPrinter(dir.file("s.csv"), 0)->print(v, "");
  }
  // An unknown name is skipped without output and does not keep the names after it from being
  // listed.
  analysis.listRewardStructures({"none", "time", "X"});
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(kelvor::test::readFile(dir.file("r.csv")), "1,0.333\n2,0\n");
  EXPECT_EQ(kelvor::test::readFile(dir.file("s.csv")), "0,0.333\n1,0\n");
  EXPECT_NE(out.find("rewards [time]{\ntrue: 1;\n}\nrewards [X]{\n[X] true: 1;\n}\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("rewards [none]"), std::string::npos) << out;
}

// --- the MRMC export of CSL formulas ---

namespace mrmc {

namespace fs = std::filesystem;

// The single token runs from A over B to D, which gives three states in a row. Nothing leaves the
// last one, so it is the deadlock state.
const char* kChain =
    "spn [abd]\n{\nplaces:\n  A = 1;\n  B = 0;\n  D = 0;\ntransitions:\n"
    "  ab : [A >= 1] : [A - 1] & [B + 1] : 1;\n  bd : [B >= 1] : [B - 1] & [D + 1] : 2;\n}\n";
// The formulas cover an until over intervals, a time bound with a probability bound, and a reward
// bound next to a time bound. D>0 occurs twice on purpose: each occurrence gets a label of its
// own.
const char* kChainFormulas =
    "P=? [ 1<=A<=2 U 1<=B<=2 ];\nP>=0.5 [ F [0,2] D>0 ];\nP{\"time\"}=? [ F [0,2][0,1] D>0 ];\n";
// M/M/1/3: the index numbers the states by their queue length.
const char* kQueue =
    "spn [mm13]\n{\nplaces:\n  N = 0;\ntransitions:\n"
    "  arrive : [N < 3] : [N + 1] : 1;\n  serve : [N >= 1] : [N - 1] : 2;\n}\n";
const char* kQueueFormulas =
    "P=? [ 1<=N<=2 U [0,1] N>2 ];\nS<0.5 [ ! 0<=N<=0 ];\nP{\"N\"}=? [ F [0,1][0,2] N>=3 | N<1 ];\n"
    "P{\"N\"}>0.1 [ X [0,1] N>0 ];\n";

struct Output {
  std::string out, err;
};

// The numerical road over the net and formulas, exporting to dir/m. Output
// is captured unless the run is to end the process (a death test reads
// the error stream itself).
Output run(const kelvor::test::TempDir& dir, const char* net, const char* formulas, bool capture = true,
           std::vector<std::string> more = {}) {
  kelvor::test::writeFile(dir.file("n.andl"), net);
  kelvor::test::writeFile(dir.file("f.csl"), formulas);
  std::vector<std::string> args{"--net-file=" + dir.file("n.andl"), "--csl-file=" + dir.file("f.csl"),
                                "--export-mrmc=" + dir.file("m")};
  args.insert(args.end(), more.begin(), more.end());
  IddRSBased analysis;
  if (capture) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
  }
  // EXPECT is used because ASSERT cannot appear in a function that returns a value; the flag then
  // keeps doProcess from running on a failed preparation.
  const bool ready = prepare(analysis, args);
  EXPECT_TRUE(ready);
  if (ready) analysis.doProcess();
  // Called before the captures are fetched, so that output of the clean-up would land in them and
  // not in the test log.
  vesk::idd::Idd::done();
  if (!capture) return {};
  Output o;
  o.out = testing::internal::GetCapturedStdout();
  o.err = testing::internal::GetCapturedStderr();
  return o;
}

// An empty file gives no lines, and a last line without newline still counts.
std::vector<std::string> linesOf(const std::string& file) {
  std::istringstream in(kelvor::test::readFile(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The files as MRMC reads them: per state its labels and its reward, and
// the state each result is asked for.
struct Model {
  unsigned long states = 0;
  // States without labels may be missing here; looking one up with [] adds an empty set.
  std::map<unsigned long, std::set<std::string>> labels;
  std::map<unsigned long, double> rewards;
  std::vector<unsigned long> results;
};

// Fails the test where MRMC would refuse the files: a state outside STATES,
// an undeclared label, a state given twice, not one reward per state.
Model readAsMrmc(const std::string& base) {
  Model m;
  const std::vector<std::string> tra = linesOf(base + ".tra");
  EXPECT_GE(tra.size(), 2u);
  // EXPECT only records the failure, so the function has to return by itself before it indexes
  // lines that are not there.
  if (tra.size() < 2) return m;
  EXPECT_EQ(std::sscanf(tra[0].c_str(), "STATES %lu", &m.states), 1) << tra[0];
  unsigned long transitions = 0;
  EXPECT_EQ(std::sscanf(tra[1].c_str(), "TRANSITIONS %lu", &transitions), 1) << tra[1];
  // The two header lines come on top of the declared number of transitions.
  EXPECT_EQ(tra.size(), transitions + 2);
  for (size_t k = 2; k < tra.size(); ++k) {
    unsigned long i = 0, j = 0;
    double rate = 0;
    EXPECT_EQ(std::sscanf(tra[k].c_str(), "%lu %lu %lf", &i, &j, &rate), 3) << tra[k];
    EXPECT_TRUE(i >= 1 && i <= m.states && j >= 1 && j <= m.states && rate > 0) << tra[k];
  }

  const std::vector<std::string> lab = linesOf(base + ".lab");
  EXPECT_GE(lab.size(), 3u);
  if (lab.size() < 3) return m;
  EXPECT_EQ(lab[0], "#DECLARATION");
  EXPECT_EQ(lab[2], "#END");
  std::set<std::string> declared;
  {
    std::istringstream words(lab[1]);
    for (std::string w; words >> w;) EXPECT_TRUE(declared.insert(w).second) << "declared twice: " << w;
  }
  unsigned long last = 0;
  for (size_t k = 3; k < lab.size(); ++k) {
    std::istringstream words(lab[k]);
    unsigned long s = 0;
    words >> s;
    // Requiring strictly growing numbers catches both a repeated state and a wrong order. As last
    // starts at 0, state 0 is refused as well.
    EXPECT_TRUE(s > last && s <= m.states) << lab[k];
    last = s;
    for (std::string w; words >> w;) {
      EXPECT_EQ(declared.count(w), 1u) << "undeclared label " << w;
      m.labels[s].insert(w);
    }
  }

  const std::vector<std::string> rew = linesOf(base + ".rew");
  EXPECT_EQ(rew.size(), m.states);
  for (size_t k = 0; k < rew.size(); ++k) {
    unsigned long s = 0;
    double r = 0;
    EXPECT_EQ(std::sscanf(rew[k].c_str(), "%lu %lf", &s, &r), 2) << rew[k];
    // Line k, counted from 0, has to hold state k + 1, so no state can be left out or swapped.
    EXPECT_EQ(s, k + 1) << rew[k];
    m.rewards[s] = r;
  }

  for (const std::string& line : linesOf(base + ".in")) {
    unsigned long s = 0;
    if (std::sscanf(line.c_str(), "$RESULT[%lu]", &s) == 1) {
      m.results.push_back(s);
      // A result is only meaningful for the initial state here, so the state asked for has to
      // carry the label init.
      EXPECT_EQ(m.labels[s].count("init"), 1u) << line;
      continue;
    }
    std::istringstream words(line);
    for (std::string w; words >> w;) {
      // Picks out the generated labels, an l followed by a digit as in l1, and passes over
      // operators and words such as tt. The cast is needed because isdigit is undefined for
      // negative char values.
      if (w.size() > 1 && w[0] == 'l' && std::isdigit(static_cast<unsigned char>(w[1]))) {
        EXPECT_EQ(declared.count(w), 1u) << "the formula uses the undeclared label " << w;
      }
    }
  }
  return m;
}

TEST(MrmcExport, WritesTheFormulasLabelsRewardsAndScript) {
  kelvor::test::TempDir dir;
  const Output o = run(dir, kChain, kChainFormulas);
  // P=? is written as the bound >0, a given bound is kept, and F becomes an until with tt on its
  // left. A line asking for the result in state 1, the initial one, follows each formula.
  EXPECT_EQ(kelvor::test::readFile(dir.file("m.in")),
            "set print off\nset method_steady gauss_jacobi\nset method_path gauss_jacobi\n"
            "set method_bscc non_recursive\nP{>0}[ l1 U l2 ]\n$RESULT[1]\nP{>=0.5}[ tt U[0,2 ] l3 ]\n$RESULT[1]\n"
            "P{>0}[ tt U[0,2 ][0,1 ] l4 ]\n$RESULT[1]\nquit\n");
  // States 1, 2 and 3 hold the token in A, B and D. l1 and l2 therefore mark one state each, and
  // both labels for D>0 sit on state 3.
  EXPECT_EQ(kelvor::test::readFile(dir.file("m.lab")),
            "#DECLARATION\ninit l1 l2 l3 l4 deadlock\n#END\n1 init l1\n2 l2\n3 l3 l4 deadlock\n");
  // The closed range 1<=A<=2 is shown half-open as 1<=A<3.
  EXPECT_EQ(kelvor::test::readFile(dir.file("m.txt")), "l1 : 1<=A<3\nl2 : 1<=B<3\nlabel 3 : D>0\nlabel 4 : D>0\n");
  // The structure time earns 1 in every state.
  EXPECT_EQ(kelvor::test::readFile(dir.file("m.rew")), "1 1\n2 1\n3 1\n");
  EXPECT_EQ(kelvor::test::readFile(dir.file("m.sh")), "#!/bin/sh\n'time' mrmc csrl m.tra m.lab m.rew  < $1 \n");
  EXPECT_EQ(o.out.find("checking: "), std::string::npos) << o.out;
}

// MRMC's csl logic reads no reward file, its csrl logic needs one.
TEST(MrmcExport, TheScriptNamesTheLogicTheFormulasNeed) {
  const struct {
    const char* formulas;
    const char* script;
    const char* rewards;
  } rows[] = {
      {"P=? [ 1<=A<=2 U 1<=B<=2 ];\nS=? [ D>0 ];\n", "#!/bin/sh\n'time' mrmc csl m.tra m.lab  < $1 \n", ""},
      {"P=? [ F D>0 ];\nP{\"time\"}=? [ F [0,oo][0,1] D>0 ];\n",
       "#!/bin/sh\n'time' mrmc csrl m.tra m.lab m.rew  < $1 \n", "1 1\n2 1\n3 1\n"},
  };
  // A fresh directory per row keeps the files of one run from being taken for those of the next.
  // In the second row one formula with rewards is enough to switch the whole script to csrl.
  for (const auto& row : rows) {
    kelvor::test::TempDir dir;
    run(dir, kChain, row.formulas);
    EXPECT_EQ(kelvor::test::readFile(dir.file("m.sh")), row.script) << row.formulas;
    EXPECT_EQ(kelvor::test::readFile(dir.file("m.rew")), row.rewards) << row.formulas;
  }
}

TEST(MrmcExport, TheFilesReadAsMrmcReadsThem) {
  {
    kelvor::test::TempDir dir;
    run(dir, kChain, kChainFormulas);
    const Model m = readAsMrmc(dir.file("m"));
    EXPECT_EQ(m.states, 3u);
    EXPECT_EQ(m.results, (std::vector<unsigned long>{1, 1, 1}));
  }
  kelvor::test::TempDir dir;
  run(dir, kQueue, kQueueFormulas, true, {"--lin-solver=3"});
  const Model m = readAsMrmc(dir.file("m"));
  ASSERT_EQ(m.states, 4u);
  EXPECT_EQ(m.results.size(), 4u);
  // State s holds s - 1 customers: the reward of N, and the atoms (the
  // negation becomes the atom N >= 1).
  const std::map<std::string, std::set<unsigned long>> expected{{"init", {1}},     {"l1", {2, 3}}, {"l2", {4}},
                                                                {"l3", {2, 3, 4}}, {"l4", {4}},    {"l5", {1}}};
  // The file lists labels per state, so the loop turns that round into the states per label before
  // comparing.
  for (const auto& [label, states] : expected) {
    std::set<unsigned long> got;
    for (const auto& [s, labels] : m.labels)
      if (labels.count(label) != 0) got.insert(s);
    EXPECT_EQ(got, states) << label;
  }
  // Uses at, which throws for a state without a reward instead of adding a zero that could pass
  // for the right value.
  for (unsigned long s = 1; s <= 4; ++s) EXPECT_EQ(m.rewards.at(s), static_cast<double>(s - 1)) << s;
  // The empty queue can still take an arrival, so state 1 is no deadlock.
  EXPECT_EQ(m.labels.at(1).count("deadlock"), 0u);
}

TEST(MrmcExport, AScriptThatCannotBeWrittenIsSaid) {
  kelvor::test::TempDir dir;
  // A directory of that name makes opening the script for writing fail. The message on the error
  // stream is all that follows: the run goes on and the formula file is complete down to its quit
  // line.
  fs::create_directory(dir.file("m.sh"));
  const Output o = run(dir, kChain, kChainFormulas);
  EXPECT_NE(o.err.find("could not open " + dir.file("m.sh") + ": the MRMC script is not written\n"), std::string::npos)
      << o.err;
  EXPECT_EQ(linesOf(dir.file("m.in")).back(), "quit");
}

// The export ends without a file that looks like one; what stood in the
// way stays.
TEST(MrmcExportDeathTest, AFileInTheWayEndsTheRunAndTakesTheExportWithIt) {
  kelvor::test::TempDir dir;
  fs::create_directory(dir.file("m.lab"));
  // Capturing is switched off, since the child's error stream has to reach EXPECT_EXIT for the
  // match.
  EXPECT_EXIT(run(dir, kChain, kChainFormulas, false), testing::ExitedWithCode(1),
              "could not open .*m\\.lab\ncould not export to MRMC");
  // The list leaves out .lab, where the directory stands; that it survives the removal of the
  // export is checked separately below.
  for (const char* ending : {".tra", ".in", ".txt", ".rew", ".sh"})
    EXPECT_FALSE(fs::exists(dir.file(std::string("m") + ending))) << ending;
  EXPECT_TRUE(fs::is_directory(dir.file("m.lab")));
}

TEST(MrmcExportDeathTest, UnknownNamesEndTheRunBeforeAnyFileIsOpened) {
  kelvor::test::TempDir dir;
  // The first formula is fine and the second uses the unknown Z, so the names of the whole list
  // have to be checked before the first formula file is opened. The formula is echoed with
  // half-open ranges, 1<=Z<=2 as 1<=Z<3.
  EXPECT_EXIT(run(dir, kChain, "P=? [ F A>0 ];\nP=? [ 1<=A<=2 U 1<=Z<=2 ];\n", false), testing::ExitedWithCode(1),
              "\nUnknown names:\nZ\nunknown names in the CSL formula P =\\? \\[ \\[1<=A<3 U 1<=Z<3\\]\\]\n$");
  for (const char* ending : {".in", ".lab", ".txt", ".rew", ".sh"})
    EXPECT_FALSE(fs::exists(dir.file(std::string("m") + ending))) << ending;
}

TEST(MrmcExport, AGspnGetsNoFormulaFiles) {
  kelvor::test::TempDir dir;
  kelvor::test::writeFile(dir.file("f.csl"), "P=? [ F p4>0 ];\n");
  // The stages are spelled out here because run writes its own net, while this one comes from the
  // fixtures.
  IddRSBased analysis;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(prepare(analysis, {"--net-file=" KELVOR_FIXTURES "/gspn.andl", "--csl-file=" + dir.file("f.csl"),
                                 "--export-mrmc=" + dir.file("m")}));
  // The GSPN is checked on its chain instead.
  EXPECT_NO_THROW(analysis.doProcess());
  vesk::idd::Idd::done();
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("Analysis of a GSPN!\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nProb(m0) = 0.000000000000000E+00\n"), std::string::npos) << out;
  // Here .tra is on the list too: for this net not even the transition file may appear.
  for (const char* ending : {".tra", ".in", ".lab", ".txt", ".rew", ".sh"})
    EXPECT_FALSE(fs::exists(dir.file(std::string("m") + ending))) << ending;
}

}  // namespace mrmc

}  // namespace
