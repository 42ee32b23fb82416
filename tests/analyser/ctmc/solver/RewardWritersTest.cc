// The reward distribution and expectation writers over time, against closed
// forms: a uniform distribution over a counter's states for the bins, and
// the on/off chain, P(ON at t) = 3/4 + e^{-4t}/4, for the files a transient
// solve writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/ctmc/solver/DistributionEvaluator.h"
#include "analyser/ctmc/solver/RewardDistributionOverTime2GnuplotFormat.h"
#include "analyser/ctmc/solver/RewardExpectationEvolution2CSV.h"
#include "analyser/ctmc/solver/SolverNets.h"
#include "analyser/ctmc/solver/TransientSolver.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/auxi/PhysicalMemory.h"
#include "common/exc/Exc.h"
#include "support/TempDir.h"

namespace {

using namespace kelvor::test;
using namespace kelvor::ctmc;
using Backward = TransientSolver<C08, kelvor::mult::SteadyStateDetectionPrismRelative>;

// c = 0 .. top, one state each.
std::string counter(int top) {
  // The guard c < top disables the only transition at top, so the net has top + 1 reachable
  // markings: counter(3) gives 4 states. Tests that size their own vectors rely on this, as with 3
  // entries for counter(2).
  return "spn [count] {\nplaces: c = 0;\ntransitions:\n  tick : [c < " + std::to_string(top) +
         "] : [c + 1] : 1;\n}";
}

// The exponent is the sum of the two rates, 1 + 3. At t = 0 the value is 0.75 + 0.25 = 1, since
// the chain starts in ON; at t = 0.5 it is about 0.784.
double onAt(double t) { return 0.75 + std::exp(-4 * t) / 4; }

// MVE::diag and the extraction settings are process-wide and outlive a test, while the vector that
// MVE::diag may point to dies with the test that made it. Clearing both afterwards keeps the next
// test from starting with them.
struct RewardWriters : testing::Test {
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override {
    MVE::diag = nullptr;
    kelvor::sidd::ExtractionMULTI::getInstance().reset();
  }
};

// The histogram of the reward under the uniform distribution over all states.
std::map<double, double> uniformHistogram(ChainKit& kit, FiniteCTMCModel& chain, int bins, bool normalize = false) {
  const unsigned long n = chain.getStateIndex().getStateNr();
  ProbVector dist(n, true), rewards(n, true);
  dist = 1.0 / n;
  testing::internal::CaptureStdout();
  DistributionEvaluator evaluator(dist, rewards, &chain, "r", normalize, bins);
  evaluator();
  testing::internal::GetCapturedStdout();
  (void)kit;
  return evaluator.getHistogram();
}

TEST_F(RewardWriters, BinsEndExactlyAtTheLargestRewardAndHoldTheirRanges) {
  // One counter net with its reward expression and bin count, and the histogram it must give. A
  // key is the upper end of a bin, or the reward itself when bins is 0.
  struct Case {
    int top;
    std::string reward;
    int bins;
    std::map<double, double> expected;
  };
  const double ninth = 1.0 / 9;
  // Zero has a key of its own, so four bins give five keys. With top 8 a bin is 8 / 4 = 2 wide: c
  // = 1 and c = 2 both land under key 2 and make 2/9, c = 0 alone keeps 1/9, and the sum is 1/9 +
  // 4 x 2/9 = 1.
  const std::vector<Case> cases = {
      // Rewards 0..8 in four bins: 0, (0, 2], (2, 4], (4, 6], (6, 8].
      {8, "c", 4, {{0, ninth}, {2, 2 * ninth}, {4, 2 * ninth}, {6, 2 * ninth}, {8, 2 * ninth}}},
      // 0.1 + 0.1 + 0.1 > 0.3: the top bin is still there, holding c = 3.
      {3, "c / 10", 3, {{0, 0.25}, {0.1, 0.25}, {0.2, 0.25}, {0.3, 0.25}}},
      // No positive reward: one bin 0 with everything.
      {3, "0", 4, {{0, 1.0}}},
      // Without bins: one key per distinct value.
      {3, "c * c", 0, {{0, 0.25}, {1, 0.25}, {4, 0.25}, {9, 0.25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reward + " bins " + std::to_string(c.bins));
    ChainKit kit(counter(c.top));
    auto chain = kit.chain();
    chain->addRewards(readRewards(kit, "rewards [r] { true : " + c.reward + " ; }\n"));
    const std::map<double, double> got = uniformHistogram(kit, *chain, c.bins);
    // Equal sizes are asserted first because g advances in step with the expected entries and
    // would otherwise run past the end. Both maps are ordered by key, so equal positions belong
    // together and the keys can be compared with a tolerance, which a lookup by key would not
    // allow.
    ASSERT_EQ(got.size(), c.expected.size());
    auto g = got.begin();
    for (const auto& [key, p] : c.expected) {
      EXPECT_NEAR(g->first, key, 1e-15);
      EXPECT_NEAR(g->second, p, 1e-12) << key;
      ++g;
    }
  }
}

TEST_F(RewardWriters, ANegativeBinCountAndAMissingStructureAreRefused) {
  ChainKit kit(counter(2));
  auto chain = kit.chain();
  chain->addRewards(readRewards(kit, "rewards [r] { true : c ; }\n"));
  ProbVector dist(3, true), rewards(3, true);
  EXPECT_EXIT(DistributionEvaluator(dist, rewards, chain.get(), "r", false, -1), testing::ExitedWithCode(1),
              "discretize");
  EXPECT_EXIT(DistributionEvaluator(dist, rewards, chain.get(), "nope", false, 0), testing::ExitedWithCode(1),
              "unkown reward structur: nope \n");
  const TempDir dir;
  // The valid r stands before nope, so checking the first name alone would not be enough to refuse
  // the list.
  EXPECT_EXIT(RewardExpectationEvolution2CSV(dist, rewards, {"r", "nope"}, chain.get(), dir.file("E")),
              testing::ExitedWithCode(1), "unkown reward structur: nope \n");
}

// A bin is a bound, a set of states and a histogram entry: their count
// follows from the option alone and is sized before any is taken.
TEST_F(RewardWriters, MoreBinsThanTheMachineHoldsAreRefusedByTheOption) {
  ChainKit kit(counter(2));
  auto chain = kit.chain();
  chain->addRewards(readRewards(kit, "rewards [r] { true : c ; }\n"));
  ProbVector dist(3, true), rewards(3, true);
  // The limit is process-wide, so it is set back to 0 at the end. Until then it is 1 << 20 =
  // 1048576 bytes, too little for 100000 bins and still enough for the 1000 tried afterwards.
  vesk::aux::setPhysicalMemory(1 << 20);
  testing::internal::CaptureStdout();
  try {
    DistributionEvaluator(dist, rewards, chain.get(), "r", false, 100000);
    ADD_FAILURE() << "100,000 bins taken on a machine of 1 MB";
  } catch (const vesk::exc::NoFreeExc& e) {
    EXPECT_EQ(e.getMsg().find("the option discretize=100000 needs "), 0u) << e.getMsg();
  }
  // 1000 bins and the key 0 make 1001 entries. Only the rewards 0, 1 and 2 occur, so bins without
  // probability must keep their entry.
  EXPECT_EQ(DistributionEvaluator(dist, rewards, chain.get(), "r", false, 1000).getHistogram().size(), 1001u);
  testing::internal::GetCapturedStdout();
  vesk::aux::setPhysicalMemory(0);
}

// Parses "t v p" lines of a distribution file, blocks split by empty lines.
std::vector<std::vector<std::vector<double>>> blocks(const std::string& text) {
  // An empty line opens a block, and any other line becomes a row of the block opened last. The
  // text therefore has to start with an empty line, as out has no last block before that.
  std::vector<std::vector<std::vector<double>>> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) {
      out.emplace_back();
      continue;
    }
    std::istringstream fields(line);
    std::vector<double> row;
    for (double v; fields >> v;) row.push_back(v);
    out.back().push_back(row);
  }
  return out;
}

// The first line is returned through header and the others are split at commas. std::stod throws
// on a field that does not start with a number, so such a row ends the test instead of being read
// as 0.
std::vector<std::vector<double>> csvRows(const std::string& text, std::string& header) {
  std::istringstream in(text);
  std::getline(in, header);
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<double> row;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ',')) row.push_back(std::stod(field));
    rows.push_back(row);
  }
  return rows;
}

