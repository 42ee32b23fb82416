// Trace generation: the observed structures at the grid points, averaged
// over simulated runs (closed form) or replayed ones (exact means).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/simulation/SimKit.h"
#include "analyser/simulation/SimulatorChoices.h"
#include "analyser/simulation/TraceGeneration.h"
#include "common/formula/ILFormula.h"

namespace kelvor::test {
namespace {

using kelvor::ctmc::MarkovModel;
using Generation = kelvor::simulation::TraceGeneration<MarkovModel, vesk::il::ILFormula>;
const char* const kDecay = "spn [decay] { places: A = 1; B = 0; transitions: d : [A >= 1] : [A - 1] & [B + 1] : 2; }";

struct GenerationKit {
  ChainKit kit{kDecay};
  std::unique_ptr<MarkovModel> model = kit.model();
  SimOptionSet options;
  kelvor::rewards::RewardMap rewards = readRewards(kit, "rewards [A] { true : A ; }");
  std::ostringstream out;
};

TEST(TraceGeneration, MeansFollowTheMarkingThatHoldsAtEachGridPoint) {
  // A -> B at rate 2: A holds at g with probability exp(-2 (g - start));
  // the grid points fall between events, never on them. With a start time
  // the runs begin there and the rows are counted from it.
  for (const double start : {0.0, 1.0}) {
    SCOPED_TRACE("sim-start " + std::to_string(start));
    GenerationKit g;
    const int runs = 20000;
    g.options.set(runs, start + 2, "8");
    g.options.simStart.setValue(start);
    kelvor::options::GillespieSimulation element("1");
    Generation generation(*g.model, g.options.record, element, g.out, -1, g.rewards);
    std::srand(13);
    generation.start({"A"});
    const auto& sums = generation.getSums();
    const auto& times = generation.getTimes();
    ASSERT_EQ(sums.size(), 9u);
    EXPECT_EQ(times.front(), start);
    EXPECT_DOUBLE_EQ(times.back(), start + 2);
    for (size_t r = 0; r < sums.size(); ++r) {
      const double p = std::exp(-2 * (times[r] - start));
      EXPECT_NEAR(sums[r][0] / runs, p, kZ * std::sqrt(p * (1 - p) / runs) + 1e-9) << "t = " << times[r];
    }
    for (const std::string& text :
         std::vector<std::string>{"simulative trace generation\n", "Options\n", "runs: 20000\n", "threads: 1\n",
                                  "begin: " + std::to_string(static_cast<int>(start)) + "\n",
                                  "end: " + std::to_string(static_cast<int>(start) + 2) + "\n"})
      EXPECT_NE(g.out.str().find(text), std::string::npos) << text;
  }
}

TEST(TraceGeneration, ReplayedRowsOnTheGridGiveExactMeans) {
  GenerationKit g;
  const std::string trace = g.kit.dir.file("runs.csv");
  // Two runs; the second is dead after its first row, so its last marking
  // holds at every later point.
  std::ofstream(trace) << "Time,A,B\n0,1,0\n0.5,1,0\n1,0,1\n1.5,0,1\n2,0,1\n\n0,0,1\n";
  const std::string csv = g.kit.dir.file("t.csv");
  g.options.set(2, 2, "4");
  g.options.inputFile.setValue(trace);
  g.options.exportResults.setValue(csv);
  kelvor::options::OfflineSimulation element("98");
  Generation generation(*g.model, g.options.record, element, g.out, -1, g.rewards);
  generation.start({"A"});
  std::ifstream in(csv);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "Time,A\n0,0.5\n0.5,0.5\n1,0\n1.5,0\n2,0\n");
}

}  // namespace
}  // namespace kelvor::test
