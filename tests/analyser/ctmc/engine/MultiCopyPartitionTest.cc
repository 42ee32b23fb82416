// The copy-slicing partitions of the multi-level analyses on the net kGspn,
// whose token names the state: tangible p0, p2, p3 and p4, vanishing p1.
// Its stochastic transitions are t0 = 0, t2 = 3, t3 = 4 and t4 = 5; the
// threshold 4 makes 0 and 3 ordinary and 4 and 5 reward transitions, which
// by default run over one copy less than the copy count.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/engine/MultiCopyPartition.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/exc/Exc.h"
#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"

using namespace kelvor::test;
using kelvor::ctmc::FiniteCTMCModel;
using kelvor::ctmc::Partition;
using kelvor::ctmc::SubCTMCDescription;
using kelvor::sidd::ExtractionMULTI;
using vesk::idd::Idd;
using vesk::ulist::UList;

namespace {

using Policy = std::function<Partition(FiniteCTMCModel&, const UList&, uint32_t)>;

template <class P>
Policy policy() {
  return [](FiniteCTMCModel& m, const UList& t, uint32_t n) { return P::makeDistribution(m, t, n); };
}

const Policy kSteps = policy<kelvor::ctmc::DistributionPolicyStepsLexicographic>();
const Policy kLinear = policy<kelvor::ctmc::DistributionPolicyStatesLinearExceedingRewardBound>();
const Policy kTransient = policy<kelvor::ctmc::DistributionPolicyStatesForMultiTransientAnalysis>();
const Policy kExceeding = policy<kelvor::ctmc::DistributionPolicyStatesForMultiTransientAnalysisExceedingRewardBound>();

const char* const kPlaces[] = {"p0", "p1", "p2", "p3", "p4"};

ExtractionMULTI& multi() { return ExtractionMULTI::getInstance(); }

class MultiCopyPartition : public ::testing::Test {
 protected:
  // The settings are process-wide.
  void SetUp() override {
    multi().reset();
    testing::internal::CaptureStdout();
    chain = kit.chain();
    testing::internal::GetCapturedStdout();
    multi().transitionThreshold = 4;
    multi().statesPerCopy = chain->getStateIndex().getStateNr();
  }
  void TearDown() override { multi().reset(); }

  Idd set(const std::vector<std::string>& places) const {
    States s;
    for (const std::string& p : places) s.insert(kit.at(p, 1, Marking(5, 0)));
    return kit.dd(s);
  }
  // The places of the reachable states in s, "+" when s holds more.
  std::string names(const Idd& s) const {
    std::string out;
    for (const char* p : kPlaces)
      if (!vesk::idd::empty(vesk::idd::intsec(s, set({p})))) out += (out.empty() ? "" : " ") + std::string(p);
    if (!vesk::idd::empty(vesk::idd::diff(s, chain->getReachableStates()))) out += " +";
    return "{" + out + "}";
  }
  // "{states} - {excluded}: " and every listed transition with its copy
  // range from the lists; "!" when the lists do not match the ranges.
  std::string describe(const SubCTMCDescription& b) const {
    std::string out = names(b.states) + " - " + names(b.excludedStates) + ":";
    std::vector<uint32_t> first(b.firstCopies.begin(), b.firstCopies.end());
    std::vector<uint32_t> end(b.endCopies.begin(), b.endCopies.end());
    std::map<uint32_t, SubCTMCDescription::Range> fromLists;
    size_t k = 0;
    for (uint32_t t : b.transitions) {
      out += " " + std::to_string(t);
      if (k < first.size() && k < end.size()) {
        out += "[" + std::to_string(first[k]) + "," + std::to_string(end[k]) + ")";
        fromLists[t] = {first[k], end[k]};
      }
      ++k;
    }
    if (fromLists != b.copyRanges || first.size() != end.size()) out += " !";
    return out;
  }

  // The one phase of the policy's partition, described; the output with
  // TIME for the timer.
  std::vector<std::string> run(const Policy& p, uint32_t n, std::string* output = nullptr) {
    testing::internal::CaptureStdout();
    const Partition partition = p(*chain, chain->getStochasticTransitions(), n);
    const std::string text = testing::internal::GetCapturedStdout();
    if (output != nullptr) *output = std::regex_replace(text, std::regex(R"(\d+m[ \d]\d\.\d{3}sec)"), "TIME");
    EXPECT_EQ(partition.size(), 1u);
    std::vector<std::string> out;
    for (const auto& phase : partition)
      for (const SubCTMCDescription& b : phase) out.push_back(describe(b));
    return out;
  }