// Runs gnuplot on the script when it is installed: every script must load.
void plotRuns(const std::string& script) {
  // Where gnuplot is not installed the check is left out and the test goes on, so a pass there
  // says nothing about the scripts loading.
  if (std::system("command -v gnuplot > /dev/null 2>&1") != 0) return;
  const std::string command = "gnuplot '" + script + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << script;
}

TEST_F(RewardWriters, ASolveWritesTheOnOffDistributionsAndExpectationsOverTime) {
  ChainKit kit(kOnOff);
  TransientOptions options(kit.options);
  // Four parts of [0, 2] make five observed times, 0, 0.5, 1, 1.5 and 2, because both ends count.
  // This is the list in times below.
  options.split.setValue("4");
  auto chain = kit.chain();
  // "off" is named like a transition: its throughput, 1 x P(ON).
  chain->addRewards(readRewards(kit, "rewards [up] { ON >= 1 : 1 ; }\nrewards [tokens] { true : 2 * ON ; }\n"
                                     "rewards [off] { true : 7 ; }\n"));
  const TempDir dir;
  const std::string dist = dir.file("D"), exp = dir.file("E"), single = dir.file("S");
  std::vector<double> withWriters, without;
  std::string out;
  for (bool writers : {true, false}) {
    Bundle bundle(2);
    const std::string captured = solveFromFirstPlace(*chain, bundle, 2, [&](Backward& solver) {
      if (!writers) return;
      solver.observeDistribution({"up", "tokens"}, dist, false, 0);
      // Normalizing brings the largest reward of tokens from 2 to 1, and two bins then give the
      // keys 0, 0.5 and 1. No state has reward 0.5, yet its row is written, which is why this file
      // has three rows per block and the others two.
      solver.observeDistribution({"tokens"}, dist + "n", true, 2);
      solver.observeExpectation({"up", "off"}, exp, false);
      solver.observeExpectation({"up", "tokens", "off"}, single, true);
    });
    if (writers) out = captured;
    for (size_t i = 0; i < 2; ++i) (writers ? withWriters : without).push_back(bundle.r[i]);
  }
  EXPECT_EQ(withWriters, without);
  const std::vector<double> times = {0, 0.5, 1, 1.5, 2};
  // Three expectation writers, one mark per row each.
  EXPECT_EQ(std::count(out.begin(), out.end(), '_'), 15) << out;

  struct Dist {
    std::string file;
    double top;  // the key of ON's states
    std::string range;
  };
  for (const Dist& d : {Dist{dist + "_dist_up", 1, "1"}, Dist{dist + "_dist_tokens", 2, "2"},
                        Dist{dist + "n_dist_tokens", 1, "1"}}) {
    SCOPED_TRACE(d.file);
    const auto data = blocks(readFile(d.file + ".dat"));
    ASSERT_EQ(data.size(), times.size());
    double maxProb = 0;
    for (size_t k = 0; k < times.size(); ++k) {
      ASSERT_EQ(data[k].size(), d.file == dist + "n_dist_tokens" ? 3u : 2u);
      const auto& first = data[k].front();
      const auto& last = data[k].back();
      EXPECT_NEAR(first[0], times[k], 1e-12);
      EXPECT_EQ(first[1], 0);
      EXPECT_NEAR(first[2], 1 - onAt(times[k]), 1e-5);
      EXPECT_EQ(last[1], d.top);
      EXPECT_NEAR(last[2], onAt(times[k]), 1e-5);
      for (const auto& row : data[k]) maxProb = std::max(maxProb, row[2]);
    }
    std::ostringstream top;
    // The script holds the largest probability in default stream format, about six significant
    // digits, so the expected text is formed the same way from the values read back.
    top << maxProb;
    // Keeps what follows the last _dist_, which is six characters long: D_dist_up gives up.
    // Searching from the end stops a directory name from matching first.
    const std::string name = d.file.substr(d.file.rfind("_dist_") + 6);
    EXPECT_EQ(readFile(d.file + ".gpl"),
              "set hidden3d\nset title '" + name +
                  "'\nset isosamples 40\nset xlabel 'time'\nset zlabel 'probability'\nset ylabel 'tokens'\n"
                  "set yrange [0:" + d.range + "]\nset xrange [0:2]\nset zrange [0:" + top.str() +
                  "]\nset xtics 0.2\nset view 35,30,0.94,1.25\nsplot '" + d.file +
                  ".dat' title '' with lines\nset output '" + d.file +
                  ".eps'\nset terminal postscript eps\nreplot\nquit\n");
    plotRuns(d.file + ".gpl");
  }

  struct Csv {
    std::string file;
    std::string header;
    std::vector<double (*)(double)> columns;
  };
  auto on = +[](double t) { return onAt(t); };
  auto tokens = +[](double t) { return 2 * onAt(t); };
  const std::vector<Csv> csvs = {{exp + "_exp_up", "token,\"up\"", {on}},
                                 {exp + "_exp_off", "token,\"off\"", {on}},
                                 {single, "token,\"up\",\"tokens\",\"off\"", {on, tokens, on}}};
  for (const Csv& c : csvs) {
    SCOPED_TRACE(c.file);
    std::string header;
    const auto rows = csvRows(readFile(c.file + ".csv"), header);
    EXPECT_EQ(header, c.header);
    ASSERT_EQ(rows.size(), times.size());
    for (size_t k = 0; k < times.size(); ++k) {
      ASSERT_EQ(rows[k].size(), c.columns.size() + 1);
      EXPECT_NEAR(rows[k][0], times[k], 1e-12);
      for (size_t j = 0; j < c.columns.size(); ++j) EXPECT_NEAR(rows[k][j + 1], c.columns[j](times[k]), 1e-5) << k;
    }
  }
}

