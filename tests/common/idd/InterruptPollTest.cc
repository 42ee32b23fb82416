#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "IddTestSupport.h"
#include "common/exc/Interrupt.h"
#include "common/idd/Diff.h"
#include "common/idd/FireAL.h"
#include "common/idd/FireUnioAL.h"
#include "common/idd/Neg.h"
#include "common/idd/StateNr.h"

namespace {

using kelvor::test::buildSet;
using kelvor::test::Explicit;
using kelvor::test::Marking;
using vesk::idd::ActionList;
using vesk::idd::ALEl;
using vesk::idd::Idd;

constexpr uint32_t kVars = 12;

class IddInterrupt : public testing::Test {
 protected:
  void SetUp() override { Idd::init(&dict_, kelvor::test::smallPreset(100000)); }
  void TearDown() override {
    PROG_WAS_INTERRUPTED = false;
    Idd::done();
  }
  vesk::dd::BasicDictionary dict_{kVars};
};

Explicit randomSet(std::mt19937& rng, size_t n) {
  std::uniform_int_distribution<uint32_t> value(0, 3);
  Explicit e;
  while (e.size() < n) {
    Marking m(kVars);
    for (uint32_t& x : m) x = value(rng);
    e.insert(m);
  }
  return e;
}

// Nodes that hold children: after a collection, those that handles reach.
uint32_t nodesInUse() {
  uint32_t n = 0;
  for (uint32_t i = 2; i < Idd::getNodesNr(); ++i) n += Idd::getNode(i).children.empty() ? 0 : 1;
  return n;
}

// A collection, which reports on the standard output.
void collect() {
  testing::internal::CaptureStdout();
  Idd::gc();
  testing::internal::GetCapturedStdout();
}

// One operation on large diagrams runs through many thousand steps of its
// recursion: it must stop on the flag, and leave the package as it was: the
// same operation then gives the canonical node of the right set, and a
// collection leaves no node or handle of the stopped run behind.
TEST_F(IddInterrupt, LongOperationsStopOnTheFlag) {
  std::mt19937 rng(7);
  const Explicit a = randomSet(rng, 1200);
  const Explicit b = randomSet(rng, 1200);
  const Idd ia = buildSet(a);
  const Idd ib = buildSet(b);
  // Shifts the last variable up by one while it is below 3.
  ActionList al(1);
  al[0].var = kVars - 1;
  al[0].hi = 3;
  al[0].type = ALEl::SHIFT;
  al[0].shift = 1;

  Explicit unio = a, intsec, diff, fired;
  unio.insert(b.begin(), b.end());
  for (const Marking& m : a) {
    (b.count(m) ? intsec : diff).insert(m);
    if (m.back() < 3) {
      Marking n = m;
      ++n.back();
      fired.insert(n);
    }
  }
  Explicit fireUnio = fired;
  fireUnio.insert(b.begin(), b.end());
  struct Case {
    const char* what;
    std::function<Idd()> run;
    const Explicit* expected;  // none for the complement, checked by its laws
  };
  const Case cases[] = {
      {"union", [&] { return vesk::idd::unio(ia, ib); }, &unio},
      {"intersection", [&] { return vesk::idd::intsec(ia, ib); }, &intsec},
      {"difference", [&] { return vesk::idd::diff(ia, ib); }, &diff},
      {"complement", [&] { return vesk::idd::neg(ia); }, nullptr},
      {"firing", [&] { return vesk::idd::fireAL(ia, &al); }, &fired},
      {"firing with union", [&] { return vesk::idd::fireUnioAL(ia, ib, &al); }, &fireUnio},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    collect();
    const uint32_t handles = Idd::getExtRefsSize();
    const uint32_t inUse = nodesInUse();
    PROG_WAS_INTERRUPTED = true;
    EXPECT_THROW(c.run(), vesk::exc::InterruptExc);
    PROG_WAS_INTERRUPTED = false;
    collect();
    EXPECT_EQ(Idd::getExtRefsSize(), handles);
    EXPECT_EQ(nodesInUse(), inUse);
    const Idd r = c.run();
    if (c.expected != nullptr) {
      EXPECT_TRUE(vesk::idd::equal(r, buildSet(*c.expected)));
      EXPECT_EQ(vesk::idd::getStateNr(r).toString(false), std::to_string(c.expected->size()));
    } else {
      EXPECT_TRUE(vesk::idd::empty(vesk::idd::intsec(r, ia)));
      EXPECT_TRUE(vesk::idd::equal(vesk::idd::unio(r, ia), Idd(Idd::ALL)));
    }
  }
}

// The driver counts the last set of a stopped search after Ctrl-C, and the
// flag stays up: counting and operations too short to reach a poll answer.
TEST_F(IddInterrupt, ShortOperationsAnswerAfterTheFlag) {
  std::mt19937 rng(8);
  const Explicit a = randomSet(rng, 1200);
  const Idd ia = buildSet(a);
  const Explicit one = randomSet(rng, 1);
  PROG_WAS_INTERRUPTED = true;
  EXPECT_EQ(vesk::idd::getStateNr(ia).toString(false), "1200");
  const Idd u = vesk::idd::unio(ia, kelvor::test::singleMarking(*one.begin()));
  EXPECT_EQ(vesk::idd::getStateNr(u).toString(false), a.count(*one.begin()) ? "1200" : "1201");
  // Many unions of two markings each: together far more calls than the
  // poll interval.
  const std::vector<Marking> ms(a.begin(), a.end());
  for (size_t i = 1; i < ms.size(); ++i) {
    const Idd pair = vesk::idd::unio(kelvor::test::singleMarking(ms[i - 1]), kelvor::test::singleMarking(ms[i]));
    ASSERT_EQ(vesk::idd::getStateNr(pair).toString(false), "2") << i;
  }
}

}  // namespace
