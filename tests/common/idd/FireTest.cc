/*
 * Checks firing of action lists on Idd state sets: plain firing, firing with a union, firing
 * limited to a set, and the fixpoint. Small cases are written as El rows, which makeAL turns into
 * an ActionList; image and fixpoint apply the same rows to explicit sets of markings and so serve
 * as an independent model. Results are compared by value and also by root, because equal sets must
 * end up as the same node. The Idd tables are global, so the fixture sets them up and takes them
 * down around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "IddTestSupport.h"
#include "common/exc/Interrupt.h"
#include "common/idd/FireAL.h"
#include "common/idd/FireFixpAL.h"
#include "common/idd/FireUnioAL.h"
#include "common/idd/StateNr.h"

namespace {

using kelvor::test::buildSet;
using kelvor::test::Explicit;
using kelvor::test::explicitOf;
using kelvor::test::listOf;
using kelvor::test::Marking;
using kelvor::test::valueSet;
using vesk::idd::ActionList;
using vesk::idd::ALEl;
using vesk::idd::Idd;

constexpr uint32_t kInf = ALEl::kInf;

// One list element in plain form. Firing is enabled for values in [lo, hi), where hi == kInf means
// no upper limit. The model reads shift only for SHIFT, and the half-open range [alo, ahi) only
// for ASSIGN; rows set the unused fields to 0.
struct El {
  uint32_t var;
  uint32_t lo;
  uint32_t hi;
  ALEl::Type type;
  int32_t shift;
  uint32_t alo;
  uint32_t ahi;
};

// The list keeps the order of els, and an empty els gives a list of size 0. The caller owns the
// result and must keep it alive during the firing call, which gets the raw pointer.
std::unique_ptr<ActionList> makeAL(const std::vector<El>& els) {
  auto al = std::make_unique<ActionList>(static_cast<uint32_t>(els.size()));
  for (uint32_t i = 0; i < els.size(); ++i) {
    ALEl& e = (*al)[i];
    e.var = els[i].var;
    e.lo = els[i].lo;
    e.hi = els[i].hi;
    e.type = els[i].type;
    e.shift = els[i].shift;
    e.alo = els[i].alo;
    e.ahi = els[i].ahi;
  }
  return al;
}

// The explicit image: every marking that firing yields from an enabling one.
Explicit image(const Explicit& s, const std::vector<El>& els) {
  Explicit out;
  for (const Marking& m : s) {
    bool enabled = true;
    // All elements are tested against the unchanged marking m before any effect is applied, so one
    // element's effect cannot enable or disable another.
    for (const El& e : els) enabled = enabled && m[e.var] >= e.lo && (e.hi == kInf || m[e.var] < e.hi);
    if (!enabled) continue;
    // next holds the successors built so far, and each element replaces it. An ASSIGN multiplies
    // their number by ahi - alo: [3, 5) turns one marking into two, with values 3 and 4.
    std::vector<Marking> next{m};
    for (const El& e : els) {
      std::vector<Marking> step;
      for (Marking n : next) {
        if (e.type == ALEl::ASSIGN) {
          for (uint32_t x = e.alo; x < e.ahi; ++x) {
            n[e.var] = x;
            step.push_back(n);
          }
        } else {
          // The sum is taken in 64 signed bits so that a negative shift works: 3 with shift -2
          // gives 1. The row's lo must be at least -shift, otherwise the cast back would wrap.
          n[e.var] = static_cast<uint32_t>(static_cast<int64_t>(n[e.var]) + (e.type == ALEl::SHIFT ? e.shift : 0));
          step.push_back(n);
        }
      }
      next.swap(step);
    }
    out.insert(next.begin(), next.end());
  }
  return out;
}

// Markings are only ever added, so an unchanged size means an unchanged set. It ends only if
// finitely many markings are reachable. From {0} with shift +1 on [0, 3) the size grows 1, 2, 3, 4
// and then stays at 4.
Explicit fixpoint(Explicit s, const std::vector<El>& els) {
  for (;;) {
    const size_t before = s.size();
    const Explicit img = image(s, els);
    s.insert(img.begin(), img.end());
    if (s.size() == before) return s;
  }
}

std::vector<uint32_t> valuesOf(const Idd& s) {
  std::vector<uint32_t> v;
  for (const Marking& m : explicitOf(s.getRoot(), 1, 40)) v.push_back(m[0]);
  return v;
}

class Fire : public ::testing::Test {
 protected:
  // The dictionary is created first because Idd::init takes a raw pointer to it, while dict_ keeps
  // the ownership.
  void init(uint32_t vars, uint32_t nodes = 20000) {
    dict_ = std::make_unique<vesk::dd::BasicDictionary>(vars);
    Idd::init(dict_.get(), kelvor::test::smallPreset(nodes));
  }
  // Runs after the test body's handles are gone and before dict_ is destroyed, so the dictionary
  // outlives the Idd tables.
  void TearDown() override { Idd::done(); }
  std::unique_ptr<vesk::dd::BasicDictionary> dict_;
};

TEST_F(Fire, EdgeCases) {
  init(1);
  enum Op { FIRE, UNIO, FIXP };
  struct Case {
    const char* what;
    std::vector<uint32_t> s;
    std::vector<El> al;
    Op op;
    std::vector<uint32_t> r;  // second operand of fireUnioAL
    std::vector<uint32_t> expected;
  };
  // Starting at 1 keeps the shift from going below zero: 0 is not enabled and has no successor.
  const El shiftDown{0, 1, kInf, ALEl::SHIFT, -1, 0, 0};
  const Case cases[] = {
      {"empty set", {}, {shiftDown}, FIRE, {}, {}},
      {"empty list", {0, 1, 2}, {}, FIRE, {}, {0, 1, 2}},
      {"shift -1 on [1, oo)", {0, 1, 2}, {shiftDown}, FIRE, {}, {0, 1}},
      {"shift +2 on [0, oo)", {0, 1, 2}, {{0, 0, kInf, ALEl::SHIFT, 2, 0, 0}}, FIRE, {}, {2, 3, 4}},
      {"shift +2 on [1, 2)", {0, 1, 2}, {{0, 1, 2, ALEl::SHIFT, 2, 0, 0}}, FIRE, {}, {3}},
      {"shift -2 on [2, 4)", {1, 2, 3, 5}, {{0, 2, 4, ALEl::SHIFT, -2, 0, 0}}, FIRE, {}, {0, 1}},
      {"nop on [1, 3)", {0, 1, 2, 5}, {{0, 1, 3, ALEl::NOP, 0, 0, 0}}, FIRE, {}, {1, 2}},
      {"assign [0, 1) on [2, 3)", {0, 1, 2}, {{0, 2, 3, ALEl::ASSIGN, 0, 0, 1}}, FIRE, {}, {0}},
      {"assign [3, 5) on [0, oo)", {0, 1, 2}, {{0, 0, kInf, ALEl::ASSIGN, 0, 3, 5}}, FIRE, {}, {3, 4}},
      {"enabled above every value", {0, 1, 2}, {{0, 5, kInf, ALEl::NOP, 0, 0, 0}}, FIRE, {}, {}},
      {"nothing enabled, union keeps R", {0, 1, 2}, {{0, 5, kInf, ALEl::NOP, 0, 0, 0}}, UNIO, {7, 9}, {7, 9}},
      {"union with R", {0, 1, 2}, {shiftDown}, UNIO, {1, 6}, {0, 1, 6}},
      {"union with an assigning list", {0, 1, 2}, {{0, 2, 3, ALEl::ASSIGN, 0, 4, 6}}, UNIO, {1}, {1, 4, 5}},
      {"union with the empty set", {0, 1, 2}, {{0, 0, kInf, ALEl::SHIFT, 2, 0, 0}}, UNIO, {}, {2, 3, 4}},
      {"fixpoint of shift +1 on [0, 3)", {0}, {{0, 0, 3, ALEl::SHIFT, 1, 0, 0}}, FIXP, {}, {0, 1, 2, 3}},
      {"fixpoint of shift -1", {4}, {shiftDown}, FIXP, {}, {0, 1, 2, 3, 4}},
      {"fixpoint of the empty set", {}, {shiftDown}, FIXP, {}, {}},
  };
  for (const Case& c : cases) {
    const Idd s = valueSet(c.s);
    const auto al = makeAL(c.al);
    Idd out;
    switch (c.op) {
      case FIRE: out = vesk::idd::fireAL(s, al.get()); break;
      case UNIO: out = vesk::idd::fireUnioAL(s, valueSet(c.r), al.get()); break;
      case FIXP: out = vesk::idd::fireFixpAL(s, al.get()); break;
    }
    EXPECT_EQ(valuesOf(out), c.expected) << c.what;
    // Checks the form as well as the values: the fired result must be the very node that building
    // the set directly gives.
    EXPECT_EQ(out.getRoot(), valueSet(c.expected).getRoot()) << c.what;
  }
  // The shifted node itself: bounds 2 and 5, children 0, 1, 0.
  const auto up = makeAL({{0, 0, kInf, ALEl::SHIFT, 2, 0, 0}});
  // {0, 1, 2} is the single interval [0, 3), which moves to [2, 5). Values below 2 therefore lead
  // to 0, values 2 to 4 lead to 1, and values from 5 on lead to 0.
  const Idd shifted = vesk::idd::fireAL(valueSet({0, 1, 2}), up.get());
  EXPECT_EQ(listOf(Idd::getNode(shifted.getRoot()).bounds), (std::vector<uint32_t>{2, 5}));
  EXPECT_EQ(listOf(Idd::getNode(shifted.getRoot()).children), (std::vector<uint32_t>{0, 1, 0}));
}

// A node of thousands of intervals fires as a narrow one does.
TEST_F(Fire, WideNodesFireWhole) {
  init(1, 200000);
  std::vector<uint32_t> even, odd, middle;
  // even runs from 0 to 4998 and odd from 1 to 4999, so no two values are adjacent and each one
  // needs its own interval.
  for (uint32_t x = 0; x < 5000; x += 2) {
    even.push_back(x);
    odd.push_back(x + 1);
    if (x >= 1000 && x < 4000) middle.push_back(x);
  }
  const Idd s = valueSet(even);
  const auto down = makeAL({{0, 1, kInf, ALEl::SHIFT, -1, 0, 0}});
  const auto up = makeAL({{0, 0, kInf, ALEl::SHIFT, 1, 0, 0}});
  const auto nop = makeAL({{0, 1000, 4000, ALEl::NOP, 0, 0, 0}});
  // 0 is not enabled.
  const std::vector<uint32_t> oddBelow(odd.begin(), odd.end() - 1);
  // The evens 2 to 4998 move down to 1 to 4997, so the last odd value, 4999, is left out of the
  // expected set.
  EXPECT_EQ(vesk::idd::fireAL(s, down.get()).getRoot(), valueSet(oddBelow).getRoot());
  EXPECT_EQ(vesk::idd::fireAL(s, up.get()).getRoot(), valueSet(odd).getRoot());
  EXPECT_EQ(vesk::idd::fireAL(s, nop.get()).getRoot(), valueSet(middle).getRoot());
  // The evens united with their successors fill [0, 5000) without gaps, so thousands of intervals
  // must merge into one.
  EXPECT_EQ(vesk::idd::fireUnioAL(s, s, up.get()).getRoot(), Idd(Idd::LESS, 0, 5000).getRoot());
}

TEST_F(Fire, UnboundedInputsThrow) {
  init(2);
  const auto al = makeAL({{1, 0, kInf, ALEl::SHIFT, 1, 0, 0}});
  // Variable 1 is left unconstrained.
  const Idd s(Idd::EQUAL, 0, 1);
  // Returns a fixed text when nothing is thrown, so a missing exception makes the searches below
  // fail.
  auto message = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const vesk::exc::Exc& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  EXPECT_NE(message([&] { vesk::idd::fireAL(s, al.get()); }).find("unbounded place met in fireAL\n"),
            std::string::npos);
  // With an empty second operand the expected text is the one of fireAL; the next check, with a
  // non-empty one, expects that of the union.
  EXPECT_NE(message([&] { vesk::idd::fireUnioAL(s, Idd(), al.get()); }).find("unbounded place met in fireAL\n"),
            std::string::npos);
  EXPECT_NE(message([&] { vesk::idd::fireUnioAL(s, s, al.get()); }).find("unbounded place met in fireUnio"),
            std::string::npos);
  EXPECT_NE(message([&] { vesk::idd::fireFixpAL(s, al.get()); }).find("unbounded place met in fireFixpAL: 1 \n"),
            std::string::npos);
  // The terminal 1 while elements remain.
  EXPECT_NE(message([&] {
              vesk::idd::fireUnioAL(Idd(Idd::ALL), Idd(), al.get());
            }).find("unbounded place met in fireUnioAL:1 root1:1 root2:0\n"),
            std::string::npos);
}

TEST_F(Fire, OnePassUnionRemembersItsResultAsSecondOperand) {
  init(1);
  const Idd s = valueSet({1, 2, 3});
  const Idd r = valueSet({0, 8});
  const auto al = makeAL({{0, 1, kInf, ALEl::SHIFT, -1, 0, 0}});
  const Idd u = vesk::idd::fireUnioAL(s, r, al.get());
  // The counters are copied before the second call. By now u is {0, 1, 2, 8}: the image {0, 1, 2}
  // joined with {0, 8}.
  const uint32_t hits = Idd::getFireOpCache()->hits;
  const uint32_t misses = Idd::getFireOpCache()->misses;
  // r united with the image is u; u united with the image again is u, found
  // at once.
  EXPECT_EQ(vesk::idd::fireUnioAL(s, u, al.get()).getRoot(), u.getRoot());
  // Exactly one more hit and no new miss shows that the lookup at the root answered, without
  // descending. This needs the first call to have stored its result under the operands s and u
  // too.
  EXPECT_EQ(Idd::getFireOpCache()->hits, hits + 1);
  EXPECT_EQ(Idd::getFireOpCache()->misses, misses);
}

TEST_F(Fire, FixpointPollsTheInterruptFlag) {
  init(1);
  const auto al = makeAL({{0, 0, 3, ALEl::SHIFT, 1, 0, 0}});
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(vesk::idd::fireFixpAL(valueSet({0}), al.get()), vesk::exc::InterruptExc);
  // The flag is global and must be cleared, or later fixpoints would be interrupted as well.
  // EXPECT_THROW does not leave the test on failure, so this line is still reached.
  PROG_WAS_INTERRUPTED = false;
}

// Random bounded sets over three variables and random lists of no-change,
// shift and assign elements, against the explicit image and fixpoint. The
// node table is small, so collections and retries happen on the way.
TEST_F(Fire, RandomisedAgainstExplicitFiring) {
  constexpr uint32_t kVars = 3;
  // The highest value is 5: sets start with values up to 3, an increasing shift adds at most 2,
  // and an assignment gives at most 4. In fixpoint rounds an increasing shift is enabled only
  // below 4, so 3 + 2 is again the limit.
  constexpr uint32_t kBox = 7;  // beyond every value a list can produce
  init(kVars, 3000);
  std::mt19937 rng(2024);
  auto pick = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
  auto randomSet = [&] {
    Explicit e;
    const uint32_t n = pick(0, 25);
    // Repeated markings collapse, so the set may hold fewer than n, and n == 0 gives the empty
    // set.
    for (uint32_t i = 0; i < n; ++i) e.insert({pick(0, 3), pick(0, 3), pick(0, 3)});
    return e;
  };
  // Positive shifts get a finite enabling interval when the fixpoint must be
  // finite.
  auto randomList = [&](bool finite) {
    std::vector<El> els;
    for (uint32_t v = 0; v < kVars; ++v) {
      // Leaves out about a third of the variables, so lists may be empty. Elements come in
      // ascending variable order, at most one per variable.
      if (pick(0, 2) == 0) continue;
      El e{v, pick(0, 2), 0, static_cast<ALEl::Type>(pick(0, 2)), 0, 0, 0};
      if (e.type == ALEl::SHIFT) {
        e.shift = static_cast<int32_t>(pick(1, 2)) * (pick(0, 1) == 0 ? -1 : 1);
        // Raises lo to at least -shift so that no enabled value falls below zero: shift -2 gets lo
        // 2 or 3.
        if (e.shift < 0) e.lo = pick(static_cast<uint32_t>(-e.shift), 3);
      }
      const bool infinite = pick(0, 2) == 0 && !(finite && e.type == ALEl::SHIFT && e.shift > 0);
      // lo is at most 3 here, so lo + 1 never exceeds 4 and the enabling interval is not empty.
      e.hi = infinite ? kInf : pick(e.lo + 1, 4);
      if (e.type == ALEl::ASSIGN) {
        e.alo = pick(0, 3);
        e.ahi = pick(e.alo + 1, 5);
      }
      els.push_back(e);
    }
    return els;
  };
  auto expectSet = [&](const Idd& d, const Explicit& want, const char* what, int round) {
    EXPECT_EQ(explicitOf(d.getRoot(), kVars, kBox), want) << what << " in round " << round;
    // The count is taken without the box, so it also catches states beyond kBox.
    EXPECT_EQ(vesk::idd::getStateNr(d).toString(false), std::to_string(want.size())) << what << " in round " << round;
  };
  uint32_t fruitful = 0;  // rounds whose image is not empty
  testing::internal::CaptureStdout();
  for (int round = 0; round < 300; ++round) {
    const Explicit es = randomSet();
    const Explicit er = randomSet();
    const Idd s = buildSet(es);
    const Idd r = buildSet(er);
    const bool finite = round % 2 == 0;
    const std::vector<El> els = randomList(finite);
    const auto al = makeAL(els);
    const Explicit img = image(es, els);
    fruitful += img.empty() ? 0 : 1;
    const Idd fired = vesk::idd::fireAL(s, al.get());
    expectSet(fired, img, "fireAL", round);
    Explicit ru = er;
    ru.insert(img.begin(), img.end());
    const Idd u = vesk::idd::fireUnioAL(s, r, al.get());
    expectSet(u, ru, "fireUnioAL", round);
    // Uniting in one pass must give the same node as firing first and uniting afterwards.
    EXPECT_EQ(u.getRoot(), vesk::idd::unio(r, fired).getRoot()) << round;
    EXPECT_EQ(vesk::idd::fireUnioAL(s, Idd(), al.get()).getRoot(), fired.getRoot()) << round;
    EXPECT_EQ(vesk::idd::fireStatesLim(s, r, al.get()).getRoot(), vesk::idd::intsec(fired, r).getRoot()) << round;
    if (finite) expectSet(vesk::idd::fireFixpAL(s, al.get()), fixpoint(es, els), "fireFixpAL", round);
    // Leaves the loop rather than the test, so the captured output is still released below.
    if (testing::Test::HasFailure()) break;
  }
  testing::internal::GetCapturedStdout();
  // These two guard the test itself: the table must really have been collected, and over 100 of
  // the 300 rounds must have had something to fire.
  EXPECT_GT(Idd::getGcNr(), 0u);
  EXPECT_GT(fruitful, 100u);
}

}  // namespace
