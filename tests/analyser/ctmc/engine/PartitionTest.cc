// The dependency-aware partition on one-token state machines, where every
// state is the place that holds the token and the place order makes the
// index order visible: a move to a place listed earlier raises the index.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/engine/DistributionPolicyStates.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/idd/Intsec.h"
#include "common/idd/StateNr.h"

using namespace kelvor::test;
using kelvor::ctmc::DistributionPolicyStates;
using kelvor::ctmc::Partition;
using kelvor::ctmc::SubCTMCDescription;
using vesk::idd::Idd;

namespace {

// The first place holds the token; "x>y" is a transition moving it from x
// to y.
std::string machine(const std::vector<std::string>& places, const std::vector<std::string>& moves) {
  std::string s = "spn [m] {\nplaces:";
  for (size_t i = 0; i < places.size(); ++i) s += " " + places[i] + (i == 0 ? " = 1;" : " = 0;");
  s += "\ntransitions:\n";
  for (const std::string& m : moves) {
    const std::string from = m.substr(0, m.find('>'));
    const std::string to = m.substr(m.find('>') + 1);
    s += "  " + from + "_" + to + " : [" + from + " >= 1] : [" + from + " - 1] & [" + to + " + 1] : 1;\n";
  }
  return s + "}";
}

// a above c1 .. ck; the token goes down from a to every ci and back.
std::vector<std::string> starPlaces(int k) {
  std::vector<std::string> p{"a"};
  for (int i = 1; i <= k; ++i) p.push_back("c" + std::to_string(i));
  return p;
}
std::vector<std::string> starMoves(int k) {
  std::vector<std::string> m;
  for (int i = 1; i <= k; ++i) {
    m.push_back("a>c" + std::to_string(i));
    m.push_back("c" + std::to_string(i) + ">a");
  }
  return m;
}

// A block as the sorted names of its states; a phase as its blocks.
using Phases = std::vector<std::vector<std::string>>;

struct Settings {
  uint32_t threads;
  int ratio;  // task-thread-ratio
  int merge;  // merge-factor
  uint32_t copies;
};

struct PartitionCase {
  const char* name;
  std::vector<std::string> places;  // the root level first
  std::vector<std::string> moves;
  Settings settings;
  const char* output;  // TIME stands for the timer
  Phases phases;
};

const PartitionCase kCases[] = {
    // c -> b -> a raise the index; only c is independent, and a chunk of 0
    // puts it in the one seed, which grows over everything.
    {"chunkOfZero",
     {"a", "b", "c"},
     {"a>c", "c>b", "b>a"},
     {2, 4, 2, 1},
     "states(3)\n"
     "dependent(2)\n"
     "independent(1)\n"
     "allocate computation vector of size 0.02 KB\n"
     "release vector of  size 0.02 KB\n"
     "number of sets: 1 avarages size: 3\n"
     "number of remaining sets: 1\n"
     "inSet(3)\n"
     "remaning: 0 done: 3\n"
     "parition size 1\n"
     "\nTime for creating state partitions TIME\n",
     {{"a b c"}}},
    // One thread partitions too when the chain has several copies.
    {"oneThreadTwoCopies",
     {"a", "b", "c"},
     {"a>c", "c>b", "b>a"},
     {1, 4, 2, 2},
     "states(3)\n"
     "dependent(2)\n"
     "independent(1)\n"
     "allocate computation vector of size 0.02 KB\n"
     "release vector of  size 0.02 KB\n"
     "number of sets: 1 avarages size: 3\n"
     "number of remaining sets: 1\n"
     "inSet(3)\n"
     "remaning: 0 done: 3\n"
     "parition size 1\n"
     "\nTime for creating state partitions TIME\n",
     {{"a b c"}}},
    // Seeds {d}, {c} and an empty third one (2 is a multiple of the chunk
    // 1); b and a are reached from both and wait. The empty set merges
    // with the first largest one. The second step leaves one block: the
    // stop rule fires with no state left, and the extra block is empty.
    {"sharedStatesWait",
     {"a", "b", "c", "d"},
     {"a>c", "a>d", "c>b", "d>b", "b>a"},
     {2, 1, 1, 1},
     "states(4)\n"
     "dependent(2)\n"
     "independent(2)\n"
     "allocate computation vector of size 0.03 KB\n"
     "release vector of  size 0.03 KB\n"
     "number of sets: 3 avarages size: 0.666667\n"
     "number of remaining sets: 2\n"
     "inSet(1)\n"
     "inSet(1)\n"
     "remaning: 2 done: 2\n"
     "parition size 2\n"
     "states(2)\n"
     "dependent(1)\n"
     "independent(1)\n"
     "allocate computation vector of size 0.03 KB\n"
     "release vector of  size 0.03 KB\n"
     "number of sets: 1 avarages size: 2\n"
     "number of remaining sets: 1\n"
     "inSet(2)\n"
     "remaning: 0 done: 4\n"
     "skipping last set of 0\n"
     "Time for creating state partitions TIME\n",
     {{"c", "d"}, {"a b"}, {""}}},
    // Four seeds; b2 is shared by the seeds c4 and c3 only and joins their
    // merged set, b1 likewise with c2 and c1; a, reached from all four,
    // waits for the second phase.
    {"mergeJoinsTwoSeeds",
     {"a", "b1", "b2", "c1", "c2", "c3", "c4"},
     {"a>c1", "a>c2", "a>c3", "a>c4", "c1>b1", "c2>b1", "c3>b2", "c4>b2", "b1>a", "b2>a"},
     {2, 1, 2, 1},
     "states(7)\n"
     "dependent(3)\n"
     "independent(4)\n"
     "allocate computation vector of size 0.05 KB\n"
     "release vector of  size 0.05 KB\n"
     "number of sets: 5 avarages size: 0.8\n"
     "number of remaining sets: 2\n"
     "inSet(3)\n"
     "inSet(3)\n"
     "remaning: 1 done: 6\n"
     "parition size 2\n"
     "states(1)\n"
     "dependent(0)\n"
     "independent(1)\n"
     "allocate computation vector of size 0.05 KB\n"
     "release vector of  size 0.05 KB\n"
     "number of sets: 1 avarages size: 1\n"
     "number of remaining sets: 1\n"
     "inSet(1)\n"
     "remaning: 0 done: 7\n"
     "skipping last set of 0\n"
     "Time for creating state partitions TIME\n",
     {{"b1 c1 c2", "b2 c3 c4"}, {"a"}, {""}}},
    // The bound (2) exceeds the one state left: the loop stops, and a
    // gets a phase of its own.
    {"boundStopsEarly",
     starPlaces(6),
     starMoves(6),
     {2, 1, 1, 1},
     "states(7)\n"
     "dependent(1)\n"
     "independent(6)\n"
     "allocate computation vector of size 0.05 KB\n"
     "release vector of  size 0.05 KB\n"
     "number of sets: 3 avarages size: 2\n"
     "number of remaining sets: 2\n"
     "inSet(3)\n"
     "inSet(3)\n"
     "remaning: 1 done: 6\n"
     "parition size 2\n"
     "skipping last set of 1\n"
     "Time for creating state partitions TIME\n",
     {{"c1 c2 c3", "c4 c5 c6"}, {"a"}}},
    // Twelve seeds of one state and a bound of 0: the loop stops because
    // twelve states are done and one is left. The empty thirteenth set
    // merges with the first one (c12) and takes it to the end.
    {"doneRatioStopsEarly",
     starPlaces(12),
     starMoves(12),
     {2, 6, 1, 1},
     "states(13)\n"
     "dependent(1)\n"
     "independent(12)\n"
     "allocate computation vector of size 0.10 KB\n"
     "release vector of  size 0.10 KB\n"
     "number of sets: 13 avarages size: 0.923077\n"
     "number of remaining sets: 12\n"
     "inSet(1)\ninSet(1)\ninSet(1)\ninSet(1)\ninSet(1)\ninSet(1)\n"
     "inSet(1)\ninSet(1)\ninSet(1)\ninSet(1)\ninSet(1)\ninSet(1)\n"
     "remaning: 1 done: 12\n"
     "parition size 12\n"
     "skipping last set of 1\n"
     "Time for creating state partitions TIME\n",
     {{"c11", "c10", "c9", "c8", "c7", "c6", "c5", "c4", "c3", "c2", "c1", "c12"}, {"a"}}},
};

void PrintTo(const PartitionCase& c, std::ostream* os) { *os << c.name; }

class PartitionCases : public ::testing::TestWithParam<PartitionCase> {
 protected:
  // The copy count is process-wide.
  void TearDown() override { kelvor::sidd::ExtractionMULTI::getInstance().copyCount = 1; }
  void SetUp() override {
    const PartitionCase& c = GetParam();
    kit = std::make_unique<ChainKit>(machine(c.places, c.moves));
    kit->options.taskThreadRatio.setValue(c.settings.ratio);
    kit->options.mergeFactor.setValue(c.settings.merge);
    testing::internal::CaptureStdout();
    chain = kit->chain();
    testing::internal::GetCapturedStdout();
    kelvor::sidd::ExtractionMULTI::getInstance().copyCount = c.settings.copies;
    reachable = kit->qualitative();
  }

