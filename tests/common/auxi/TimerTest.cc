#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/auxi/AutoTimer.h"
#include "common/auxi/ProgressTimer.h"
#include "common/auxi/Timer.h"
#include "common/exc/MonotonicClock.h"

namespace {

using vesk::aux::AutoTimer;
using vesk::aux::ProgressTimer;
using vesk::aux::Timer;

int64_t fakeNanos = 0;

class FakeClock : public ::testing::Test {
 protected:
  void SetUp() override {
    fakeNanos = 1000;  // an arbitrary epoch: only differences count
    vesk::exc::setClockSource([] { return fakeNanos; });
  }
  void TearDown() override { vesk::exc::setClockSource(nullptr); }
  static void advance(int64_t nanos) { fakeNanos += nanos; }
};

std::string timeText(int64_t nanos) {
  std::ostringstream os;
  vesk::aux::outputTime(os, nanos);
  return os.str();
}

TEST(TimeFormat, FieldsAreTruncatedAndPadded) {
  const struct {
    int64_t nanos;
    const char* text;
  } cases[] = {
      {0, "0m 0.000sec"},           {500000000, "0m 0.500sec"},
      {65042700000, "1m 5.042sec"}, {754300000000, "12m34.300sec"},
      {59999999999, "0m59.999sec"}, {60000000000, "1m 0.000sec"},
  };
  for (const auto& c : cases) EXPECT_EQ(timeText(c.nanos), c.text) << c.nanos;
}

TEST(TimeFormat, LeavesFillAtZero) {
  std::ostringstream os;
  vesk::aux::outputTime(os, 1);
  EXPECT_EQ(os.fill(), '0');
  os.width(4);
  os << 7;
  EXPECT_EQ(os.str(), "0m 0.000sec0007");
}

TEST_F(FakeClock, TimerMeasuresFromStartOrReset) {
  Timer t;
  advance(1500000000);
  EXPECT_DOUBLE_EQ(t.elapsedSeconds(), 1.5);
  std::ostringstream os;
  os << t;
  t.output(os);
  EXPECT_EQ(os.str(), "0m 1.500sec0m 1.500sec");
  t.reset();
  advance(250000000);
  EXPECT_DOUBLE_EQ(t.elapsedSeconds(), 0.25);
}

TEST(Timer, RealClockNeverGoesBack) {
  Timer t;
  const double first = t.elapsedSeconds();
  const double second = t.elapsedSeconds();
  EXPECT_GE(first, 0.0);
  EXPECT_GE(second, first);
}

TEST_F(FakeClock, AutoTimerWritesStartAtOnceAndTimeAtEnd) {
  std::ostringstream os;
  {
    AutoTimer timer(os, "begin\n", "\nTotal processing time: ", "\n\n");
    EXPECT_EQ(os.str(), "begin\n");
    advance(61002000000);
  }
  EXPECT_EQ(os.str(), "begin\n\nTotal processing time: 1m 1.002sec\n\n");
}

// The in-place line for one percent at the fake clock's current elapsed time.
std::string progressLine(uint64_t percent, const std::string& time) {
  return "\rprogress: " + std::to_string(percent) + "%, elapsed time: " + time;
}

TEST_F(FakeClock, ProgressPrintsEveryPercentOnceAndEndsTheLine) {
  std::ostringstream os;
  ProgressTimer p(os, 3);
  const std::string start = "\rprogress: 0%";
  EXPECT_EQ(os.str(), start);

  std::string expected = start;
  const int ranges[3][2] = {{0, 32}, {33, 65}, {66, 99}};
  for (int step = 0; step < 3; ++step) {
    advance(1000000000);
    ++p;
    const std::string time = timeText(int64_t(step + 1) * 1000000000);
    for (int pc = ranges[step][0]; pc <= ranges[step][1]; ++pc) expected += progressLine(pc, time);
    // No in-place 100% line: the last step reaches 100 only in the final form.
    if (step == 2) expected += "\rprogress: 100%, elapsed time: " + time + "\n";
    EXPECT_EQ(os.str(), expected) << "after step " << step + 1;
  }
}

// Splits the output into the printed percents, in order.
std::vector<std::string> percents(const std::string& out, size_t from) {
  std::vector<std::string> result;
  const std::string key = "\rprogress: ";
  for (size_t pos = out.find(key, from); pos != std::string::npos; pos = out.find(key, pos + 1)) {
    const size_t start = pos + key.size();
    result.push_back(out.substr(start, out.find('%', start) - start));
  }
  return result;
}

TEST_F(FakeClock, ProgressOverThousandStepsPrintsAtEveryTenth) {
  std::ostringstream os;
  ProgressTimer p(os, 1000);
  std::vector<size_t> printedAt;  // step numbers whose increment printed something
  for (int step = 1; step <= 1000; ++step) {
    const size_t before = os.str().size();
    ++p;
    if (os.str().size() != before) printedAt.push_back(step);
  }
  ASSERT_EQ(printedAt.size(), 101u);
  EXPECT_EQ(printedAt[0], 1u);
  for (size_t i = 1; i < printedAt.size(); ++i) EXPECT_EQ(printedAt[i], 10 * i) << i;

  const std::vector<std::string> seen = percents(os.str(), 0);
  // The opening 0%, then 0 to 100 in place; the final 100% reads as the
  // in-place one (the clock stood still), so only the line end follows.
  ASSERT_EQ(seen.size(), 102u);
  EXPECT_EQ(seen[0], "0");
  for (size_t i = 0; i <= 100; ++i) EXPECT_EQ(seen[i + 1], std::to_string(i));
  const std::string out = os.str();
  EXPECT_EQ(out.find('\n'), out.size() - 1);
  EXPECT_EQ(out.substr(out.size() - 5), "0sec\n");
  // A log of the display stays text.
  EXPECT_EQ(out.find('\0'), std::string::npos);
}

// The same text is not written twice in a row: a log gets each state of the
// display once, a terminal shows the same.
TEST(ProgressLine, WritesATextOnlyWhenItDiffersFromTheLastOne) {
  std::ostringstream os;
  vesk::aux::ProgressLine line;
  EXPECT_TRUE(line.show(os, "a 1"));
  EXPECT_FALSE(line.show(os, "a 1"));
  EXPECT_TRUE(line.show(os, "a 2"));
  line.finish(os, "a 2");
  EXPECT_EQ(os.str(), "\ra 1\ra 2\n");
  // After the line end, or once something else was written, the same text
  // is shown again.
  EXPECT_TRUE(line.show(os, "a 2"));
  line.forget();
  EXPECT_TRUE(line.show(os, "a 2"));
  line.finish(os, "a 3");
  EXPECT_EQ(os.str(), "\ra 1\ra 2\n\ra 2\ra 2\ra 3\n");
}

TEST_F(FakeClock, ProgressTotalZeroActsAsOne) {
  std::ostringstream zero, one;
  {
    ProgressTimer a(zero, 0);
    ProgressTimer b(one, 1);
    ++a;
    ++b;
  }
  EXPECT_EQ(zero.str(), one.str());
  EXPECT_NE(zero.str().find("\rprogress: 100%, elapsed time: 0m 0.000sec\n"), std::string::npos);
}

}  // namespace
