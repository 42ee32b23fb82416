// The check of every solver run on a clock that moves only when the test
// says so: the bound from the option, the progress line, the time report,
// and interruption before the run-time limit.
#include "analyser/ctmc/engine/TerminationCheck.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "analyser/ctmc/ExplicitChain.h"
#include "analyser/mult/SteadyStateDetection.h"
#include "common/exc/Interrupt.h"
#include "common/exc/MonotonicClock.h"

namespace {

using Check = kelvor::ctmc::TerminationCheck<kelvor::mult::NoSteadyStateDetection>;
using kelvor::test::fakeNow;

constexpr int64_t kSecond = 1'000'000'000;

struct TerminationCheckTest : ::testing::Test {
  kelvor::test::EngineOptions options;
  void SetUp() override {
    fakeNow() = 0;
    vesk::exc::setClockSource(&kelvor::test::fakeClock);
    PROG_WAS_INTERRUPTED = false;
    setTimeout(0);
  }
  void TearDown() override {
    PROG_WAS_INTERRUPTED = false;
    setTimeout(0);
    vesk::exc::setClockSource(nullptr);
  }
};

TEST_F(TerminationCheckTest, TheBoundComesFromTheOptionAsThirtyTwoBits) {
  struct Case {
    int option;
    uint64_t argument;
    uint64_t bound;
  };
  const Case cases[] = {
      {10000, 0, 10000}, {0, 0, 0}, {-1, 0, 4294967295u}, {-5, 0, 4294967291u}, {-1, 7, 7},
  };
  for (const Case& c : cases) {
    options.maxIterations.setValue(c.option);
    Check check(c.argument, true);
    EXPECT_EQ(check.bound, c.bound) << c.option << " " << c.argument;
    // Bound 0: no iteration at all.
    EXPECT_EQ(check.finished(), c.bound == 0);
  }
}

TEST_F(TerminationCheckTest, ProgressLineAndTimeReport) {
  testing::internal::CaptureStdout();
  {
    Check check(200, false);
    fakeNow() = 10 * kSecond;
    check.reset();  // the set-up is not iteration time
    check.iterations = 50;
    fakeNow() = 10 * kSecond + 75'400'000'000;
    std::ostringstream line;
    check.progress(line);
    EXPECT_EQ(line.str(), "\r\tProgress: 25% | Time :   passed 1min 15s  estimated 3min 46s ");
    EXPECT_DOUBLE_EQ(check.lastIterationTime, 75.4);
    EXPECT_DOUBLE_EQ(check.estimatedTime, 226.2);
    // At the bound nothing is left to estimate.
    check.iterations = 200;
    fakeNow() = 10 * kSecond + 80 * kSecond;
    std::ostringstream last;
    check.progress(last);
    EXPECT_EQ(last.str(), "\r\tProgress: 100% | Time :   passed 1min 20s  estimated 0s ");
    EXPECT_DOUBLE_EQ(check.lastIterationTime, 80 - 75.4);
    EXPECT_TRUE(check.finished());
    // An iteration whose line reads as the last one writes nothing: a solve
    // of 10,000 quick iterations leaves a line per percent and second.
    fakeNow() += 400'000'000;
    std::ostringstream same;
    check.progress(same);
    EXPECT_EQ(same.str(), "");
    EXPECT_NEAR(check.lastIterationTime, 0.4, 1e-12);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nEffective iteration time(secs): 80.4\n\nTime per iteration (secs): 0.402\n"
            "\nTotal iteration time(secs) : 90.4\n");
  // Quiet, or fewer than two iterations: no line, no report.
  testing::internal::CaptureStdout();
  {
    Check quiet(200, true);
    quiet.iterations = 50;
    std::ostringstream line;
    quiet.progress(line);
    EXPECT_EQ(line.str(), "");
    Check once(200, false);
    once.iterations = 1;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(TerminationCheckTest, CtrlCIsRaisedBeforeTheTimeLimit) {
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    fakeNow() = 0;
    setTimeout(2);
    Check check(100, quiet);
    fakeNow() = 2 * kSecond;  // two whole seconds: not more than the limit
    EXPECT_FALSE(check.finished());
    fakeNow() = 3 * kSecond;
    PROG_WAS_INTERRUPTED = true;
    try {
      (void)check.finished();
      ADD_FAILURE() << "no interrupt";
    } catch (const vesk::exc::InterruptExc& e) {
      EXPECT_STREQ(e.what(), "ctmc/solver:239: Interrupted: caught CTRL-C");
    }
    // The flag stays set: the next call raises again.
    EXPECT_THROW((void)check.finished(), vesk::exc::InterruptExc);
    PROG_WAS_INTERRUPTED = false;
    try {
      (void)check.finished();
      ADD_FAILURE() << "no timeout";
    } catch (const vesk::exc::TimeoutExc& e) {
      EXPECT_STREQ(e.what(), "ctmc/solver:239: Timeout: after 2 sec");
    }
    setTimeout(0);
    EXPECT_FALSE(check.finished());
  }
}

}  // namespace
