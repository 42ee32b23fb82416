// Each further method against the direct method on the same nets: the means
// of every row agree within the two-sample tolerance, and a seed and a
// thread count give byte-identical result files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "analyser/simulation/SimKit.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

template <class Algorithm>
class Agreement : public testing::Test {};
using OtherMethods = testing::Types<kelvor::simulation::NextReaction, kelvor::simulation::CompositionRejection>;
TYPED_TEST_SUITE(Agreement, OtherMethods);

struct Case {
  const char* name;
  const char* file;
  double stop;
  const char* split;
};

// A few rows and every place of each net.
const Case kCases[] = {
    {"on/off", "tests/e2e/fixtures/onoff.andl", 3, "6"},
    {"M/M/1/K", "tests/e2e/fixtures/mm1k.andl", 10, "5"},
    {"gspn", "tests/e2e/fixtures/gspn.andl", 5, "5"},
};

TYPED_TEST(Agreement, MeansAgreeWithTheDirectMethod) {
  const int R = 4000;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ChainKit kit(sourceFile(c.file));
    auto model = kit.model();
    const Stats a = Simulated(*model, R, c.stop, c.split, 2, 31).stats();
    const Stats b = SimulatedWith<TypeParam>(*model, R, c.stop, c.split, 2, 32).stats();
    ASSERT_EQ(a.mean.size(), b.mean.size());
    for (size_t r = 0; r < a.mean.size(); ++r)
      for (size_t p = 0; p < a.mean[r].size(); ++p)
        EXPECT_NEAR(a.mean[r][p], b.mean[r][p],
                    kZ * std::sqrt((a.sd[r][p] * a.sd[r][p] + b.sd[r][p] * b.sd[r][p]) / R) + 1e-9)
            << "row " << r << " place " << p;
  }
}

TYPED_TEST(Agreement, ASeedAndAThreadCountReproduceTheFiles) {
  TempDir dir;
  ChainKit kit(sourceFile("tests/e2e/fixtures/gspn.andl"));
  auto model = kit.model();
  auto run = [&](const std::string& name) {
    SimOptionSet o;
    o.set(501, 4, "8", 3);
    o.exportResults.setValue(dir.file(name));
    o.sd.setValue(true);
    o.firing.setValue(true);
    std::srand(41);
    kelvor::simulation::Simulation<TypeParam> sim(*model, o.record);
    sim.start();
  };
  run("a.csv");
  run("b.csv");
  for (const char* suffix : {".csv", ".sd.csv", ".fr.csv"}) {
    const std::string a = readFile(dir.file(std::string("a") + suffix));
    EXPECT_FALSE(a.empty()) << suffix;
    EXPECT_EQ(a, readFile(dir.file(std::string("b") + suffix))) << suffix;
  }
}

}  // namespace
}  // namespace kelvor::test
