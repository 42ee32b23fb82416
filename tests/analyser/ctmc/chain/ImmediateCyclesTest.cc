// Vanishing states that immediate firings never leave, against an explicit
// oracle over the states the analyses use, and the error that names them.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/chain/ImmediateCycles.h"
#include "common/exc/Exc.h"

using namespace kelvor::test;
using kelvor::ctmc::FiniteCTMCModel;

namespace {

struct CycleCase {
  const char* name;
  const char* andl;
  // The message of the refusal; empty: the chain is accepted.
  const char* refusal;
};

const CycleCase kCases[] = {
    {"no immediate transition", R"(spn [s] {
places: a = 1; b = 0;
transitions:
  t : [a >= 1] : [a - 1] & [b + 1] : 1;
  u : [b >= 1] : [b - 1] & [a + 1] : 2;
})",
     ""},
    {"a cycle with a way out", R"(gspn [w] {
places: a = 1; on = 0; off = 0; done = 0;
transitions:
  go : [a >= 1] : [a - 1] & [on + 1] : 2;
  off : [on >= 1] : [on - 1] & [off + 1] : ImmediateFiring(1);
  on : [off >= 1] : [off - 1] & [on + 1] : ImmediateFiring(1);
  out : [on >= 1] : [on - 1] & [done + 1] : ImmediateFiring(1);
})",
     ""},
    {"a cycle from the start", R"(gspn [c] {
places: on = 1; off = 0;
transitions:
  off : [on >= 1] : [on - 1] & [off + 1] : ImmediateFiring(1);
  on : [off >= 1] : [off - 1] & [on + 1] : ImmediateFiring(1);
})",
     "the immediate transitions off, on fire for ever from the marking on = 1: each of the 2 markings they reach "
     "enables an immediate transition, so time never moves on"},
    // fail leads from the tangible a into the cycle, finish out of reach.
    {"a cycle behind a stochastic firing", R"(gspn [t] {
places: a = 1; on = 0; off = 0; done = 0; k = 1;
transitions:
  fail : [a >= 1] & [k >= 1] : [a - 1] & [on + 1] : 1;
  finish : [a >= 1] : [a - 1] & [done + 1] : 3;
  off : [on >= 1] : [on - 1] & [off + 1] : ImmediateFiring(1);
  on : [off >= 1] : [off - 1] & [on + 1] : ImmediateFiring(1);
})",
     "the immediate transitions off, on fire for ever from the marking on = 1, k = 1: each of the 2 markings they "
     "reach enables an immediate transition, so time never moves on"},
    // The vanishing s has a way out through right, but left leads into the
    // cycle; back makes done tangible with a successor.
    {"a cycle behind a random switch", R"(gspn [r] {
places: s = 1; on = 0; off = 0; done = 0;
transitions:
  left : [s >= 1] : [s - 1] & [on + 1] : ImmediateFiring(1);
  right : [s >= 1] : [s - 1] & [done + 1] : ImmediateFiring(2);
  off : [on >= 1] : [on - 1] & [off + 1] : ImmediateFiring(1);
  on : [off >= 1] : [off - 1] & [on + 1] : ImmediateFiring(1);
  back : [done >= 1] : [done - 1] & [s + 1] : 1;
})",
     "the immediate transitions off, on fire for ever from the marking on = 1: each of the 2 markings they reach "
     "enables an immediate transition, so time never moves on"},
    // The empty marking enables up, whose marking enables down: a cycle
    // with no tokens at its start.
    {"a cycle through the empty marking", R"(gspn [e] {
places: a = 0;
transitions:
  up : [a < 1] : [a + 1] : ImmediateFiring(1);
  down : [a >= 1] : [a - 1] : ImmediateFiring(1);
})",
     "the immediate transitions up, down fire for ever from the marking with no tokens: each of the 2 markings they "
     "reach enables an immediate transition, so time never moves on"},
    // Twelve immediate transitions pass one token round twelve places; x
    // leaves a tangible marking for the ring.
    {"a ring of twelve", R"(gspn [ring] {
places: p0 = 1; q1 = 0; q2 = 0; q3 = 0; q4 = 0; q5 = 0; q6 = 0; q7 = 0; q8 = 0; q9 = 0; q10 = 0; q11 = 0; q12 = 0;
transitions:
  x : [p0 >= 1] : [p0 - 1] & [q1 + 1] : 1;
  r1 : [q1 >= 1] : [q1 - 1] & [q2 + 1] : ImmediateFiring(1);
  r2 : [q2 >= 1] : [q2 - 1] & [q3 + 1] : ImmediateFiring(1);
  r3 : [q3 >= 1] : [q3 - 1] & [q4 + 1] : ImmediateFiring(1);
  r4 : [q4 >= 1] : [q4 - 1] & [q5 + 1] : ImmediateFiring(1);
  r5 : [q5 >= 1] : [q5 - 1] & [q6 + 1] : ImmediateFiring(1);
  r6 : [q6 >= 1] : [q6 - 1] & [q7 + 1] : ImmediateFiring(1);
  r7 : [q7 >= 1] : [q7 - 1] & [q8 + 1] : ImmediateFiring(1);
  r8 : [q8 >= 1] : [q8 - 1] & [q9 + 1] : ImmediateFiring(1);
  r9 : [q9 >= 1] : [q9 - 1] & [q10 + 1] : ImmediateFiring(1);
  r10 : [q10 >= 1] : [q10 - 1] & [q11 + 1] : ImmediateFiring(1);
  r11 : [q11 >= 1] : [q11 - 1] & [q12 + 1] : ImmediateFiring(1);
  r12 : [q12 >= 1] : [q12 - 1] & [q1 + 1] : ImmediateFiring(1);
})",
     "the immediate transitions r1, r2, r3, r4, r5, r6, r7, r8, r9, r10 and 2 more fire for ever from the marking "
     "q1 = 1: each of the 12 markings they reach enables an immediate transition, so time never moves on"},
};

