#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "ZbddTestSupport.h"
#include "common/exc/Interrupt.h"
#include "common/zbdd/Fire.h"
#include "common/zbdd/Queries.h"

namespace {

using kelvor::test::Markings;
using kelvor::test::markingsOf;
using kelvor::test::setOf;
using vesk::zbdd::ActionList;
using vesk::zbdd::ALEl;
using vesk::zbdd::Zbdd;

class ZbddInterrupt : public testing::Test {
 protected:
  void SetUp() override { Zbdd::init(&dict_, kelvor::test::smallZbddPreset()); }
  void TearDown() override {
    PROG_WAS_INTERRUPTED = false;
    Zbdd::done();
  }
  static constexpr uint32_t kVars = 20;
  vesk::dd::BasicDictionary dict_{kVars};
};

Markings randomSet(std::mt19937& rng, uint32_t n) {
  Markings ms;
  std::uniform_int_distribution<uint32_t> pick(0, (1u << 20) - 1);
  while (ms.size() < n) ms.insert(pick(rng));
  return ms;
}

// A single operation on large diagrams runs through many thousand calls of
// its recursion: each must stop on the flag, and the package must give the
// right results once the flag is down again.
TEST_F(ZbddInterrupt, LongOperationsStopOnTheFlag) {
  std::mt19937 rng(11);
  const Markings a = randomSet(rng, 3000);
  const Markings b = randomSet(rng, 3000);
  const Zbdd za = setOf(a);
  const Zbdd zb = setOf(b);
  // Moves a token onto the last place where it is empty.
  ActionList al(1);
  al[0].var_ = kVars - 1;
  al[0].may0_ = true;
  al[0].type_ = ALEl::SET;
  al[0].set1_ = true;
  al[0].id_ = 0;

  Markings unio = a, intsec, diff, fired;
  unio.insert(b.begin(), b.end());
  for (uint32_t m : a) {
    if (b.count(m))
      intsec.insert(m);
    else
      diff.insert(m);
    if (((m >> (kVars - 1)) & 1u) == 0) fired.insert(m | 1u << (kVars - 1));
  }
  struct Case {
    const char* what;
    std::function<Zbdd()> run;
    const Markings& expected;
  };
  const Case cases[] = {
      {"union", [&] { return vesk::zbdd::unio(za, zb); }, unio},
      {"intersection", [&] { return vesk::zbdd::intsec(za, zb); }, intsec},
      {"difference", [&] { return vesk::zbdd::diff(za, zb); }, diff},
      {"firing", [&] { return vesk::zbdd::fireAL(za, &al); }, fired},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PROG_WAS_INTERRUPTED = true;
    EXPECT_THROW(c.run(), vesk::exc::InterruptExc);
    PROG_WAS_INTERRUPTED = false;
    EXPECT_EQ(markingsOf(c.run()), c.expected);
  }
}

// The driver counts the last set of a stopped search after Ctrl-C, and the
// flag stays up: counting and operations too short to reach a poll answer,
// however many operations ran before.
TEST_F(ZbddInterrupt, ShortOperationsAnswerAfterTheFlag) {
  std::mt19937 rng(12);
  const Markings a = randomSet(rng, 3000);
  const Zbdd za = setOf(a);
  PROG_WAS_INTERRUPTED = true;
  EXPECT_EQ(vesk::zbdd::getStateNr(za).toString(false), "3000");
  // Many unions of two markings each: together far more calls than the
  // poll interval.
  const Markings b = randomSet(rng, 2000);
  const std::vector<uint32_t> ms(b.begin(), b.end());
  for (size_t i = 1; i < ms.size(); ++i) {
    const Markings pair{ms[i - 1], ms[i]};
    ASSERT_EQ(markingsOf(vesk::zbdd::unio(setOf({ms[i - 1]}), setOf({ms[i]}))), pair) << i;
  }
}

}  // namespace
