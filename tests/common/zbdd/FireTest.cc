/*
 * Checks the firing of action lists on sets of markings held as diagrams against a plain
 * computation on bit masks, where bit v stands for place v. A test describes a list as ElSpec
 * rows; listOf turns them into an ActionList for the package, and in the random test fireByHand
 * reads the same rows to get the expected successors. Other tests pin small cases by hand, down to
 * the node returned, and the messages for malformed lists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>

#include "ZbddTestSupport.h"
#include "common/zbdd/Fire.h"

namespace {

using kelvor::test::Markings;
using kelvor::test::markingsOf;
using kelvor::test::setOf;
using vesk::zbdd::ActionList;
using vesk::zbdd::ALEl;
using vesk::zbdd::Zbdd;

// One row per place, filled by position in the brace lists below, so the field order matters. may0
// and may1 tell which current values of var let the list fire; set0 and set1 tell which values
// firing may leave there.
struct ElSpec {
  uint32_t var;
  bool may0, may1;
  bool set;
  bool set0, set1;
};

// Copies the rows in the given order without sorting or checking, which lets IntegrityCheck build
// malformed lists.
std::unique_ptr<ActionList> listOf(const std::vector<ElSpec>& els) {
  auto al = std::make_unique<ActionList>(static_cast<uint32_t>(els.size()));
  for (uint32_t i = 0; i < els.size(); ++i) {
    ALEl& e = (*al)[i];
    e.var_ = els[i].var;
    e.may0_ = els[i].may0;
    e.may1_ = els[i].may1;
    e.type_ = els[i].set ? ALEl::SET : ALEl::NOP;
    e.set0_ = els[i].set0;
    e.set1_ = els[i].set1;
  }
  return al;
}

// Successors by the firing rule, marking by marking; `bounded` turns false
// when firing would mark a marked place.
Markings fireByHand(const Markings& s, const std::vector<ElSpec>& els, bool& bounded) {
  Markings out;
  bounded = true;
  for (uint32_t m : s) {
    bool enabled = true;
    for (const ElSpec& e : els) {
      const bool one = (m >> e.var) & 1u;
      enabled = enabled && (one ? e.may1 : e.may0);
    }
    if (!enabled) continue;
    // Starting from m itself, a list that only tests places gives the marking back. Each SET row
    // then maps a partial successor to one or two: 0b010 with set0 and set1 on var 1 becomes
    // {0b000, 0b010}.
    std::vector<uint32_t> succ = {m};
    for (const ElSpec& e : els) {
      if (!e.set) continue;
      const uint32_t bit = 1u << e.var;
      // Only a forced 1 on a marked place breaks the bound; with set0 also true the place may stay
      // marked. Disabled markings were skipped above and cannot clear the flag.
      if (e.set1 && !e.set0 && (m & bit) != 0) bounded = false;
      std::vector<uint32_t> next;
      for (uint32_t x : succ) {
        if (e.set0) next.push_back(x & ~bit);
        if (e.set1) next.push_back(x | bit);
      }
      succ = next;
    }
    out.insert(succ.begin(), succ.end());
  }
  return out;
}

// As a member, names_ is built before SetUp and destroyed after TearDown, so the dictionary
// outlives the package that points to it.
class ZbddFire : public testing::Test {
 protected:
  void SetUp() override { Zbdd::init(&names_.dict, kelvor::test::smallZbddPreset()); }
  void TearDown() override { Zbdd::done(); }
  static constexpr uint32_t kVars = 6;
  kelvor::test::NamedDict names_{kVars};
};

TEST_F(ZbddFire, MatchesTheFiringRuleOnRandomSetsAndLists) {
  std::mt19937 rng(11);
  std::bernoulli_distribution coin(0.5);
  int unbounded = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<ElSpec> els;
    for (uint32_t v = 0; v < kVars; ++v) {
      if (!coin(rng)) continue;
      ElSpec e{v, coin(rng), coin(rng), coin(rng), false, false};
      if (!e.may0 && !e.may1 && round % 7 != 0) e.may1 = true;  // mostly not disabling
      if (e.set) {
        e.set0 = coin(rng);
        // A SET row needs a value to write, so set1 is forced when set0 came out false.
        e.set1 = !e.set0 || coin(rng);
      }
      els.push_back(e);
    }
    const auto al = listOf(els);
    ASSERT_TRUE(vesk::zbdd::checkIntegrity(*al));
    const Markings ms = kelvor::test::randomMarkings(rng, kVars);
    const Markings rs = kelvor::test::randomMarkings(rng, kVars);
    const Zbdd s = setOf(ms);
    const Zbdd r = setOf(rs);
    bool bounded = true;
    const Markings expected = fireByHand(ms, els, bounded);
    if (!bounded) {
      ++unbounded;
      try {
        vesk::zbdd::fireAL(s, al.get());
        ADD_FAILURE() << "round " << round << ": no exception";
      } catch (const vesk::exc::BoundedExc& e) {
        EXPECT_EQ(e.getMsg(), "net is not 1-bounded!");
      }
      continue;
    }
    EXPECT_EQ(markingsOf(vesk::zbdd::fireAL(s, al.get())), expected) << "round " << round;
    Markings withR = rs;
    withR.insert(expected.begin(), expected.end());
    EXPECT_EQ(markingsOf(vesk::zbdd::fireUnioAL(s, r, al.get())), withR);
    // The fixpoint variant is expected to take a single step: s joined with its direct successors,
    // which are not fired again.
    Markings withS = ms;
    withS.insert(expected.begin(), expected.end());
    EXPECT_EQ(markingsOf(vesk::zbdd::fireFixpAL(s, al.get())), withS);
  }
  // Without this, a changed seed or generator could leave the exception branch unused and nobody
  // would notice.
  EXPECT_GT(unbounded, 0);
}

TEST_F(ZbddFire, TransitionFromPToQAndItsReverse) {
  // p = 0, q = 3: p must be marked and is emptied, q is marked.
  const auto al = listOf({{0, false, true, true, true, false}, {3, true, true, true, false, true}});
  EXPECT_EQ(markingsOf(vesk::zbdd::fireAL(setOf({0b0001}), al.get())), Markings({0b1000}));
  EXPECT_THROW(vesk::zbdd::fireAL(setOf({0b1001}), al.get()), vesk::exc::BoundedExc);
  std::unique_ptr<ActionList> rev(vesk::dd::genRevAL(*al));
  EXPECT_NE((*rev)[0].id_, (*al)[0].id_);
  // Backwards, p regains its token, and q may end empty or marked because the forward list
  // accepted both values there. So 0b1001 is a result, though firing forward from it throws.
  EXPECT_EQ(markingsOf(vesk::zbdd::fireAL(setOf({0b1000}), rev.get())), Markings({0b0001, 0b1001}));
  // Same contents, other ids: same hash; the reverse differs.
  const auto twin = listOf({{0, false, true, true, true, false}, {3, true, true, true, false, true}});
  EXPECT_EQ(twin->hash(), al->hash());
  EXPECT_NE(rev->hash(), al->hash());
  EXPECT_EQ(ActionList(0).hash(), 0u);
  std::ostringstream os;
  vesk::zbdd::output(os, *al);
  EXPECT_EQ(os.str(), "p0 (0): 1 SET: 0\np3 (3): 0,1 SET: 1\n");
}

TEST_F(ZbddFire, SmallLists) {
  const Zbdd base(Zbdd::BASE);
  const Zbdd s = setOf({0b000, 0b011, 0b100});
  const ActionList none(0);
  EXPECT_EQ(vesk::zbdd::fireAL(s, &none).getRoot(), s.getRoot());
  EXPECT_TRUE(vesk::zbdd::empty(vesk::zbdd::fireAL(Zbdd(), &none)));
  // The base holds just the empty marking: a test for place 2 being empty keeps it, and a test for
  // a token there leaves nothing.
  const auto empty0 = listOf({{2, true, false, false, false, false}});
  EXPECT_EQ(vesk::zbdd::fireAL(base, empty0.get()).getRoot(), 1u);
  const auto marked2 = listOf({{2, false, true, false, false, false}});
  EXPECT_TRUE(vesk::zbdd::empty(vesk::zbdd::fireAL(base, marked2.get())));
  const auto either = listOf({{1, false, true, true, true, true}});
  EXPECT_EQ(markingsOf(vesk::zbdd::fireAL(setOf({0b010}), either.get())), Markings({0b000, 0b010}));
  // A set already closed under the transition is its own one-step fixpoint.
  const Zbdd closed = setOf({0b000, 0b010});
  EXPECT_EQ(vesk::zbdd::fireFixpAL(closed, either.get()).getRoot(), closed.getRoot());
  const auto beyond = listOf({{kVars, true, true, false, false, false}});
  EXPECT_THROW(vesk::zbdd::fireAL(s, beyond.get()), vesk::exc::Exc);
}

TEST_F(ZbddFire, IntegrityCheck) {
  struct Case {
    std::vector<ElSpec> els;
    bool unsetId;
    std::string err;
  };
  // A fault inside one row prints its own line before the general one; the repeated variable 2
  // prints the general line alone.
  const Case cases[] = {
      {{{0, true, false, false, false, false}, {2, false, true, true, true, false}}, false, ""},
      {{{0, true, false, true, false, false}}, false, "SET && ! (set0_ || set1_)\nbad action list\n"},
      {{{0, true, false, false, true, false}}, false, "NOP && (set0_ || set1_)\nbad action list\n"},
      {{{2, true, false, false, false, false}, {2, true, false, false, false, false}}, false, "bad action list\n"},
      {{{0, true, false, false, false, false}}, true, "id was not set?\nbad action list\n"},
  };
  for (const Case& c : cases) {
    auto al = listOf(c.els);
    if (c.unsetId) (*al)[0].setId(ALEl::kUnset);
    testing::internal::CaptureStderr();
    EXPECT_EQ(vesk::zbdd::checkIntegrity(*al), c.err.empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
  }
  ActionList empty(0);
  EXPECT_TRUE(vesk::zbdd::checkIntegrity(empty));
  empty[0].setVar(1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(vesk::zbdd::checkIntegrity(empty));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "false empty action list\n");
}

}  // namespace
