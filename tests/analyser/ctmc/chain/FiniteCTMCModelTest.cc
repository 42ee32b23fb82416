/*
 * Small ANDL nets are turned into chains through ChainKit, and each chain is compared with an
 * oracle that walks explicit sets of markings and applies the firing rule directly. Sets of states
 * meet as decision diagrams: the oracle's marking sets go through kit.dd and are compared with
 * vesk::idd::equal. The later tests change a built chain through absorbing states, uniformisation
 * or copying, and check what changes and what must stay. Building a chain with immediate or
 * deterministic transitions prints to stdout, so those tests capture the output around
 * kit.chain().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/chain/ChainIndex.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/CacheDataList.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/IndexDataType1.h"
#include "analyser/sidd/LayerVisitors.h"
#include "analyser/sidd/NodeCache.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/idd/Diff.h"
#include "common/idd/StateNr.h"

using namespace kelvor::test;
using kelvor::ctmc::FiniteCTMCModel;
using vesk::idd::Idd;

namespace {

// The tests below also pick nets by position (kNets[0], kNets[1] and kNets[6]) and rely on their
// transition numbers, so a new case belongs at the end of the array and the existing ones keep
// their order.
struct NetCase {
  const char* name;
  const char* andl;
};

// One net per feature the chain treats apart.
const NetCase kNets[] = {
    {"spn", R"(spn [plain] {
places: p = 2; q = 0;
transitions:
  t1 : [p >= 1] : [p - 1] & [q + 1] : 1.5;
  t2 : [q >= 1] : [q - 1] & [p + 1] : q * 0.5;
})"},
    {"free-choice gspn", R"(gspn [fc] {
constants: double w1 = 1; double w2 = 3;
places: a = 2; b = 0; c = 0; d = 0;
transitions:
  s : [a >= 1] : [a - 1] & [b + 1] : 2;
  i1 : [b >= 1] : [b - 1] & [c + 1] : ImmediateFiring(w1 * b);
  i2 : [b >= 1] : [b - 1] & [d + 1] : ImmediateFiring(w2);
  s1 : [c >= 1] : [c - 1] & [a + 1] : 1;
  s2 : [d >= 1] : [d - 1] & [a + 1] : 1;
})"},
    {"deterministic", R"(spn [det] {
places: p = 1; q = 0;
transitions:
  d : [p >= 1] : [p - 1] & [q + 1] : DeterministicFiring(2);
  s : [q >= 1] : [q - 1] & [p + 1] : 1;
})"},
    {"mass action", R"(spn [ma] {
constants: double k = 1.5;
places: a = 2; b = 1; c = 0;
transitions:
  r : [a >= 2] & [b >= 1] : [a - 2] & [b - 1] & [c + 1] : MassAction(2 * k);
  back : [c >= 1] : [c - 1] & [a + 2] & [b + 1] : MassAction(1);
})"},
    {"linlog", R"(spn [ll] {
places: p = 2; q = 1;
transitions:
  t : [p >= 1] & [q < 3] : [p - 1] & [q + 1] : linlog(1);
  u : [q >= 1] : [q - 1] & [p + 1] : 1;
})"},
    {"inhibitor, read and reset", R"(spn [arcs] {
places: p = 1; q = 0; r = 1;
transitions:
  inc : [q < 2] & [r >= 1] : [q + 1] : 1;
  clr : [q >= 2] & [p < 2] : [q = 0] & [p + 1] : 2;
  back : [p >= 2] : [p - 1] : 1;
})"},
    {"idle and never", R"(gspn [odd] {
places: p = 1; q = 0;
transitions:
  idle : : : 1;
  never : [p >= 1] & [p < 1] : [q + 1] : 1;
  go : [p >= 1] : [p - 1] & [q + 1] : 1;
  come : [q >= 1] : [q - 1] & [p + 1] : ImmediateFiring(1);
})"},
};

// The regions of the vanishing states, by the immediate transitions they
// enable, in the order of the split: enabling the first comes first.
std::vector<std::pair<std::vector<uint32_t>, States>> oracleRegions(const ChainKit& kit, const States& vanishing) {
  // Indices of the immediate transitions that can fire at all, in net order. Position k in this
  // list is position k in the keys below, so the two must be built from the same order.
  std::vector<uint32_t> imm;
  for (uint32_t i = 0; i < kit.trans().size(); ++i)
    if (ChainKit::immediate(kit.trans()[i]) && !kelvor::ptnet::canNeverFire(*kit.trans()[i])) imm.push_back(i);
  // The key says, for each entry of imm, whether the marking enables it. Sorting with std::greater
  // puts true before false at the first difference: with two transitions the order is {true,
  // true}, {true, false}, {false, true}.
  std::map<std::vector<bool>, States, std::greater<>> byKey;
  for (const auto& m : vanishing) {
    std::vector<bool> key;
    for (uint32_t t : imm) key.push_back(kit.enabled(kit.trans()[t], m));
    byKey[key].insert(m);
  }
  std::vector<std::pair<std::vector<uint32_t>, States>> r;
  for (const auto& [key, states] : byKey) {
    std::vector<uint32_t> chosen;
    // Turns the key back into transition numbers. With imm = {1, 2} and key {false, true} the
    // region's member list is {2}.
    for (uint32_t k = 0; k < imm.size(); ++k)
      if (key[k]) chosen.push_back(imm[k]);
    r.emplace_back(chosen, states);
  }
  return r;
}

TEST(FiniteCTMCModel, MatchesTheExplicitChain) {
  for (const NetCase& c : kNets) {
    SCOPED_TRACE(c.name);
    ChainKit kit(c.andl);
    // The chain reports its immediate transitions and vanishing states while it is being built.
    // The text is kept here and compared at the end of the loop body, once the expected counts are
    // known.
    testing::internal::CaptureStdout();
    auto chain = kit.chain();
    const std::string out = testing::internal::GetCapturedStdout();

    const States rs = kit.qualitative();
    // The last argument selects the side of the predicate: true keeps the markings where vanishing
    // holds, false the rest, so the two sets split rs without overlap.
    const States vanishing = kit.filter(rs, &ChainKit::vanishing, true);
    const States tangible = kit.filter(rs, &ChainKit::vanishing, false);
    EXPECT_TRUE(vesk::idd::equal(chain->getReachableStates(), kit.dd(rs)));
    EXPECT_TRUE(vesk::idd::equal(chain->getVanishingStates(), kit.dd(vanishing)));
    EXPECT_TRUE(vesk::idd::equal(chain->getTangibleStates(), kit.dd(tangible)));
    EXPECT_EQ(chain->getStateIndex().getStateNr(), rs.size());

    // Kinds and lists.
    std::vector<uint32_t> lists[4];
    bool special = false;
    for (uint32_t i = 0; i < kit.trans().size(); ++i) {
      const auto* t = kit.trans()[i];
      // Firing kinds are 1 for immediate, 2 for deterministic and 0 for stochastic. The rfind with
      // position 0 is a prefix test on the function's text, which is enough because these nets use
      // no scheduled firing.
      const uint32_t kind = ChainKit::immediate(t) ? 1 : t->getFunction().rfind("Deter", 0) == 0 ? 2 : 0;
      EXPECT_EQ(chain->getFiringKinds()[i], kind) << t->getName();
      // The kind is checked before this line, the lists after it: a transition that can never fire
      // still has a kind, but is missing from the lists and does not count towards the printed
      // report.
      if (kelvor::ptnet::canNeverFire(*t)) continue;
      lists[kind].push_back(i);
      special = special || kind != 0;
    }
    EXPECT_EQ(std::vector<uint32_t>(chain->stochasticTransitions.begin(), chain->stochasticTransitions.end()),
              lists[0]);
    EXPECT_EQ(std::vector<uint32_t>(chain->immediateTransitions.begin(), chain->immediateTransitions.end()), lists[1]);
    EXPECT_EQ(std::vector<uint32_t>(chain->deterministicTransitions.begin(), chain->deterministicTransitions.end()),
              lists[2]);

    // Enabling sets of the net's transitions.
    for (uint32_t i = 0; i < kit.trans().size(); ++i) {
      // At this stage the enabling sets cover every reachable marking, vanishing ones included,
      // for stochastic transitions too. Only setAbsorbingStates with a non-empty set narrows them
      // to tangible states.
      States en;
      for (const auto& m : rs)
        if (kit.enabled(kit.trans()[i], m)) en.insert(m);
      EXPECT_TRUE(vesk::idd::equal(chain->enablingSets[i], kit.dd(en))) << kit.trans()[i]->getName();
    }

    // Random switches: regions in the split's order, one pseudo-transition
    // per member, rates weight over total weight at every state.
    const auto regions = oracleRegions(kit, vanishing);
    ASSERT_EQ(chain->randomSwitches.size(), regions.size());
    ASSERT_EQ(chain->randomSwitchTargets.size(), regions.size());
    // Pseudo-transitions are numbered on from the net's own transitions, without gaps and across
    // regions. In the free-choice net the five transitions take 0 to 4, its single region with two
    // members takes 5 and 6, and records ends at 7.
    uint32_t records = static_cast<uint32_t>(kit.trans().size());
    for (size_t k = 0; k < regions.size(); ++k) {
      const auto& [members, states] = regions[k];
      const auto& block = chain->randomSwitches[k];
      EXPECT_TRUE(vesk::idd::equal(block.states, kit.dd(states)));
      ASSERT_EQ(block.transitions.size(), members.size());
      States targets;
      uint32_t j = 0;
      // The members of a region and its pseudo-transitions run in parallel: j is the position of n
      // in the block, so members[j] is the immediate transition that n stands for.
      for (uint32_t n : block.transitions) {
        EXPECT_EQ(n, records++);
        EXPECT_TRUE(vesk::idd::equal(chain->enablingSets[n], kit.dd(states)));
        for (const auto& m : states) {
          double total = 0;
          for (uint32_t t : members) total += ChainKit::rate(*chain, t, m);
          // A lone member has rate 1 whatever its weight. Otherwise the weights are normalised at
          // each marking: in the free-choice net b = 1 gives 1/4 and 3/4, while b = 2 gives 2/5
          // and 3/5, because the first weight depends on b.
          const double want = members.size() == 1 ? 1 : ChainKit::rate(*chain, members[j], m) / total;
          EXPECT_NEAR(ChainKit::rate(*chain, n, m), want, 1e-12);
          targets.insert(kit.fire(kit.trans()[members[j]], m));
        }
        ++j;
      }
      // The target block holds the union over the region's members of the markings one immediate
      // firing leads to. They may be vanishing themselves, since no closure is taken here.
      EXPECT_TRUE(vesk::idd::equal(chain->randomSwitchTargets[k].states, kit.dd(targets)));
    }
    EXPECT_EQ(chain->numberOfTransitions(), records);
    EXPECT_EQ(chain->enablingSets.size(), records);
    EXPECT_EQ(chain->rateFunctions.size(), records);

    // The report appears as soon as an immediate or a deterministic transition can fire. The net
    // with only a deterministic one therefore prints both lines with a count of 0, and a purely
    // stochastic net prints nothing.
    std::string lines;
    if (special)
      lines = "the net contains " + std::to_string(lists[1].size()) +
              " immediate transitions \nnumber of vanishing states " + std::to_string(vanishing.size()) + "\n";
    EXPECT_EQ(out, lines);
  }
}

// The three stochastic firings from s put a token on x and y, on x alone or on y alone, which
// makes each non-empty combination of i1 and i2 enabled somewhere. A net that enabled both only
// together would give a single region.
TEST(FiniteCTMCModel, TwoImmediateTransitionsGiveThreeRegions) {
  ChainKit kit(R"(gspn [three] {
constants: double w1 = 1; double w2 = 3;
places: s = 1; x = 0; y = 0; u = 0;
transitions:
  both : [s >= 1] & [x < 1] & [y < 1] : [s - 1] & [x + 1] & [y + 1] : 1;
  onlyx : [s >= 1] & [x < 1] & [y < 1] : [s - 1] & [x + 1] : 1;
  onlyy : [s >= 1] & [x < 1] & [y < 1] : [s - 1] & [y + 1] : 1;
  i1 : [x >= 1] : [x - 1] & [u + 1] : ImmediateFiring(w1);
  i2 : [y >= 1] : [y - 1] & [u + 1] : ImmediateFiring(w2);
  r : [u >= 1] : [u = 0] & [s = 1] : 1;
})");
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(chain->randomSwitches.size(), 3u);
  const auto& x = *kit.net.p("x");
  const auto& y = *kit.net.p("y");
  // Expected order of the regions as pairs of x marked and y marked. The weights 1 and 3 give 1/4
  // and 3/4 where both are enabled, and 1 where only one of them is.
  const std::pair<bool, bool> want[] = {{true, true}, {true, false}, {false, true}};
  const std::vector<double> rates[] = {{0.25, 0.75}, {1}, {1}};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const auto& block = chain->randomSwitches[k];
    ASSERT_FALSE(vesk::idd::empty(block.states));
    for (const auto& m : kit.filter(kit.qualitative(), &ChainKit::vanishing, true)) {
      // Membership is tested by intersecting the block with the diagram of the single marking m:
      // the result is non-empty exactly when m lies in the block.
      const bool in = !vesk::idd::empty(vesk::idd::intsec(block.states, kit.dd({m})));
      EXPECT_EQ(in, (m[x.getIdx()] >= 1) == want[k].first && (m[y.getIdx()] >= 1) == want[k].second);
    }
    std::vector<double> got;
    // The weights here are constants, so the rate functions can be evaluated without an argument.
    for (uint32_t n : block.transitions) got.push_back(chain->rateFunctions[n]->compute(nullptr, 0));
    EXPECT_EQ(got, rates[k]);
  }

  // A copy keeps the source's pseudo-transitions and makes its switches
  // anew, paired source and target blocks over fresh records.
  testing::internal::CaptureStdout();
  const FiniteCTMCModel copy(*chain);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(copy.randomSwitches.size(), 3u);
  ASSERT_EQ(copy.randomSwitchTargets.size(), 3u);
  // Two members in the first region and one in each of the others make 2 + 1 + 1 = 4 new records.
  // The source already has 6 + 4 = 10 transitions, so the copy ends with 14 and its own switches
  // refer to numbers from 10 upwards.
  EXPECT_EQ(copy.randomSwitchTransitions.size(), 4u);
  EXPECT_EQ(copy.numberOfTransitions(), chain->numberOfTransitions() + 4);
  EXPECT_EQ(copy.enablingSets.size(), copy.numberOfTransitions());
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(vesk::idd::equal(copy.randomSwitches[k].states, chain->randomSwitches[k].states));
    EXPECT_TRUE(vesk::idd::equal(copy.randomSwitchTargets[k].states, chain->randomSwitchTargets[k].states));
    EXPECT_GE(copy.randomSwitches[k].transitions.front(), chain->numberOfTransitions());
  }
}

TEST(FiniteCTMCModelDeathTest, RegionsMustPartitionTheVanishingStates) {
  // In the threadsafe style the child process runs the test afresh from its start. Each chain is
  // built inside the death statement, so the damage to its switches happens in the child alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* net = kNets[1].andl;
  EXPECT_EXIT(
      {
        ChainKit kit(net);
        auto chain = kit.chain();
        chain->randomSwitches.push_back(chain->randomSwitches.front());
        chain->checkRandomSwitches();
      },
      testing::ExitedWithCode(1), "^no partition$");
  EXPECT_EXIT(
      {
        ChainKit kit(net);
        auto chain = kit.chain();
        chain->randomSwitches.pop_back();
        chain->checkRandomSwitches();
      },
      testing::ExitedWithCode(1), "^no cover$");
}

// An ANDL net of n places in a ring, one token.
std::string ring(uint32_t n) {
  // Transition i moves the token from place i to place (i + 1) % n. With n = 3 the last one leads
  // from p2 back to p0; with n = 1 the only transition takes its token from p0 and puts it back
  // there.
  std::string places, transitions;
  for (uint32_t i = 0; i < n; ++i) {
    places += "p" + std::to_string(i) + " = " + (i == 0 ? "1" : "0") + "; ";
    transitions += "t" + std::to_string(i) + " : [p" + std::to_string(i) + " >= 1] : [p" + std::to_string(i) +
                   " - 1] & [p" + std::to_string((i + 1) % n) + " + 1] : 1;\n";
  }
  return "spn [ring] { places: " + places + "\ntransitions:\n" + transitions + "}";
}

TEST(FiniteCTMCModel, CacheLevelStaysAboveTheTerminals) {
  struct Case {
    uint32_t places;
    unsigned layer;
    unsigned level;
  };
  // The pairs cover odd and even place counts, a single place, and a truncation layer equal to the
  // number of places, which is still accepted and gives level 0. A copy must report the same level
  // as its source.
  for (const Case& c : {Case{7, 0, 4}, Case{7, 2, 5}, Case{8, 0, 4}, Case{1, 0, 0}, Case{7, 7, 0}}) {
    SCOPED_TRACE(std::to_string(c.places) + " places, layer " + std::to_string(c.layer));
    ChainKit kit(ring(c.places));
    auto chain = kit.chain(c.layer);
    EXPECT_EQ(chain->getCacheLevel(), c.level);
    const FiniteCTMCModel copy(*chain);
    EXPECT_EQ(copy.getCacheLevel(), c.level);
  }
  // One past the limit: with three places layer 3 would be the largest allowed, so layer 4 must be
  // refused with an exception that names both numbers.
  ChainKit kit(ring(3));
  try {
    kit.chain(4);
    FAIL() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "truncation-layer 4 is larger than the number of places (3)");
  }
}

TEST(FiniteCTMCModel, GspnFixturePrintsItsStates) {
  ChainKit kit(kGspn);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "the net contains 2 immediate transitions \nnumber of vanishing states 1\n");
  // States are printed with their index numbers, so the tangible list jumps from 2 to 4: number 3
  // belongs to the vanishing marking and appears in the second list.
  testing::internal::CaptureStdout();
  kelvor::ctmc::printStates(*chain);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "---------The states------------\nTangible states:\n"
            "0 : (p4 : 1  )\n1 : (p3 : 1  )\n2 : (p2 : 1  )\n4 : (p0 : 1  )\n"
            "\nVanishing states:\n3 : (p1 : 1  )\n");
  testing::internal::CaptureStdout();
  // An empty set prints only its title and the count 0. The random switch that follows lists its
  // states, then for each pseudo-transition the number and the normalised weight as text.
  kelvor::ctmc::printStateInfo(*chain, Idd(), "none");
  kelvor::ctmc::printRandomSwitches(*chain);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "none(0)\n---------The Random Switches------------\nstates (1)\n3 : (p1 : 1  )\nid: 6\n"
            "(ImmediateFiring(1)/(ImmediateFiring(1) + ImmediateFiring(2)))\nid: 7\n"
            "(ImmediateFiring(2)/(ImmediateFiring(1) + ImmediateFiring(2)))\n");
}

// Ctrl-C during the listing: the walk stops at its next node with the
// interruption, instead of listing every state first.
TEST(FiniteCTMCModel, InterruptedListingsStop) {
  ChainKit kit(kGspn);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  testing::internal::GetCapturedStdout();
  // The flag is global and is set only after the chain has been built, so that it meets the
  // listing and not the construction.
  PROG_WAS_INTERRUPTED = true;
  testing::internal::CaptureStdout();
  EXPECT_THROW(kelvor::ctmc::printStates(*chain), vesk::exc::InterruptExc);
  const std::string listed = testing::internal::GetCapturedStdout();
  // Cleared before anything else is checked, since the other tests in this process read the same
  // flag. EXPECT_THROW does not leave the function when it fails, so this line is reached in that
  // case too.
  PROG_WAS_INTERRUPTED = false;
  // The headings are written before the walk starts, so they are all that may appear: not one
  // state is listed.
  EXPECT_EQ(listed, "---------The states------------\nTangible states:\n");
}

// img and preImg of a chain with immediate transitions: one stochastic
// firing and then immediate ones, tangible results only.
TEST(FiniteCTMCModel, ImageSkipsTheVanishingStates) {
  for (const char* net : {kGspn, kNets[1].andl, kNets[6].andl}) {
    ChainKit kit(net);
    testing::internal::CaptureStdout();
    auto chain = kit.chain();
    testing::internal::GetCapturedStdout();
    const States rs = kit.qualitative();
    // Follows immediate firings from the set w until only tangible markings are left. Tangible
    // markings go to the result and are not expanded; seen records the expanded vanishing ones,
    // without which a cycle of immediate firings would keep the loop running for ever.
    auto closure = [&](States w) {
      States out, seen;
      while (!w.empty()) {
        States next;
        for (const auto& m : w) {
          if (!kit.vanishing(m)) {
            out.insert(m);
            continue;
          }
          if (!seen.insert(m).second) continue;
          for (const auto* t : kit.trans())
            if (ChainKit::immediate(t) && kit.enabled(t, m)) next.insert(kit.fire(t, m));
        }
        w = next;
      }
      return out;
    };
    // The first step depends on the source: a vanishing marking fires its immediate transitions, a
    // tangible one its stochastic ones. In the free-choice net a = 2 fires s to a = 1, b = 1,
    // which is vanishing, and the closure then yields a = 1, c = 1 and a = 1, d = 1.
    auto img = [&](const Marking& m) {
      States w;
      for (const auto* t : kit.trans()) {
        const bool fires = kit.vanishing(m) ? ChainKit::immediate(t) : ChainKit::stochastic(t);
        if (fires && kit.enabled(t, m)) w.insert(kit.fire(t, m));
      }
      return closure(w);
    };
    for (const auto& m : rs) {
      SCOPED_TRACE(testing::PrintToString(m));
      EXPECT_TRUE(vesk::idd::equal(chain->img(kit.dd({m})), kit.dd(img(m))));
      // The expected predecessors come from inverting img over the tangible reachable markings.
      // For a vanishing m the set stays empty, because img returns tangible markings only. The
      // chain's result is cut down to rs before the comparison, as the oracle knows no other
      // markings.
      States pre;
      for (const auto& u : rs) {
        if (kit.vanishing(u)) continue;
        const States i = img(u);
        if (i.count(m)) pre.insert(u);
      }
      EXPECT_TRUE(vesk::idd::equal(vesk::idd::intsec(chain->preImg(kit.dd({m})), kit.dd(rs)), kit.dd(pre)));
    }
  }
}

TEST(FiniteCTMCModel, AbsorbingStatesRecomputeTheStochasticEnablingSets) {
  ChainKit kit(kNets[1].andl);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(chain->isAbsorbingAssigned());
  // A copy of the sets as built, needed because setAbsorbingStates replaces them in the chain. An
  // empty absorbing set must leave every one of them as it was.
  const auto before = chain->enablingSets;
  EXPECT_TRUE(chain->setAbsorbingStates(Idd()));
  for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(vesk::idd::equal(chain->enablingSets[i], before[i]));

  // Absorbing: every state with a token on c, so s1 is nowhere enabled.
  const States rs = kit.qualitative();
  States absorbing;
  for (const auto& m : rs)
    if (m[kit.net.p("c")->getIdx()] >= 1) absorbing.insert(m);
  EXPECT_TRUE(chain->setAbsorbingStates(kit.dd(absorbing)));
  std::vector<uint32_t> active;
  for (uint32_t i = 0; i < kit.trans().size(); ++i) {
    const auto* t = kit.trans()[i];
    // Absorbing states affect stochastic transitions only: the sets of the immediate ones stay the
    // same even where they contain absorbing markings.
    if (!ChainKit::stochastic(t)) {
      EXPECT_TRUE(vesk::idd::equal(chain->enablingSets[i], before[i]));
      continue;
    }
    States en;
    // With a non-empty absorbing set the stochastic enabling sets are taken over the markings that
    // are neither vanishing nor absorbing. A transition whose set becomes empty drops out of the
    // active list, although it keeps its number.
    for (const auto& m : rs)
      if (!kit.vanishing(m) && !absorbing.count(m) && kit.enabled(t, m)) en.insert(m);
    EXPECT_TRUE(vesk::idd::equal(chain->enablingSets[i], kit.dd(en))) << t->getName();
    if (!en.empty()) active.push_back(i);
  }
  EXPECT_EQ(std::vector<uint32_t>(chain->activeStochasticTransitions.begin(), chain->activeStochasticTransitions.end()),
            active);
  EXPECT_EQ(std::count(active.begin(), active.end(), 3u), 0);  // s1
}

TEST(FiniteCTMCModel, BackwardClosure) {
  // Both transitions of this net keep p + q = 2, so a predecessor of a reachable marking has the
  // same sum and is reachable too. In the second net drain breaks that: it leads from p = 3 to the
  // initial p = 2.
  ChainKit closed(kNets[0].andl);
  EXPECT_TRUE(closed.chain()->isBackwardClosed());
  // From p = 3, unreachable, drain leads into the reachable set.
  ChainKit open(R"(spn [o] {
places: p = 2; q = 0;
transitions:
  t1 : [p >= 1] : [p - 1] & [q + 1] : 1;
  t2 : [q >= 1] : [q - 1] & [p + 1] : 1;
  drain : [p >= 3] : [p - 1] : 1;
})");
  EXPECT_FALSE(open.chain()->isBackwardClosed());
}

TEST(FiniteCTMCModel, UniformisationScalesAndRestores) {
  ChainKit kit(kNets[1].andl);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  const FiniteCTMCModel copy(*chain);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(chain->getUniformisationRate(), 1);
  const uint64_t n = chain->getStateIndex().getStateNr();
  kelvor::ctmc::ProbVector diag(n, true);
  // The entries 0, 0.5, 1 and so on stand in for a diagonal. Being distinct, they show whether
  // uniform and undoUniform treat each position by its own value.
  for (uint64_t i = 0; i < n; ++i) diag[i] = 0.5 * static_cast<double>(i);
  const Marking m0 = kit.initial();
  const double rate = ChainKit::rate(*chain, 0, m0);
  const double weight = ChainKit::rate(*chain, 1, kit.at("b", 1, m0));

  for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_THROW(chain->uniform(diag, bad, false), vesk::exc::Exc) << bad;
  // A refused rate must be noticed before the vector is touched, so the entry still has its first
  // value after the four failed calls.
  EXPECT_EQ(diag[1], 0.5);

  // Uniformisation with rate 4 turns a diagonal entry d into 1 - d / 4, here 1 - 0.125 = 0.875,
  // and divides the stochastic rates by 4. The last argument is false because the rates are read
  // from the net's functions and not from the caches.
  chain->uniform(diag, 4, false);
  EXPECT_EQ(chain->getUniformisationRate(), 4);
  EXPECT_DOUBLE_EQ(diag[1], 1 - 0.5 / 4);
  EXPECT_DOUBLE_EQ(ChainKit::rate(*chain, 0, m0), rate / 4);
  // The copy keeps its own rates; immediate weights are not scaled.
  EXPECT_DOUBLE_EQ(ChainKit::rate(const_cast<FiniteCTMCModel&>(copy), 0, m0), rate);
  EXPECT_DOUBLE_EQ(ChainKit::rate(*chain, 1, kit.at("b", 1, m0)), weight);

  chain->undoUniform(diag, false);
  EXPECT_EQ(chain->getUniformisationRate(), 1);
  for (uint64_t i = 0; i < n; ++i) EXPECT_NEAR(diag[i], 0.5 * static_cast<double>(i), 1e-12);
  EXPECT_DOUBLE_EQ(ChainKit::rate(*chain, 0, m0), rate);
  // A second undo finds the rate already at 1 and must leave it there.
  chain->undoUniform(diag, true);
  EXPECT_EQ(chain->getUniformisationRate(), 1);
}

TEST(FiniteCTMCModel, DumpsNameTheFileTheyCannotWrite) {
  ChainKit kit(kNets[0].andl);
  auto chain = kit.chain();
  const std::string bad = kit.dir.file("no/such/dir/f");
  // Both dump methods have the same signature, so one loop over member pointers covers them. The
  // directory does not exist, hence the open fails and is reported as an exception that the caller
  // can handle.
  for (auto write : {&FiniteCTMCModel::writeCompleteCTMC, &FiniteCTMCModel::writeDot}) {
    try {
      (chain.get()->*write)(bad);
      FAIL() << "no exception";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), "Could not write to the file " + bad);
    }
  }
  chain->writeDot(kit.dir.file("index.dot"));
  EXPECT_EQ(readFile(kit.dir.file("index.dot")).rfind("digraph idd {\n", 0), 0u);
}

// A device that takes no data: the dumps end the run naming the file, not
// silently with an empty one.
TEST(FiniteCTMCModelDeathTest, DumpsToAFullDeviceEndTheRun) {
  ChainKit kit(kNets[0].andl);
  auto chain = kit.chain();
  // Opening /dev/full succeeds and only writing to it fails, so this error shows up after the open
  // check. It ends the process with code 1 instead of throwing, which is why a death test is
  // needed.
  EXPECT_EXIT(chain->writeCompleteCTMC("/dev/full"), testing::ExitedWithCode(1),
              "Could not finish writing to the file: /dev/full");
  EXPECT_EXIT(chain->writeDot("/dev/full"), testing::ExitedWithCode(1),
              "Could not finish writing to the file: /dev/full");
}

TEST(FiniteCTMCModel, IndexIncreasingTransitions) {
  ChainKit kit(R"(spn [ix] {
places: p = 1; q = 0;
transitions:
  up : [p >= 1] : [p - 1] & [q + 1] : 1;
  down : [q >= 1] & [p < 1] : [q - 1] & [p + 1] : 1;
  read : [p >= 1] & [q < 1] : [q + 1] : 1;
})");
  auto chain = kit.chain();
  // The elements are taken in place order, not in the order of the text: down adds to p before it
  // removes from q and so counts as increasing. In read the condition on p changes nothing, so its
  // first additive element is q + 1.
  const auto l = chain->indexIncreasingTransitions();
  // The first additive element decides: up removes from p first.
  EXPECT_EQ(std::vector<uint32_t>(l.begin(), l.end()), (std::vector<uint32_t>{1, 2}));
}

// The value-assigning functors over the index.
TEST(FiniteCTMCModel, AssignValueWritesTheEntriesOfASet) {
  ChainKit kit(kGspn);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  testing::internal::GetCapturedStdout();
  const uint64_t n = chain->getStateIndex().getStateNr();
  kelvor::ctmc::ProbVector v(n, true), a(n, true), b(n, true);
  v.init(0);
  for (uint64_t i = 0; i < n; ++i) {
    a[i] = static_cast<double>(i);
    b[i] = 1;
  }
  // ScaledPlus writes 2 * a[i] + b[i], which gives 1, 3, 5 and 9 for the indices 0, 1, 2 and 4.
  // Index 3 is the vanishing state; the walk over the tangible set skips it and its entry keeps
  // the 0 from init.
  FiniteCTMCModel::AssignValue<kelvor::ctmc::ScaledPlus> f(v, {2, &a, &b});
  kelvor::ctmc::indexedTraverse(chain->getStateIndex(), chain->getTangibleStates(), f);
  EXPECT_EQ((std::vector<double>(v.content(), v.content() + n)), (std::vector<double>{1, 3, 5, 0, 9}));

  kelvor::ctmc::ProbVector multi(3 * n, true);
  multi.init(0);
  // The vector holds three copies of the state space, n entries apart, and writing is limited to
  // the range from 2 to 2 * n. With n = 5 the vanishing state 3 maps to entries 3, 8 and 13, of
  // which 13 falls outside.
  FiniteCTMCModel::AssignValueIntervalMulti<kelvor::ctmc::ConstantExpression> g(multi, {7}, 3, n, 2, 2 * n);
  kelvor::ctmc::indexedTraverse(chain->getStateIndex(), chain->getVanishingStates(), g);
  std::vector<double> want(3 * n, 0);
  want[3] = 7;      // copy 0
  want[n + 3] = 7;  // copy 1; copy 2 lies past the range
  EXPECT_EQ(std::vector<double>(multi.content(), multi.content() + 3 * n), want);
}

}  // namespace

// With the rates in the caches, uniformisation scales the cached functions
// of the cache level, each once, and leaves the net's functions alone.
TEST(FiniteCTMCModel, UniformisationScalesTheCachedRates) {
  ChainKit kit(kNets[0].andl);
  auto chain = kit.chain();
  auto& index = chain->getStateIndex();
  unsigned cached = 0;
  for (unsigned k = 2; k < index.getNodeCount(); ++k) {
    auto& node = index.getNode(k);
    // Gives each node of the cache level one cache entry with the constant rate 2, at the same
    // position that rateAt reads below. The other nodes hold no data, so later loops must filter
    // by level before they read.
    if (node.level != chain->getCacheLevel()) continue;
    node.initCache(1);
    auto* list = new kelvor::sidd::CacheDataList_<unsigned long>();
    list->addElement(new kelvor::sidd::CacheEntry_<unsigned long>(
        new kelvor::sidd::IndexDataType1<unsigned long, kelvor::ctmc::MV>(0, 0, 0, 0, 1, 1),
        kit.builder.createConstantFunction(2)));
    node.setCacheData(list, 1, 1, 0);
    ++cached;
  }
  // Without a node on the cache level the loops below would check nothing and still pass.
  ASSERT_GT(cached, 0u);
  auto rateAt = [&](unsigned k) {
    return index.getNode(k).getCacheData(1, 1, 0)->getElementAt(0)->computeRate(nullptr, 0);
  };
  const double net = chain->rateFunctions[0]->compute(nullptr, 0);
  kelvor::ctmc::ProbVector diag(index.getStateNr(), true);
  diag.init(1);
  // With true the cached functions are scaled instead of the net's. A node can be reached along
  // several paths, so each must be handled once: 2 / 4 = 0.5, whereas a second division would give
  // 0.125.
  chain->uniform(diag, 4, true);
  for (unsigned k = 2; k < index.getNodeCount(); ++k)
    if (index.getNode(k).level == chain->getCacheLevel()) {
      EXPECT_DOUBLE_EQ(rateAt(k), 0.5);
    }
  EXPECT_DOUBLE_EQ(chain->rateFunctions[0]->compute(nullptr, 0), net);
  // The visited marks must be cleared again after scaling, or the next traversal, such as the one
  // in undoUniform, would take the nodes for done.
  for (unsigned k = 2; k < index.getNodeCount(); ++k) EXPECT_FALSE(index.getNode(k).visited);
  chain->undoUniform(diag, true);
  for (unsigned k = 2; k < index.getNodeCount(); ++k)
    if (index.getNode(k).level == chain->getCacheLevel()) {
      EXPECT_DOUBLE_EQ(rateAt(k), 2);
    }
  EXPECT_DOUBLE_EQ(diag[0], 1);
  // Removes the cache data that the test attached, while the index still exists. The traversal
  // marks the nodes it passes, hence the unmark afterwards.
  kelvor::sidd::CacheDelete<kelvor::ctmc::StateIndex::Node> drop(chain->getCacheLevel());
  index.simpleTraverse_(index.getRoot(), drop);
  index.unmark();
}
