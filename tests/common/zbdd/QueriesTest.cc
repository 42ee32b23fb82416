/*
 * Checks the queries and text outputs on diagrams: counting, largest markings, picking one
 * marking, and printing as states, formula, graph or nodes per level. The random test compares
 * each query with a loop over the same markings as bit masks, where bit v stands for variable v.
 * The other tests pin exact values and texts, among them those for the empty set, the base and a
 * package without variables. Printed markings come in the order of their 0/1 vectors, variable 0
 * first, which the expected texts rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "ZbddTestSupport.h"
#include "common/zbdd/Outputs.h"
#include "common/zbdd/Queries.h"
#include "support/TempDir.h"

namespace {

using kelvor::test::Markings;
using kelvor::test::markingsOf;
using kelvor::test::setOf;
using vesk::zbdd::Zbdd;

// The dictionary is a member so that it exists before SetUp passes its address to init and is
// still there when TearDown calls done.
class ZbddQueries : public testing::Test {
 protected:
  void SetUp() override { Zbdd::init(&names_.dict, kelvor::test::smallZbddPreset()); }
  void TearDown() override { Zbdd::done(); }
  static constexpr uint32_t kVars = 5;
  kelvor::test::NamedDict names_{kVars};
};

// Number of marked places of m among those selected by mask.
uint32_t bits(uint32_t m, uint32_t mask) { return static_cast<uint32_t>(__builtin_popcount(m & mask)); }

TEST_F(ZbddQueries, MatchBruteForceOnRandomSets) {
  std::mt19937 rng(5);
  for (int round = 0; round < 100; ++round) {
    const Markings ms = kelvor::test::randomMarkings(rng, kVars);
    const Zbdd s = setOf(ms);
    const uint32_t maskBits = std::uniform_int_distribution<uint32_t>(0, 31)(rng);
    std::vector<bool> mask(kVars);
    for (uint32_t v = 0; v < kVars; ++v) mask[v] = (maskBits >> v) & 1u;
    // Starting at 0 also gives the results expected for an empty set, where the loop does not run.
    uint32_t maxAll = 0, maxMasked = 0, any = 0;
    for (uint32_t m : ms) {
      maxAll = std::max(maxAll, bits(m, 31));
      maxMasked = std::max(maxMasked, bits(m, maskBits));
      any |= m;
    }
    EXPECT_EQ(vesk::zbdd::getStateNr(s).toString(false), std::to_string(ms.size()));
    // Masked and unmasked in turn: the cached values depend on the mask.
    EXPECT_EQ(vesk::zbdd::getMaxState(s).toString(false), std::to_string(maxAll));
    EXPECT_EQ(vesk::zbdd::getMaxState(s, mask).toString(false), std::to_string(maxMasked));
    EXPECT_EQ(vesk::zbdd::getMaxState(s).toString(false), std::to_string(maxAll));
    EXPECT_EQ(vesk::zbdd::isSingleState(s), ms.size() == 1);
    const Zbdd picked = vesk::zbdd::pickState(s);
    // The smallest 0/1 vector, variable 0 first.
    Markings smallest;
    if (!ms.empty()) {
      // The first variable on which the two differ decides, and the marking with 0 there is
      // smaller. This is not numeric order: 0b10 comes before 0b01, since variable 0 is empty in
      // 0b10.
      smallest.insert(*std::min_element(ms.begin(), ms.end(), [](uint32_t a, uint32_t b) {
        for (uint32_t v = 0; v < kVars; ++v) {
          if (((a >> v) & 1u) != ((b >> v) & 1u)) return ((a >> v) & 1u) == 0;
        }
        return false;
      }));
    }
    EXPECT_EQ(markingsOf(picked), smallest);
    const std::vector<bool> maxVals = vesk::zbdd::getMaxVals(s);
    for (uint32_t v = 0; v < kVars; ++v) EXPECT_EQ(maxVals[v], ((any >> v) & 1u) != 0);
    EXPECT_EQ(vesk::zbdd::getMaxVal(s), any != 0);
  }
}

TEST_F(ZbddQueries, EdgeCases) {
  // The base is one marking without tokens and the default set has no marking, so their counts
  // differ (1 and 0), while both have maximum 0 and no inner nodes.
  const Zbdd base(Zbdd::BASE);
  EXPECT_EQ(vesk::zbdd::getStateNr(Zbdd()).toString(false), "0");
  EXPECT_EQ(vesk::zbdd::getStateNr(base).toString(false), "1");
  EXPECT_EQ(vesk::zbdd::getMaxState(base).toString(false), "0");
  EXPECT_EQ(vesk::zbdd::getMaxState(Zbdd()).toString(false), "0");
  EXPECT_EQ(vesk::zbdd::getNodeNr(base), 0u);
  EXPECT_EQ(vesk::zbdd::getNodeNr(Zbdd()), 0u);
  EXPECT_FALSE(vesk::zbdd::isSingleState(Zbdd()));
  EXPECT_TRUE(vesk::zbdd::isSingleState(base));
  EXPECT_TRUE(vesk::zbdd::isBounded(base));
  // {{b}, {a}} with a = p0, b = p1: the smaller vector marks b.
  EXPECT_EQ(markingsOf(vesk::zbdd::pickState(setOf({0b01, 0b10}))), Markings({0b10}));
  EXPECT_FALSE(vesk::zbdd::isSingleState(setOf({0b01, 0b10})));
  EXPECT_TRUE(vesk::zbdd::isSingleState(setOf({0b11})));
  const Zbdd pqr = setOf({0b011, 0b100});
  EXPECT_EQ(vesk::zbdd::getMaxState(pqr).toString(false), "2");
  // The mask selects p2 alone: 0b011 counts 0 and 0b100 counts 1, so the maximum drops from 2 to
  // 1.
  EXPECT_EQ(vesk::zbdd::getMaxState(pqr, {false, false, true, false, false}).toString(false), "1");
  std::ostringstream os;
  vesk::zbdd::writeMaxVals(os, Zbdd());
  EXPECT_EQ(os.str(), "p0 0\np1 0\np2 0\np3 0\np4 0\n");
  // A mask must cover the variables; one entry for five is refused.
  EXPECT_THROW(vesk::zbdd::getMaxState(pqr, {true}), vesk::exc::Exc);
}

TEST(ZbddQueriesLarge, StateCountHasArbitraryPrecision) {
  vesk::dd::BasicDictionary dict(100);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset());
  // All subsets of 100 variables make 2^100 markings, far beyond a 64-bit counter.
  EXPECT_EQ(vesk::zbdd::getStateNr(Zbdd(Zbdd::ALL)).toString(false), "1267650600228229401496703205376");
  Zbdd::done();
}

TEST_F(ZbddQueries, PrintStatesWithLimits) {
  const Zbdd five = setOf({0b00000, 0b00001, 0b00110, 0b10000, 0b11111});
  struct Case {
    Zbdd set;
    uint32_t limit;
    std::string out;
    bool warned;
  };
  const std::string warning = "Stopping output of states as a maximal limit of ";
  // The warning means that the limit was reached, not that states were left out: two markings with
  // limit 2 are both printed and still warned about. Limit 0 prints one state.
  const Case cases[] = {
      {five, 100, "();\np4;\np1 & p2;\np0;\np0 & p1 & p2 & p3 & p4;\n", false},
      {five, 2, "();\np4;\n", true},
      {setOf({0b01, 0b10}), 2, "p1;\np0;\n", true},
      {five, 0, "();\n", true},
      {Zbdd(), 3, "-\n", false},
  };
  for (const Case& c : cases) {
    std::ostringstream os;
    testing::internal::CaptureStderr();
    vesk::zbdd::printStates(c.set, os, c.limit);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(os.str(), c.out);
    EXPECT_EQ(err, c.warned ? warning + std::to_string(c.limit) + " is reached!\n\n" : "") << c.limit;
  }
}

TEST_F(ZbddQueries, PrintFormulaAndDot) {
  std::ostringstream f;
  vesk::zbdd::printFormula(setOf({0b00001, 0b00110}), f);
  EXPECT_EQ(f.str(),
            "! p0 * p1 * p2 * ! p3 * ! p4 ||\n"
            "p0 * ! p1 * ! p2 * ! p3 * ! p4\n");
  std::ostringstream none;
  vesk::zbdd::printFormula(Zbdd(), none);
  EXPECT_EQ(none.str(), "false");
  // The root tests p0: its high edge goes straight to 1 for {p0}, and its low edge leads to a node
  // for p1 that accepts only a token. Node numbers are read from the diagram, as the test does not
  // fix them.
  const Zbdd s = setOf({0b00001, 0b00010});
  const uint32_t r = s.getRoot();
  const vesk::zbdd::Node& n = Zbdd::getNode(r);
  std::ostringstream dot;
  vesk::zbdd::writeDot(dot, s);
  const std::string rs = std::to_string(r), low = std::to_string(n.low);
  EXPECT_EQ(dot.str(), "digraph zbdd {\nedge [style=solid];\n0[shape=box, label=\"0\"];\n1[shape=box, label=\"1\"];\n" +
                           rs + "[label=\"0 [" + rs + "]\"];\n" + rs + "->" + low + "[label=\"0\"];\n" + rs +
                           "->1[label=\"1\"];\n" + low + "[label=\"1 [" + low + "]\"];\n" + low +
                           "->0[label=\"0\"];\n" + low + "->1[label=\"1\"];\n}\n");
  std::ostringstream levels;
  vesk::zbdd::outputNodesPerLevel(levels, s);
  EXPECT_EQ(levels.str(), "1\n1\n0\n0\n0\n");
  // Every marking is reached once, nodes are unmarked afterwards.
  for (uint32_t i = 2; i < Zbdd::getNodesNr(); ++i) EXPECT_FALSE(Zbdd::getNode(i).isMarked());
}

TEST(ZbddQueriesNoVariables, FormulaOfTheBaseIsAnEmptyLine) {
  vesk::dd::BasicDictionary dict(0);
  Zbdd::init(&dict, kelvor::test::smallZbddPreset());
  std::ostringstream os;
  vesk::zbdd::printFormula(Zbdd(Zbdd::BASE), os);
  // The one marking has no variables to list, so only the line end remains, unlike the text
  // "false" for the empty set.
  EXPECT_EQ(os.str(), "\n");
  Zbdd::done();
}

TEST_F(ZbddQueries, FileOutputs) {
  kelvor::test::TempDir dir;
  const Zbdd s = setOf({0b00011});
  vesk::zbdd::writeDot(dir.file("s.dot"), s);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(kelvor::test::readFile(dir.file("s.dot")).rfind("digraph zbdd {\n", 0), 0u);
  vesk::zbdd::outputNodesPerLevel(dir.file("s.txt"), s);
  // Variables 2 to 4 are unmarked in the only marking and need no node in a zero-suppressed
  // diagram, hence the zeros.
  EXPECT_EQ(kelvor::test::readFile(dir.file("s.txt")), "1\n1\n0\n0\n0\n");
  // The parent directory does not exist, so opening the file fails, and the message must name the
  // path.
  const std::string bad = dir.file("no/such/dir.dot");
  try {
    vesk::zbdd::writeDot(bad, s);
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Could not write to the file " + bad);
  }
  EXPECT_THROW(vesk::zbdd::outputNodesPerLevel(bad, s), vesk::exc::Exc);
}

}  // namespace
