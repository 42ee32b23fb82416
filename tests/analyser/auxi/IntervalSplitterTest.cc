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
      {"x", "can not convert to integer: x"},
      {"2.5", "can not convert to integer: 2.5"},
      {"2:y", "can not convert to double: y"},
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

}  // namespace