  Partition partition(std::string* output = nullptr) {
    testing::internal::CaptureStdout();
    Partition p = DistributionPolicyStates::makeDistribution(*chain, chain->getStochasticTransitions(),
                                                             GetParam().settings.threads);
    const std::string text = testing::internal::GetCapturedStdout();
    if (output != nullptr) *output = std::regex_replace(text, std::regex(R"(\d+m[ \d]\d\.\d{3}sec)"), "TIME");
    return p;
  }

  bool holds(const SubCTMCDescription& block, const Marking& m) const {
    return vesk::idd::intsec(block.states, kit->dd({m})).getRoot() != Idd::EMPTY;
  }
  std::string name(const Marking& m) const {
    for (size_t i = 0; i < m.size(); ++i)
      if (m[i] == 1) return GetParam().places[i];
    return "?";
  }

  std::unique_ptr<ChainKit> kit;
  std::unique_ptr<kelvor::ctmc::FiniteCTMCModel> chain;
  States reachable;
};

TEST_P(PartitionCases, PrintsEveryStepAndCutsTheExpectedPhases) {
  std::string output;
  const Partition p = partition(&output);
  EXPECT_EQ(output, GetParam().output);
  Phases got;
  for (const auto& phase : p) {
    got.emplace_back();
    for (const SubCTMCDescription& block : phase) {
      std::vector<std::string> names;
      for (const Marking& m : reachable)
        if (holds(block, m)) names.push_back(name(m));
      std::sort(names.begin(), names.end());
      std::string joined;
      for (const std::string& n : names) joined += (joined.empty() ? "" : " ") + n;
      got.back().push_back(joined);
      EXPECT_EQ(block.excludedStates.getRoot(), chain->absorbingStates.getRoot());
      EXPECT_EQ(
          std::vector<uint32_t>(block.transitions.begin(), block.transitions.end()),
          std::vector<uint32_t>(chain->getStochasticTransitions().begin(), chain->getStochasticTransitions().end()));
    }
  }
  EXPECT_EQ(got, GetParam().phases);
}

// What makes the phases safe for in-place sweeps, checked on the markings:
// every reachable state is in exactly one block of one phase (so the
// blocks of a phase are disjoint and no row is taken twice), and no state
// of a block has a successor of higher index in another block of its phase.
TEST_P(PartitionCases, PhasesCoverOnceAndBlocksOfAPhaseDoNotReachEachOther) {
  const Partition p = partition();
  std::map<Marking, std::pair<size_t, size_t>> where;
  for (size_t f = 0; f < p.size(); ++f)
    for (size_t b = 0; b < p[f].size(); ++b)
      for (const Marking& m : reachable) {
        if (!holds(p[f][b], m)) continue;
        EXPECT_TRUE(where.emplace(m, std::make_pair(f, b)).second) << name(m) << " twice";
      }
  EXPECT_EQ(where.size(), reachable.size());
  for (const auto& [m, at] : where) {
    for (const auto* t : kit->trans()) {
      if (!kit->enabled(t, m)) continue;
      const Marking next = kit->fire(t, m);
      if (!(next > m)) continue;  // the index order is the marking's lexicographic order
      const auto& to = where.at(next);
      EXPECT_FALSE(to.first == at.first && to.second != at.second) << name(m) << " -> " << name(next);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PartitionCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With one thread and one copy the whole chain is one block, made without
// a word.
TEST(DistributionPolicyStates, OneThreadAndOneCopyGiveOneSilentBlock) {
  ChainKit kit(machine({"a", "b", "c", "d"}, {"a>c", "a>d", "c>b", "d>b", "b>a"}));
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  const Partition p = DistributionPolicyStates::makeDistribution(*chain, chain->getStochasticTransitions(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(p[0].size(), 1u);
  EXPECT_EQ(p[0][0].states.getRoot(), chain->getReachableStates().getRoot());
  EXPECT_EQ(p[0][0].excludedStates.getRoot(), chain->absorbingStates.getRoot());
  EXPECT_EQ(p[0][0].transitions.size(), chain->getStochasticTransitions().size());
}

// One step appends to the caller's blocks, returns the shared states and
// only ever raises the bound (to merge x average, here 1 x 2).
TEST(DistributionPolicyStates, OneStepAppendsItsBlocksAndOnlyRaisesTheBound) {
  ChainKit kit(machine(starPlaces(6), starMoves(6)));
  kit.options.taskThreadRatio.setValue(1);
  kit.options.mergeFactor.setValue(1);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  const Marking top = kit.initial();
  for (unsigned before : {0u, 1u, 5u}) {
    SCOPED_TRACE(before);
    std::vector<SubCTMCDescription> blocks(1);
    vesk::aux::LongInt bound(before);
    const Idd left = DistributionPolicyStates::makeDistributition2(*chain, chain->getReachableStates(),
                                                                   chain->getStochasticTransitions(), blocks, bound, 2);
    EXPECT_EQ(left.getRoot(), kit.dd({top}).getRoot());
    EXPECT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].states.getRoot(), Idd::EMPTY);
    EXPECT_EQ(bound, vesk::aux::LongInt(std::max(before, 2u)));
  }
  testing::internal::GetCapturedStdout();
}

// The chunk divides by ratio x threads x merge: values that make it 0 are
// refused before anything is printed.
TEST(DistributionPolicyStates, RefusesAZeroDivisor) {
  struct Bad {
    int ratio, merge;
    uint32_t threads;
    const char* message;
  };
  const Bad bad[] = {
      {0, 2, 2, "task-thread-ratio must be at least 1"},
      {4, -1, 2, "merge-factor must be at least 1"},
      {4, 2, 0, "the product of task-thread-ratio, threads (0) and merge-factor is 0 in 32 bits"},
      {65536, 32768, 2, "the product of task-thread-ratio, threads (2) and merge-factor is 0 in 32 bits"},
  };
  ChainKit kit(machine({"a", "b", "c"}, {"a>c", "c>b", "b>a"}));
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  testing::internal::GetCapturedStdout();
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.message);
    kit.options.taskThreadRatio.setValue(b.ratio);
    kit.options.mergeFactor.setValue(b.merge);
    std::vector<SubCTMCDescription> blocks;
    vesk::aux::LongInt bound;
    testing::internal::CaptureStdout();
    try {
      DistributionPolicyStates::makeDistributition2(*chain, chain->getReachableStates(),
                                                    chain->getStochasticTransitions(), blocks, bound, b.threads);
      ADD_FAILURE() << "no exception";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), b.message);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(blocks.empty());
  }
}

}  // namespace
