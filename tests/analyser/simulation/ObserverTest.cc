// The file-writing observers of the simulative analyses: their names, the
// padding of rows written before the store or the value set grew, and no
// scratch file left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/simulation/RewardObservers.h"
#include "analyser/simulation/SimKit.h"
#include "analyser/simulation/SimulativeTransient.h"
#include "analyser/simulation/SimulatorChoices.h"
#include "analyser/simulation/StateDistributionObserver.h"
#include "common/formula/ILFormula.h"

namespace kelvor::test {
namespace {

using kelvor::ctmc::MarkovModel;
using Formula = vesk::il::ILFormula;
namespace an = kelvor::simulation::analysis;

// The extension starts at the last dot of the last path component. Dots in directories don't
// count, so "dir.d/res" stays whole, and neither does a dot that opens the file name, as in
// ".hidden". Only one extension goes: "a.b.c" becomes "a.b".
TEST(ObserverNames, CutTheExtensionOfTheFileNameOnly) {
  struct Case {
    const char* given;
    const char* base;
  } const cases[] = {
      {"res", "res"},
      {"res.txt", "res"},
      {"./res.txt", "./res"},
      {"./res", "./res"},
      {"dir.d/res", "dir.d/res"},
      {"a.b.c", "a.b"},
      {"out/.hidden", "out/.hidden"},
      {"/tmp/x.y/r.dat", "/tmp/x.y/r"},
  };
  for (const Case& c : cases) EXPECT_EQ(an::baseName(c.given), c.base) << c.given;
}

// A file that can't be opened gives an empty vector, so callers assert the size before they index.
std::vector<std::string> lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> v;
  for (std::string line; std::getline(in, line);) v.push_back(line);
  return v;
}

TEST(Observers, PadEarlyRowsAndLeaveOnlyTheirOutputFiles) {
  ChainKit kit(sourceFile("tests/e2e/fixtures/onoff.andl"));
  auto model = kit.model();
  auto rewards = readRewards(kit, "rewards [load] { OFF >= 1 : 2 ; }");
  SimOptionSet options;
  // 500 runs up to time 1 in two intervals give output points at 0, 0.5 and 1, hence a header and
  // three rows in each .dat file below.
  options.set(500, 1, "2");
  kelvor::options::GillespieSimulation element("1");
  std::ostringstream out;
  // All three observers get this one name; their outputs differ by the suffix put after "run",
  // once ".txt" is cut.
  const std::string name = kit.dir.file("run.txt");
  {
    // The inner block destroys the analysis before the files are read, so output still buffered
    // and clean-up left to destructors are done by then.
    kelvor::simulation::SimulativeTransient<MarkovModel, Formula> analysis(*model, options.record, element, out);
    analysis.addObserver(std::make_shared<an::StateDistributionObserver>(name));
    analysis.addObserver(std::make_shared<an::RewardDistributionObserver<MarkovModel, Formula>>(
        *model, "load", rewards.at("load").get(), name, false));
    analysis.addObserver(std::make_shared<an::RewardExpectationObserver<MarkovModel, Formula>>(
        *model, std::vector<std::string>{"load"},
        std::vector<const kelvor::rewards::RewardEntries*>{rewards.at("load").get()}, name));
    std::srand(4);
    analysis();
  }
  // At time 0 only the start state (ON) is known and only the reward 0.
  const auto states = lines(kit.dir.file("run_dist_state.dat"));
  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[0], "Time,0,1");
  EXPECT_EQ(states[1], "0,1,0");
  const auto load = lines(kit.dir.file("run_dist_load.dat"));
  ASSERT_EQ(load.size(), 4u);
  // The columns here are reward values, not state numbers: 0 while ON and 2 while OFF.
  EXPECT_EQ(load[0], "Time,0,2");
  EXPECT_EQ(load[1], "0,1,0");
  const auto script = lines(kit.dir.file("run_dist_load.gpl"));
  ASSERT_GE(script.size(), 7u);
  EXPECT_EQ(script[6], "set xrange [0:2]");
  const auto expectation = lines(kit.dir.file("run_exp_load.dat"));
  ASSERT_EQ(expectation.size(), 4u);
  EXPECT_EQ(expectation[0], "Time,load");
  EXPECT_EQ(expectation[1], "0,0");
  // Rows of the distribution and of the expectation agree: E = 2 P(OFF).
  for (size_t r = 2; r < 4; ++r) {
    // The last cell is the probability of reward 2, the second cell of the other file the
    // expectation. A row "0.5,0.6,0.4" would need 0.8 there. Both observers see the same runs, so
    // the tolerance covers only the rounding of printed numbers.
    const double pOff = std::stod(load[r].substr(load[r].rfind(',') + 1));
    const double e = std::stod(expectation[r].substr(expectation[r].find(',') + 1));
    EXPECT_NEAR(e, 2 * pOff, 1e-5) << "row " << r;
  }
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kit.dir.path()))
    files.insert(entry.path().filename().string());
  // The first two names are the test's own inputs. Comparing the whole directory makes an extra
  // file fail as surely as a missing one.
  const std::set<std::string> expected{"net.andl",           "r.rewards",         "run_dist_state.dat",
                                       "run_dist_state.gpl", "run_dist_load.dat", "run_dist_load.gpl",
                                       "run_exp_load.dat",   "run_exp_load.gpl"};
  EXPECT_EQ(files, expected);
}

}  // namespace
}  // namespace kelvor::test