class ImmediateCycles : public testing::TestWithParam<CycleCase> {};

TEST_P(ImmediateCycles, MatchTheOracleAndAreNamed) {
  ChainKit kit(GetParam().andl);
  // The chain the analyses use: over the states reached when vanishing
  // markings fire only immediate transitions.
  const States reach = kit.stochasticReach({kit.initial()});
  testing::internal::CaptureStdout();
  FiniteCTMCModel chain(*kit.net.net, *kit.net.plOrder, *kit.net.trOrder, kit.builder, kit.dd(reach), kit.net.m0(), 0);
  testing::internal::GetCapturedStdout();

  // From a vanishing marking only immediate transitions fire: it is
  // trapped when everything it reaches is vanishing too.
  States trapped;
  for (const Marking& m : reach) {
    bool stays = true;
    for (const Marking& n : kit.stochasticReach({m})) stays = stays && kit.vanishing(n);
    if (stays) trapped.insert(m);
  }
  EXPECT_TRUE(vesk::idd::equal(kelvor::ctmc::trappedVanishingStates(chain), kit.dd(trapped)));

  std::string refusal;
  try {
    kelvor::ctmc::refuseImmediateCycles(chain);
  } catch (const vesk::exc::Exc& e) {
    refusal = e.getMsg();
  }
  EXPECT_EQ(refusal, GetParam().refusal);
  EXPECT_EQ(trapped.empty(), refusal.empty());
}

INSTANTIATE_TEST_SUITE_P(Nets, ImmediateCycles, testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// The chain over every marking any firing reaches holds a cycle that only
// a stochastic firing from a vanishing marking leads to; the states the
// analyses use do not.
TEST(ImmediateCycles, OnlyTheStatesTheAnalysesUseCount) {
  ChainKit kit(R"(gspn [u] {
places: s = 1; done = 0; x = 0; y = 0;
transitions:
  i : [s >= 1] : [s - 1] & [done + 1] : ImmediateFiring(1);
  lose : [s >= 1] : [s - 1] & [x + 1] : 5;
  xy : [x >= 1] : [x - 1] & [y + 1] : ImmediateFiring(1);
  yx : [y >= 1] : [y - 1] & [x + 1] : ImmediateFiring(1);
})");
  testing::internal::CaptureStdout();
  auto qualitative = kit.chain();
  FiniteCTMCModel chain(*kit.net.net, *kit.net.plOrder, *kit.net.trOrder, kit.builder,
                        kit.dd(kit.stochasticReach({kit.initial()})), kit.net.m0(), 0);
  testing::internal::GetCapturedStdout();
  const Marking x = kit.at("x", 1, Marking(4, 0));
  const Marking y = kit.at("y", 1, Marking(4, 0));
  EXPECT_TRUE(vesk::idd::equal(kelvor::ctmc::trappedVanishingStates(*qualitative), kit.dd({x, y})));
  EXPECT_TRUE(vesk::idd::empty(kelvor::ctmc::trappedVanishingStates(chain)));
  EXPECT_NO_THROW(kelvor::ctmc::refuseImmediateCycles(chain));
}

}  // namespace
