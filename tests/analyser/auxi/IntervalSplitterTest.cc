#include "analyser/auxi/IntervalSplitter.h"

#include <gtest/gtest.h>

#include "common/auxi/PhysicalMemory.h"
#include "common/exc/Exc.h"

namespace {

using kelvor::aux::IntervalSplitter;
using Steps = std::vector<double>;

TEST(IntervalSplitter, SplitsByPattern) {
  struct Case {
    double T;
    std::string pattern;
    Steps steps;
  };
  const std::vector<Case> cases = {
      {10, "4", {2.5, 2.5, 2.5, 2.5}},
      {10, "2:4,3", {2, 2, 2, 2, 2}},
      {10, "2:4", {2, 2, 6}},           // the rest as one step
      {10, "5:20", {2, 2, 2, 2, 2}},    // a bound beyond T is cut to T
      {10, "5:20,3", {2, 2, 2, 2, 2}},  // ... and ends the pattern
      {10, "2:10,3", {5, 5}},           // items left at T are ignored
      {10, "", {10}},
      {10, ",,2:4,,", {2, 2, 6}},  // empty items vanish
      {10, "1::4", {4, 6}},        // so do empty parts
      {10, "0:4,2", {3, 3}},       // count 0 still moves to the bound
      {10, "0", {}},               // ... and with no bound to T
      {10, "2:4,0:6", {2, 2, 4}},
      {0, "2:4", {}},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    IntervalSplitter s(c.T, c.pattern);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "split the interval with pattern: " + c.pattern + "\n");
    EXPECT_EQ(s.getPoints(), c.steps) << c.pattern;
    EXPECT_EQ(Steps(s.begin(), s.end()), c.steps);
    EXPECT_EQ(s.size(), c.steps.size());
  }
}

TEST(IntervalSplitter, MalformedItemEndsTheRun) {
  // too many parts, no count, negative counts, bounds that do not advance
  for (const std::string pattern : {"1:2:3", ":", "2:4,::", "-1", "-2:4", "2:4,1:3", "2:4,1:4", "1:0", "1:nan"}) {
    EXPECT_EXIT(IntervalSplitter(10, pattern), ::testing::ExitedWithCode(1), "interval splitting not possible")
        << pattern;
  }
}

TEST(IntervalSplitter, NonNumbersRaise) {
  struct Case {
    std::string pattern;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"x", "can not convert to integer: --split-interval=x"},
      {"2.5", "can not convert to integer: --split-interval=2.5"},
      {"2:y", "can not convert to double: --split-interval=y"},
      // Counts beyond the int range are refused, never wrapped.
      {"4294967297", "can not convert to integer (out of range): --split-interval=4294967297"},
      {"-2147483649", "can not convert to integer (out of range): --split-interval=-2147483649"},
      {"3:1,2147483648:9", "can not convert to integer (out of range): --split-interval=2147483648"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    try {
      IntervalSplitter(10, c.pattern);
      ADD_FAILURE() << "no exception for " << c.pattern;
    } catch (const vesk::exc::Exc& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    testing::internal::GetCapturedStdout();
  }
}

// The steps of all items are counted before any is taken: the counts of
// the option alone can ask for more than the machine has.
TEST(IntervalSplitter, MoreStepsThanTheMachineHoldsAreRefusedByThePattern) {
  vesk::aux::setPhysicalMemory(8000);  // 1,000 steps of 8 bytes
  testing::internal::CaptureStdout();
  EXPECT_EQ(IntervalSplitter(10, "600:5,400").size(), 1000u);
  try {
    IntervalSplitter(10, "600:5,401");
    ADD_FAILURE() << "1,001 steps taken";
  } catch (const vesk::exc::NoFreeExc& e) {
    EXPECT_EQ(e.getMsg().find("the option split-interval=600:5,401 of 1001 steps needs "), 0u) << e.getMsg();
  }
  testing::internal::GetCapturedStdout();
  vesk::aux::setPhysicalMemory(0);
}

// What a caller keeps per step is checked with the steps, before any is
// taken; the stretches give the same steps without taking them.
TEST(IntervalSplitter, TheCallersCostPerStepIsCheckedFirst) {
  vesk::aux::setPhysicalMemory(8000);
  testing::internal::CaptureStdout();
  EXPECT_EQ(IntervalSplitter(10, "500", 8).size(), 500u);
  EXPECT_THROW(IntervalSplitter(10, "501", 8), vesk::exc::NoFreeExc);
  const IntervalSplitter built(10, "100");
  EXPECT_NO_THROW(built.checkStepCost(80));
  EXPECT_THROW(built.checkStepCost(81), vesk::exc::NoFreeExc);
  // A count no machine holds as a vector of steps.
  IntervalSplitter::Steps steps(IntervalSplitter::stretches(10, "2147483647:5,0:6,2"));
  EXPECT_EQ(steps.size(), 2147483649u);
  EXPECT_EQ(steps.next(), 5.0 / 2147483647);
  testing::internal::GetCapturedStdout();
  vesk::aux::setPhysicalMemory(0);
  for (const std::string pattern : {"4", "2:4,3", "2:4", "5:20,3", "", ",,2:4,,", "0:4,2", "0", "2:4,0:6"}) {
    testing::internal::CaptureStdout();
    const IntervalSplitter s(10, pattern);
    IntervalSplitter::Steps walked(IntervalSplitter::stretches(10, pattern));
    testing::internal::GetCapturedStdout();
    Steps widths;
    for (uint64_t i = 0; i < walked.size(); ++i) widths.push_back(walked.next());
    EXPECT_EQ(widths, s.getPoints()) << pattern;
  }
}

}  // namespace
