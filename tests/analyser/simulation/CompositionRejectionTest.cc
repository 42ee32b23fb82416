// The composition-rejection method's groups: which group a rate goes to,
// the constant-time moves, drifted sums, and that the end groups choose by
// rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

#include "analyser/simulation/SimKit.h"

namespace kelvor::test {
namespace {

using kelvor::simulation::CompositionRejection;

class Probe : public CompositionRejection {
 public:
  using CompositionRejection::CompositionRejection;
  using CompositionRejection::groupSums;
  using CompositionRejection::rateEntries;
  using CompositionRejection::totalRate;
  using SimAlgorithm::currentTime;
  using SimAlgorithm::nrEnabled;
  using SimAlgorithm::setTokens;
};

using Built = Restarted<Probe>;

// Transitions t0, t1, ... with the given rates, all enabled while p >= 1.
std::string ratesNet(const std::vector<std::string>& rates) {
  std::string andl = "spn [cr] { places: p = 1; q = 0; transitions:\n";
  for (size_t i = 0; i < rates.size(); ++i)
    andl += "  t" + std::to_string(i) + " : [p >= 1] : [q + 1] : " + rates[i] + ";\n";
  return andl + "}";
}

struct GroupCase {
  const char* rate;
  uint32_t group;
  double bound;
};

TEST(CompositionRejection, ARateGoesToTheGroupOfItsExponent) {
  const GroupCase cases[] = {{"1.0", 13, 2},          {"0.75", 12, 1}, {"0.5", 12, 1}, {"1e-6", 0, 0x1p-12},
                             {"2147483648.0", 44, 0x1p32}, {"1e12", 44, 0x1p32}, {"1e-17", 4294967295u, 0}};
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.rate);
    Built b(ratesNet({c.rate}));
    Probe& p = b.probe();
    EXPECT_EQ(p.rateEntries[0].group, c.group);
    if (c.group != CompositionRejection::kNoGroup) {
      EXPECT_EQ(p.getGroups()[c.group].bound, c.bound);
      EXPECT_EQ(p.getGroups()[c.group].members, std::vector<uint64_t>{0});
      EXPECT_EQ(p.nrEnabled, 1u);
    } else {
      // A rate that counts as zero: in no group and not enabled.
      EXPECT_EQ(p.rateEntries[0].rate, 0.0);
      EXPECT_EQ(p.totalRate, 0.0);
      EXPECT_EQ(p.nrEnabled, 0u);
      EXPECT_EQ(p.selectTransition(), -1);
    }
  }
}

TEST(CompositionRejection, MembersMoveInConstantTimeThroughTheirPosition) {
  Built b(ratesNet({"1.0", "1.25", "1.5", "1.75"}));
  Probe& p = b.probe();
  const auto& members = p.getGroups()[13].members;
  ASSERT_EQ(members, (std::vector<uint64_t>{0, 1, 2, 3}));
  // Removing a middle member moves the last one into its slot.
  p.updateGroup(1, 0);
  p.rateEntries[1].rate = 0;
  EXPECT_EQ(members, (std::vector<uint64_t>{0, 3, 2}));
  EXPECT_EQ(p.rateEntries[3].position, 1u);
  EXPECT_EQ(p.rateEntries[1].group, CompositionRejection::kNoGroup);
  EXPECT_DOUBLE_EQ(p.groupSums[13], 4.25);
  // A change within the group keeps the position.
  p.updateGroup(3, 1.9);
  p.rateEntries[3].rate = 1.9;
  EXPECT_EQ(p.rateEntries[3].position, 1u);
  EXPECT_DOUBLE_EQ(p.groupSums[13], 4.4);
  // A change across groups appends to the new group.
  p.updateGroup(0, 0.6);
  p.rateEntries[0].rate = 0.6;
  EXPECT_EQ(members, (std::vector<uint64_t>{2, 3}));
  EXPECT_EQ(p.rateEntries[2].position, 0u);
  EXPECT_EQ(p.getGroups()[12].members, std::vector<uint64_t>{0});
  EXPECT_EQ(p.rateEntries[0].group, 12u);
  EXPECT_EQ(p.rateEntries[0].position, 0u);
}

// Added in this order and removed in this order, the three rates leave a
// residue of about 1e-10 in a running sum: the emptied group must not keep
// it, or the draw settles on it and finds no member for ever.
TEST(CompositionRejection, AnEmptiedGroupHasNoSumAndNothingIsChosen) {
  Built b(ratesNet({"0.51 * 1048576", "0.53 * 1048576", "0.83 * 1048576"}));
  Probe& p = b.probe();
  ASSERT_EQ(p.getGroups()[32].members.size(), 3u);
  p.setTokens(b.kit.net.p("p")->getIdx(), 0);
  for (unsigned t = 0; t < 3; ++t) p.checkTransition(t);
  EXPECT_EQ(p.groupSums[32], 0.0);
  EXPECT_GT(p.totalRate, 0.0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(p.selectTransition(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error in sums, recompute sums\nnew = 0\n");
  EXPECT_EQ(p.totalRate, 0.0);
}

TEST(CompositionRejection, DriftedSumsAreRecomputedAndReported) {
  Built b(ratesNet({"1", "1"}));
  Probe& p = b.probe();
  p.totalRate = 1e9;
  p.currentTime = 2.5;
  testing::internal::CaptureStdout();
  const int32_t t = p.selectTransition();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(t == 0 || t == 1);
  EXPECT_EQ(out, "error in sums, recompute sums\nnew = 2\nt=2.5, g=13 (2) , " + std::to_string(t) + " (1) \n");
  EXPECT_EQ(p.totalRate, 2.0);
}

// 1:3 within one group and within each end group, where rejection against
// the bound would not weigh by rate (above 2^32) or would take about 10^10
// trials (far below 2^-12).
TEST(CompositionRejection, MembersFireInProportionToTheirRates) {
  const std::vector<std::vector<std::string>> pairs = {{"1.1", "1.65"}, {"1e10", "3e10"}, {"3e-14", "9e-14"}};
  const std::vector<double> shares = {0.4, 0.25, 0.25};
  const int N = 20000;
  for (size_t i = 0; i < pairs.size(); ++i) {
    SCOPED_TRACE(pairs[i][0]);
    Built b(ratesNet(pairs[i]));
    double first = 0;
    for (int k = 0; k < N; ++k) {
      const int32_t t = b.probe().selectTransition();
      ASSERT_TRUE(t == 0 || t == 1);
      first += t == 0;
    }
    const double p = shares[i];
    EXPECT_NEAR(first / N, p, kZ * std::sqrt(p * (1 - p) / N));
  }
}

}  // namespace
}  // namespace kelvor::test