  void settings(uint32_t copies, uint32_t level, const std::vector<std::string>& right,
                const std::vector<std::string>& left, const std::vector<std::string>& absorbing) {
    multi().copyCount = copies;
    multi().boundCopy = level;
    multi().untilRightStates = set(right);
    multi().untilLeftStates = set(left);
    chain->setAbsorbingStates(set(absorbing));
  }

  ChainKit kit{kGspn};
  std::unique_ptr<FiniteCTMCModel> chain;
};

const char* const kAll = "{p0 p1 p2 p3 p4}";

struct StepsCase {
  uint32_t copies;
  uint32_t threads;
  std::vector<std::string> blocks;  // the ranges of each block over all states
};

// Every block holds every state, with p4 absorbing. The last slice ends
// where the defaults end: at the copy count for 0 and 3, one less for 4
// and 5; a reward slice cut to nothing leaves the transition out, and a
// block left with no range is dropped.
TEST_F(MultiCopyPartition, StepsSliceTheCopiesUpToTheDefaults) {
  const StepsCase cases[] = {
      {10, 1, {": 0 3 4 5"}},
      {10, 3, {": 0[0,3) 3[0,3) 4[0,3) 5[0,3)", ": 0[3,6) 3[3,6) 4[3,6) 5[3,6)", ": 0[6,10) 3[6,10) 4[6,9) 5[6,9)"}},
      {10,
       4,
       {": 0[0,2) 3[0,2) 4[0,2) 5[0,2)", ": 0[2,4) 3[2,4) 4[2,4) 5[2,4)", ": 0[4,6) 3[4,6) 4[4,6) 5[4,6)",
        ": 0[6,10) 3[6,10) 4[6,9) 5[6,9)"}},
      {2, 2, {": 0[0,1) 3[0,1) 4[0,1) 5[0,1)", ": 0[1,2) 3[1,2)"}},
      // A step of 0: the empty slices go, the last one covers everything.
      {3, 5, {": 0[0,3) 3[0,3) 4[0,2) 5[0,2)"}},
      // One copy: the block of one thread.
      {1, 3, {": 0 3 4 5"}},
  };
  chain->setAbsorbingStates(set({"p4"}));
  for (const StepsCase& c : cases) {
    SCOPED_TRACE("copies " + std::to_string(c.copies) + " threads " + std::to_string(c.threads));
    multi().copyCount = c.copies;
    std::string output;
    std::vector<std::string> expected;
    for (const std::string& b : c.blocks) expected.push_back(std::string(kAll) + " - {p4}" + b);
    EXPECT_EQ(run(kSteps, c.threads, &output), expected);
    EXPECT_EQ(output, "\nCreating a simple lexicographic partition with size " + std::to_string(c.threads) +
                          "\n\n\nTime for creating state partitions TIME\n");
  }
}

// Whatever the thread count, every transition runs over each copy of its
// defaults exactly once (no ranges: the defaults themselves).
TEST_F(MultiCopyPartition, StepsCoverTheSameCopiesForEveryThreadCount) {
  testing::internal::CaptureStdout();
  for (uint32_t copies : {2u, 3u, 7u, 10u}) {
    multi().copyCount = copies;
    for (uint32_t n = 1; n <= 12; ++n) {
      SCOPED_TRACE("copies " + std::to_string(copies) + " threads " + std::to_string(n));
      const Partition p = kSteps(*chain, chain->getStochasticTransitions(), n);
      std::map<uint32_t, std::vector<int>> covered;
      for (const SubCTMCDescription& b : p.at(0)) {
        for (uint32_t t : b.transitions) {
          const uint32_t end = t >= 4 ? copies - 1 : copies;
          auto r = b.copyRanges.count(t) ? b.copyRanges.at(t) : SubCTMCDescription::Range(0, end);
          auto& c = covered[t];
          c.resize(copies + 1);
          for (uint32_t j = r.first; j < r.second; ++j) ++c.at(j);
        }
      }
      for (uint32_t t : {0u, 3u, 4u, 5u}) {
        std::vector<int> once(copies + 1, 0);
        for (uint32_t j = 0; j < (t >= 4 ? copies - 1 : copies); ++j) once[j] = 1;
        EXPECT_EQ(covered[t], once) << "transition " << t;
      }
    }
  }
  testing::internal::GetCapturedStdout();
}

// Backward products write a reward transition's entries one copy above
// where it fires. The blocks run at once, so each row copy must be written
// by one block alone: the block of its ordinary transitions also takes the
// reward transitions that fire into it, from copy 1 on.
TEST_F(MultiCopyPartition, BackwardStepsGiveEveryRowCopyToOneBlock) {
  testing::internal::CaptureStdout();
  for (uint32_t copies : {2u, 3u, 7u, 10u}) {
    multi().copyCount = copies;
    for (uint32_t n = 1; n <= 12; ++n) {
      SCOPED_TRACE("copies " + std::to_string(copies) + " threads " + std::to_string(n));
      const Partition p = kelvor::ctmc::DistributionPolicyStepsLexicographic::makeDistribution(
          *chain, chain->getStochasticTransitions(), n, true);
      // Per transition and row copy, the blocks writing it.
      std::map<uint32_t, std::vector<std::vector<size_t>>> writers;
      for (size_t k = 0; k < p.at(0).size(); ++k) {
        const SubCTMCDescription& b = p.at(0)[k];
        for (uint32_t t : b.transitions) {
          const bool reward = t >= 4;
          auto r =
              b.copyRanges.count(t) ? b.copyRanges.at(t) : SubCTMCDescription::Range(0, reward ? copies - 1 : copies);
          auto& w = writers[t];
          w.resize(copies);
          for (uint32_t j = r.first; j < r.second; ++j) w.at(reward ? j + 1 : j).push_back(k);
        }
      }
      for (uint32_t j = 0; j < copies; ++j) {
        ASSERT_EQ(writers[0][j].size(), 1u) << "row copy " << j;
        for (uint32_t t : {3u, 4u, 5u}) {
          const std::vector<size_t> want = (t >= 4 && j == 0) ? std::vector<size_t>{} : writers[0][j];
          EXPECT_EQ(writers[t][j], want) << "transition " << t << " row copy " << j;
        }
      }
    }
  }
  testing::internal::GetCapturedStdout();
}

// With one copy each multi-copy policy gives one block over the reachable
// states (the vanishing p1 too) without excluded states, even with
// absorbing states, and every transition over its defaults.
TEST_F(MultiCopyPartition, OneCopyGivesOneBlockOverTheReachableStates) {
  struct Case {
    const char* name;
    Policy policy;
    const char* output;
  };
  const Case cases[] = {
      {"linear", kLinear,
       "\nCreating a simple lexicographic partition for multi extraction and a linear equation solver2\n\n"
       "lsb: 2 s: 1\n"
       "\nTime for creating state partitions TIME\n"},
      {"transient", kTransient,
       "\nCreating a simple lexicographic partition for multi extraction 2\n\n"
       "lsb: 2 s: 1\n"
       "\nTime for creating state partitions TIME\n"},
      {"exceeding", kExceeding,
       "\nCreating a simple lexicographic partition exceeding reward bound2\n\n"
       "\nTime for creating state partitions TIME\n"},
  };
  settings(1, 2, {"p2", "p3"}, {"p0", "p1", "p2"}, {"p0", "p4"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output;
    EXPECT_EQ(run(c.policy, 2, &output), std::vector<std::string>{std::string(kAll) + " - {}: 0 3 4 5"});
    EXPECT_EQ(output, c.output);
  }
}

struct BlocksCase {
  const char* name;
  Policy policy;
  uint32_t copies;
  uint32_t level;  // the lower reward level
  uint32_t threads;
  std::vector<std::string> right;  // the first set of the settings, F
  std::vector<std::string> left;   // the second one, G
  std::vector<std::string> absorbing;
  std::vector<std::string> blocks;
  const char* output;  // TIME stands for the timer
};

// F = {p2 p3} and G = {p0 p1 p2} unless a case says otherwise. Every
// policy works on the tangible states {p0 p2 p3 p4}, so G minus F is {p0}
// (the vanishing p1 drops out), F minus G {p3}, both {p2}.
const BlocksCase kBlocks[] = {
    {"linear",
     kLinear,
     4,
     1,
     2,
     {"p2", "p3"},
     {"p0", "p1", "p2"},
     {"p0", "p2", "p4"},
     {"{p0} - {p0 p2 p4}: 0[0,4) 3[0,4) 4[0,3) 5[0,3)",  //
      "{p3} - {p0 p2 p4}: 4[0,3) 5[0,3)",                //
      "{p2} - {p0 p4}: 0[0,3) 3[0,3) 4[0,3) 5[0,3)"},
     "\nCreating a simple lexicographic partition for multi extraction and a linear equation solver2\n\n"
     "lsb: 1 s: 4\n"
     "\nTime for creating state partitions TIME\n"},
    // G minus F and F minus G are absorbing: the first block, with nothing
    // left, agrees with the second on 4 and 5 and joins it.
    {"linearMergesIntoTheLaterBlock",
     kLinear,
     4,
     1,
     2,
     {"p2", "p3"},
     {"p0", "p2"},
     {"p0", "p3"},
     {"{p3} - {p0 p3}: 0[0,4) 3[0,4) 4[0,3) 5[0,3)",  //
      "{p2} - {p0 p3}: 0[0,3) 3[0,3) 4[0,3) 5[0,3)"},
     "\nCreating a simple lexicographic partition for multi extraction and a linear equation solver2\n\n"
     "lsb: 1 s: 4\n"
     "\nTime for creating state partitions TIME\n"},
    // Copy slices of 5 / 2 up to copy 4, then slices of 3 / 2 up to the
    // level 3 for F minus G and for both.
    {"transient",
     kTransient,
     5,
     3,
     2,
     {"p2", "p3"},
     {"p0", "p1", "p2"},
     {"p0", "p2", "p4"},
     {"{p0} - {p0 p2 p4}: 0[0,2) 3[0,2) 4[0,2) 5[0,2)",  //
      "{p0} - {p0 p2 p4}: 0[2,4) 3[2,4) 4[2,4) 5[2,4)",  //
      "{p3} - {p0 p2 p4}: 4[0,1) 5[0,1)",                //
      "{p3} - {p0 p2 p4}: 4[1,3) 5[1,3)",                //
      "{p2} - {p0 p4}: 0[0,1) 3[0,1) 4[0,1) 5[0,1)",     //
      "{p2} - {p0 p4}: 0[1,3) 3[1,3) 4[1,3) 5[1,3)"},
     "\nCreating a simple lexicographic partition for multi extraction 2\n\n"
     "lsb: 3 s: 5\n"
     "\nTime for creating state partitions TIME\n"
     "\nTime for creating state partitions TIME\n"},
    // Level 0: nothing below it, so F gets no block.
    {"transientLevelZero",
     kTransient,
     3,
     0,
     2,
     {"p2", "p3"},
     {"p0", "p1", "p2"},
     {"p0", "p2", "p4"},
     {"{p0} - {p0 p2 p4}: 0[0,1) 3[0,1) 4[0,1) 5[0,1)",  //
      "{p0} - {p0 p2 p4}: 0[1,2) 3[1,2) 4[1,2) 5[1,2)"},
     "\nCreating a simple lexicographic partition for multi extraction 2\n\n"
     "lsb: 0 s: 3\n"
     "\nTime for creating state partitions TIME\n"
     "\nTime for creating state partitions TIME\n"},
    // The tangible states without G are excluded from the slices; the top
    // copy takes the ordinary transitions alone.
    {"exceeding",
     kExceeding,
     5,
     1,
     2,
     {"p2", "p3"},
     {"p0", "p1", "p2"},
     {"p0", "p2", "p4"},
     {"{p0 p2 p3 p4} - {p3 p4}: 0[0,2) 3[0,2) 4[0,2) 5[0,2)",  //
      "{p0 p2 p3 p4} - {p3 p4}: 0[2,4) 3[2,4) 4[2,4) 5[2,4)",  //
      "{p0 p2 p3 p4} - {p0 p2 p4}: 0[4,5) 3[4,5)"},
     "\nCreating a simple lexicographic partition exceeding reward bound2\n\n"
     "lsb: 1 s: 5\n"
     "\nTime for creating state partitions TIME\n"
     "\nTime for creating state partitions TIME\n"},
    // The fifth slice would start at the top copy and is left out.
    {"exceedingEmptyLastSlice",
     kExceeding,
     5,
     1,
     5,
     {"p2", "p3"},
     {"p0", "p1", "p2"},
     {"p0", "p2", "p4"},
     {"{p0 p2 p3 p4} - {p3 p4}: 0[0,1) 3[0,1) 4[0,1) 5[0,1)",  //
      "{p0 p2 p3 p4} - {p3 p4}: 0[1,2) 3[1,2) 4[1,2) 5[1,2)",  //
      "{p0 p2 p3 p4} - {p3 p4}: 0[2,3) 3[2,3) 4[2,3) 5[2,3)",  //
      "{p0 p2 p3 p4} - {p3 p4}: 0[3,4) 3[3,4) 4[3,4) 5[3,4)",  //
      "{p0 p2 p3 p4} - {p0 p2 p4}: 0[4,5) 3[4,5)"},
     "\nCreating a simple lexicographic partition exceeding reward bound5\n\n"
     "lsb: 1 s: 5\n"
     "\nTime for creating state partitions TIME\n"
     "\nTime for creating state partitions TIME\n"},
    // More threads than copies: a step of 0 leaves one slice.
    {"exceedingStepOfZero",
     kExceeding,
     3,
     1,
     5,
     {"p2", "p3"},
     {"p0", "p1", "p2"},
     {"p0", "p2", "p4"},
     {"{p0 p2 p3 p4} - {p3 p4}: 0[0,2) 3[0,2) 4[0,2) 5[0,2)",  //
      "{p0 p2 p3 p4} - {p0 p2 p4}: 0[2,3) 3[2,3)"},
     "\nCreating a simple lexicographic partition exceeding reward bound5\n\n"
     "lsb: 1 s: 3\n"
     "\nTime for creating state partitions TIME\n"
     "\nTime for creating state partitions TIME\n"},
};

TEST_F(MultiCopyPartition, BlocksAndRangesOfSeveralCopies) {
  for (const BlocksCase& c : kBlocks) {
    SCOPED_TRACE(c.name);
    settings(c.copies, c.level, c.right, c.left, c.absorbing);
    std::string output;
    EXPECT_EQ(run(c.policy, c.threads, &output), c.blocks);
    EXPECT_EQ(output, c.output);
  }
}

// A block joins the first later block with the same effective states whose
// shared ranges agree, which keeps its own states and gains the ranges;
// blocks that disagree or hold other states stay as they are.
TEST_F(MultiCopyPartition, MergeJoinsTheFirstAgreeingLaterBlock) {
  auto block = [&](const std::vector<std::string>& states, const std::vector<std::string>& excluded,
                   const std::map<uint32_t, SubCTMCDescription::Range>& ranges) {
    SubCTMCDescription b(set(states), set(excluded), UList());
    for (const auto& [t, r] : ranges) b.addTransition(t, r.first, r.second);
    return b;
  };
  std::vector<SubCTMCDescription> blocks{
      block({"p0", "p2"}, {"p2"}, {{0, {0, 2}}, {4, {0, 1}}}),  // {p0}
      block({"p0"}, {}, {{0, {0, 1}}}),                         // {p0}, disagrees on 0
      block({"p0", "p3"}, {"p0"}, {{0, {0, 2}}}),               // {p3}
      block({"p0", "p4"}, {"p4"}, {{0, {0, 2}}, {3, {1, 2}}}),  // {p0}, agrees
      block({"p0", "p1"}, {"p1"}, {{0, {0, 2}}, {3, {0, 1}}}),  // {p0}, agrees, but not with the one before
  };
  std::vector<std::string> got;
  for (const SubCTMCDescription& b : kelvor::ctmc::multi_copy_detail::mergeBlocks(blocks)) got.push_back(describe(b));
  EXPECT_EQ(got, (std::vector<std::string>{"{p0} - {}: 0[0,1)", "{p0 p3} - {p0}: 0[0,2)",
                                           "{p0 p4} - {p4}: 0[0,2) 3[1,2) 4[0,1)", "{p0 p1} - {p1}: 0[0,2) 3[0,1)"}));
}

// No thread, or a lower level above the top copy (reward transitions
// below it would lead out of the vector), is refused; the top copy itself
// is a valid level.
TEST_F(MultiCopyPartition, RefusesNoThreadAndALevelAboveTheTopCopy) {
  settings(4, 3, {"p2", "p3"}, {"p0", "p1", "p2"}, {});
  auto refusal = [&](const Policy& p, uint32_t n) {
    testing::internal::CaptureStdout();
    std::string message = "no exception";
    try {
      p(*chain, chain->getStochasticTransitions(), n);
    } catch (const vesk::exc::Exc& e) {
      message = e.getMsg();
    }
    const std::string output = testing::internal::GetCapturedStdout();
    return message + (output.find("lsb") == std::string::npos ? "" : " after lsb");
  };
  for (const Policy& p : {kSteps, kLinear, kTransient, kExceeding})
    EXPECT_EQ(refusal(p, 0), "a partition needs at least one thread");
  EXPECT_EQ(refusal(kTransient, 2), "no exception after lsb");
  multi().boundCopy = 4;
  EXPECT_EQ(refusal(kTransient, 2), "the lower reward level 4 lies above the top copy 3");
}

}  // namespace