TEST_F(RewardWriters, AnEmptyNameListWritesTimesWithoutLineEnds) {
  ChainKit kit(kOnOff);
  auto chain = kit.chain();
  ProbVector dist(2, true), scratch(2, true);
  const TempDir dir;
  {
    RewardExpectationEvolution2CSV writer(dist, scratch, {}, chain.get(), dir.file("E"));
    testing::internal::CaptureStdout();
    writer(0);
    writer(0.5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "__");
  }
  // With no structure to follow, the header and the times 0 and 0.5 share one line, each closed by
  // a comma. The block above ends the writer's life before the file is read.
  EXPECT_EQ(readFile(dir.file("E") + ".csv"), "token,0,0.5,");
}

// The level forms fold entry i + j * n of every level j into state i before
// they evaluate: on a hand-made level vector over c = 0 .. 3 (reward c) in
// four levels, entry (i, j) = (i + 1)(j + 1) / 100 folds to (i + 1) / 10.
TEST_F(RewardWriters, TheLevelFormsFoldEveryLevelIntoItsState) {
  ChainKit kit(counter(3));
  auto chain = kit.chain();
  chain->addRewards(readRewards(kit, "rewards [r] { true : c ; }\nrewards [two] { true : 2 ; }\n"));
  testing::internal::CaptureStdout();
  FiniteMarkovRewardModel model(*chain, chain->rewardStructures.at("r"), 3.0, 2, 0.0);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(model.levels, 4u);
  const unsigned long n = 4;
  ProbVector levels(4 * n, true), dist(n, true), rewards(n, true), scratch(n, true);
  // Over the levels the factor j + 1 adds up to 1 + 2 + 3 + 4 = 10, so state i folds to scale x (i
  // + 1) / 10. For i = 2 and scale 1 that is 0.03 + 0.06 + 0.09 + 0.12 = 0.3.
  const auto fill = [&](double scale) {
    for (unsigned long j = 0; j < 4; ++j)
      for (unsigned long i = 0; i < n; ++i) levels[i + j * n] = scale * (i + 1) * (j + 1) / 100;
  };
  fill(1);
  // A stale value to be overwritten: if the fold added to dist instead of replacing it, state 0
  // would come out as 5.1.
  dist = 5.0;
  const TempDir dir;
  testing::internal::CaptureStdout();
  DistributionEvaluatorMulti evaluator(levels, dist, rewards, &model, "r", false, 0);
  {
    RewardDistributionOverTime2GnuplotFormat<DistributionEvaluatorMulti> written(evaluator, dir.file("B_dist_r"));
    RewardExpectationEvolution2CSVMulti csv(levels, dist, scratch, {"r", "two"}, &model, dir.file("E"));
    evaluator();
    for (unsigned long i = 0; i < n; ++i) EXPECT_NEAR(dist[i], (i + 1) / 10.0, 1e-15) << i;
    const std::map<double, double> expected = {{0, 0.1}, {1, 0.2}, {2, 0.3}, {3, 0.4}};
    ASSERT_EQ(evaluator.getHistogram().size(), expected.size());
    for (const auto& [key, p] : expected) EXPECT_NEAR(evaluator.getHistogram().at(key), p, 1e-15) << key;
    written(0);
    csv(0);
    // Both read the level vector as it is at each call.
    fill(0.5);
    // Both writers share dist, so it is spoiled before each call. One that relied on the other's
    // fold would evaluate 5.0 in every state.
    dist = 5.0;
    csv(1);
    dist = 5.0;
    written(1);
  }
  testing::internal::GetCapturedStdout();
  std::string header;
  const auto rows = csvRows(readFile(dir.file("E") + ".csv"), header);
  EXPECT_EQ(header, "token,\"r\",\"two\"");
  // E[c] = sum of c (c + 1) / 10 = 2, and half of it; E[2] = 2 x the mass.
  const std::vector<std::vector<double>> expectedRows = {{0, 2, 2}, {1, 1, 1}};
  ASSERT_EQ(rows.size(), expectedRows.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    ASSERT_EQ(rows[k].size(), 3u);
    for (size_t j = 0; j < 3; ++j) EXPECT_NEAR(rows[k][j], expectedRows[k][j], 1e-12) << k << " " << j;
  }
  const auto data = blocks(readFile(dir.file("B_dist_r") + ".dat"));
  ASSERT_EQ(data.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    ASSERT_EQ(data[k].size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(data[k][i][0], k);
      EXPECT_EQ(data[k][i][1], i);
      // In the second block the probabilities add up to 0.5 only, as the level vector was halved.
      // The tolerance is wider than for dist because these values went through the text of the
      // file.
      EXPECT_NEAR(data[k][i][2], (k == 0 ? 1 : 0.5) * (i + 1) / 10.0, 1e-6);
    }
  }
}

}  // namespace
