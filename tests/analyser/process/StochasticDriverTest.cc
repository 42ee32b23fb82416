#include <gtest/gtest.h>

#include <cstdlib>
#include <ios>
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
#include "support/TempDir.h"

namespace {

using kelvor::process::IddRSBased;
using kelvor::process::SimulativeStep;

// A net whose place and transition share a name: the transition's
// structure, added last, wins.
const char* kNet =
    "spn [shared]\n{\nplaces:\n  P1 = 1;\n  P2 = 0;\n  X = 0;\ntransitions:\n"
    "  X : [P1 >= 1] : [P1 - 1] & [P2 + 1] : 1;\n}\n";

std::vector<char*> argvOf(std::vector<std::string>& args) {
  args.insert(args.begin(), "kelvor");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return argv;
}

// Registers and parses, without running anything.
void parse(IddRSBased& analysis, std::vector<std::string> args) {
  auto argv = argvOf(args);
  ASSERT_TRUE(analysis.registerOptions(analysis.getRegistry()));
  std::ostringstream os;
  analysis.getRegistry().parse(static_cast<int>(argv.size()), argv.data(), os);
  ASSERT_FALSE(analysis.getRegistry().errorDetected()) << os.str();
}

// The stages of the entry point up to and including doInit.
bool prepare(IddRSBased& analysis, std::vector<std::string> args) {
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
  bool algorithmSet;
  bool runsSet;
  int runs;
};

class Simulator : public testing::TestWithParam<SimulatorCase> {};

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
  auto always = [&](const LTL&) { return ++asked > 0; };
  auto never = [](const LTL&) { return false; };

  std::ostringstream os;
  kelvor::process::noteLTLFormulas({}, os, always);
  EXPECT_EQ(os.str(), "no ltl formulas?\n");
  EXPECT_EQ(asked, 0);

  os.str("");
  kelvor::process::noteLTLFormulas({atom, atom, atom}, os, always);
  EXPECT_EQ(os.str(), "forward operators are not supported in this version\n");
  EXPECT_EQ(asked, 1);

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
  EXPECT_EQ(kelvor::process::seedRandomNumbers(7, "/nonexistent/device"), 7u);
  const int first = std::rand();
  std::srand(7);
  EXPECT_EQ(std::rand(), first);
}

TEST(RandomSeed, SeedZeroReadsOneValueFromTheDevice) {
  kelvor::test::TempDir dir;
  const std::string device = dir.file("random");
  kelvor::test::writeFile(device, std::string("\x2a\x00\x00\x01\xff", 5));
  EXPECT_EQ(kelvor::process::seedRandomNumbers(0, device), 0x0100002au);
  const int first = std::rand();
  std::srand(0x0100002au);
  EXPECT_EQ(std::rand(), first);

  kelvor::test::writeFile(device, "ab");
  EXPECT_THROW(kelvor::process::seedRandomNumbers(0, device), std::ios_base::failure);
  EXPECT_THROW(kelvor::process::seedRandomNumbers(0, dir.file("none")), std::ios_base::failure);
}

TEST(FormulaFileRead, AParseErrorEndsTheRunNamingTheFile) {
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
  void readCSL(const std::string&, CSLFormulaList&) const override { throw vesk::exc::ParseExc(VESK_HERE, "bad csl"); }
  void readLTL(const std::string&, LTLFormulaList&) const override { throw vesk::exc::ParseExc(VESK_HERE, "bad ltl"); }
};

TEST(StochasticInit, ParseErrorsOfTheFormulaFilesEndTheRun) {
  kelvor::test::TempDir dir;
  kelvor::test::writeFile(dir.file("n.andl"), kNet);
  const std::string net = "--net-file=" + dir.file("n.andl");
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

template <class O>
std::string orderingOf(IddRSBased& analysis, const char* name) {
  const auto* option = analysis.getRegistry().getOption(name);
  return (option->explicitlySet() ? "set " : "") + option->getValue<O>()->getId();
}

TEST(StochasticInit, SimulationRunsOnPlainOrderingsUnlessChosen) {
  kelvor::test::TempDir dir;
  kelvor::test::writeFile(dir.file("n.andl"), kNet);
  const std::string net = "--net-file=" + dir.file("n.andl");
  for (const auto& [args, place, trans] : std::vector<std::tuple<std::vector<std::string>, std::string, std::string>>{
           {{net}, "5", "5"},
           {{net, "--simulative=0"}, "set 1", "set 1"},
           {{net, "--ltl-file=" + dir.file("none.ltl"), "--trans-order=2"}, "set 1", "set 2"},
           {{net, "--approximative", "--place-order=2"}, "set 2", "set 1"},
           {{net, "--simulative", "--trans-order=5", "--place-order=5"}, "set 5", "set 5"}}) {
    IddRSBased analysis;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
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
  for (const auto& [args, expected, out] : std::vector<std::tuple<std::vector<std::string>, std::string, std::string>>{
           {{net}, "P1{true: P1;}P2{true: P2;}X{[X] true: 1;}time{true: 1;}", ""},
           {{net, "--observe=P1:P1+P2:@{P.*}@:P1+:2*X"},
            "2*X{true: (2 * X);}P1{true: P1;}P1+P2{true: (P1 + P2);}P2{true: P2;}X{[X] true: 1;}time{true: 1;}",
            "P1+ is not a valid function!\n"},
           {{net, "--observe=P1+P2", "--suppress-implicit-rewards"}, "", ""}}) {
    IddRSBased analysis;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(prepare(analysis, args));
    const std::string printed = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(structures(analysis), expected) << args.back();
    EXPECT_EQ(printed.find("is not a valid function") == std::string::npos, out.empty()) << printed;
    if (!out.empty()) {
      EXPECT_NE(printed.find("\n" + out), std::string::npos) << printed;
    }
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
    analysis.createVectorPrinter(dir.file("r"), 1)->print(v, "");
    analysis.createVectorPrinter(dir.file("s.csv"), 0)->print(v, "");
  }
  analysis.listRewardStructures({"none", "time", "X"});
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(kelvor::test::readFile(dir.file("r.csv")), "1,0.333\n2,0\n");
  EXPECT_EQ(kelvor::test::readFile(dir.file("s.csv")), "0,0.333\n1,0\n");
  EXPECT_NE(out.find("rewards [time]{\ntrue: 1;\n}\nrewards [X]{\n[X] true: 1;\n}\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("rewards [none]"), std::string::npos) << out;
}

}  // namespace
