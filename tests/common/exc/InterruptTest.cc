/*
 * Tests the time limit and the interruption flag through the poll that turns them into exceptions.
 * The limit tests replace the clock by a counter that moves only when a test advances it, so hours
 * pass at once; setTimeout has to come before the advance it is to measure. The last test sends
 * the process a real SIGINT instead.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "common/exc/Interrupt.h"
#include "common/exc/MonotonicClock.h"

namespace {

int64_t fakeNow;
int64_t fakeClock() { return fakeNow; }

void advance(std::chrono::nanoseconds d) { fakeNow += d.count(); }

class Limit : public ::testing::Test {
 protected:
  void SetUp() override {
    fakeNow = 3600000000000;
    vesk::exc::setClockSource(fakeClock);
  }
  void TearDown() override { vesk::exc::setClockSource(nullptr); }
};

TEST_F(Limit, ExpiresOnceOneMoreWholeSecondHasPassed) {
  setTimeout(2);
  // Elapsed time counts in whole seconds and must exceed the limit: with a limit of 2, 2900 ms and
  // 2999 ms both count as 2 and pass, while 3000 ms counts as 3 and expires.
  advance(std::chrono::milliseconds(2900));
  EXPECT_FALSE(timeout());
  EXPECT_NO_THROW(VESK_POLL_INTERRUPT());
  advance(std::chrono::milliseconds(99));
  EXPECT_FALSE(timeout());
  advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(timeout());
  try {
    VESK_POLL_INTERRUPT();
    FAIL() << "no timeout raised";
  } catch (const vesk::exc::TimeoutExc& e) {
    EXPECT_EQ(e.getMsg(), "after 2 sec");
    EXPECT_STREQ(e.file(), "InterruptTest.cc");
  }
}

TEST_F(Limit, NoLimitNeverRaisesAlthoughTimeoutTurnsTrue) {
  setTimeout(0);
  advance(std::chrono::hours(100));
  // A limit of 0 means no limit only to the poll; timeout() on its own still reports true.
  EXPECT_TRUE(timeout());
  EXPECT_NO_THROW(VESK_POLL_INTERRUPT());
}

TEST_F(Limit, SetTimeoutRestartsTheClock) {
  setTimeout(1);
  advance(std::chrono::seconds(5));
  EXPECT_TRUE(timeout());
  setTimeout(1);
  EXPECT_FALSE(timeout());
}

TEST_F(Limit, InterruptionIsReportedBeforeTheLimit) {
  setTimeout(1);
  advance(std::chrono::seconds(10));
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(VESK_POLL_INTERRUPT(), vesk::exc::InterruptExc);
}

TEST(CtrlC, SignalPrintsAndEveryLaterPollInEveryThreadRaises) {
  registerCtrlCHandler();
  EXPECT_NO_THROW(VESK_POLL_INTERRUPT());
  testing::internal::CaptureStderr();
  std::raise(SIGINT);
  // raise() returns after the handler has run. The second signal shows that the handler stays
  // installed, since the default action would end the process.
  std::raise(SIGINT);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\n\nAborting computation (this can take some time)\n\n"
            "\n\nAborting computation (this can take some time)\n\n");
  // Polling twice shows that raising the exception does not clear the flag.
  for (int round = 0; round < 2; ++round) {
    try {
      VESK_POLL_INTERRUPT();
      FAIL() << "no interruption raised";
    } catch (const vesk::exc::InterruptExc& e) {
      EXPECT_EQ(e.getMsg(), "caught CTRL-C");
    }
  }
  bool workerSaw = false;
  std::thread worker([&] {
    try {
      VESK_POLL_INTERRUPT();
    } catch (const vesk::exc::InterruptExc&) {
      // Caught inside the thread, because an exception leaving a thread function terminates the
      // process. The join makes the later read of workerSaw well ordered.
      workerSaw = true;
    }
  });
  worker.join();
  EXPECT_TRUE(workerSaw);
}

}  // namespace
