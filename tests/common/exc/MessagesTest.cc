/*
 * Checks the printf-style reporting functions and the levelled log stream by the exact bytes they
 * write. ERROR ends the process, so its tests run in a child process that EXPECT_EXIT watches,
 * while the other output is captured in place.
 */
#include <gtest/gtest.h>

#include <thread>

#include "common/exc/LogIt.h"
#include "common/exc/Messages.h"

namespace {

TEST(Messages, ErrorWritesWithoutLineEndAndExitsOne) {
  // The anchors make the pattern cover the whole error output, so an added line end would fail the
  // test.
  EXPECT_EXIT(ERROR("fatal %d", 7), ::testing::ExitedWithCode(1), "^fatal 7$");
  EXPECT_EXIT(ERROR("%s", ""), ::testing::ExitedWithCode(1), "^$");
}

TEST(Messages, ErrorFromAWorkerThreadEndsTheProcess) {
  EXPECT_EXIT(
      {
        std::thread worker([] { ERROR("worker failed\n"); });
        worker.join();
      },
      ::testing::ExitedWithCode(1), "worker failed");
}

TEST(Messages, WarningToErrorStreamMessageToStandardOutput) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  WARNING("w%d|", 1);
  MESSAGE("m%s|", "2");
  std::fflush(stdout);
  std::fflush(stderr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "m2|");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "w1|");
}

TEST(LogIt, HeaderIndentsByLevel) {
  struct Case {
    vesk::aux::loglevel_e level;
    bool header;
    std::string text;
  };
  // Without the header the level number, the indentation and the line end are all left out, not
  // just the number.
  for (const auto& c : std::vector<Case>{{vesk::aux::logDEBUG1, true, "4 :    abc\n"},
                                         {vesk::aux::logDEBUG, true, "3 : abc\n"},
                                         {vesk::aux::logDEBUG2, true, "5 :        abc\n"},
                                         {vesk::aux::logDEBUG1, false, "abc"}}) {
    testing::internal::CaptureStderr();
    { vesk::aux::logIt(c.level, c.header) << "abc"; }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text);
  }
  EXPECT_EQ(vesk::aux::loglevel(), 0);
}

}  // namespace
