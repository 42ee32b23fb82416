// Reward structures on the chain: the guard partition, the round trip of a
// set through its formula, the reward vectors of state, transition and
// implicit structures against an explicit oracle, and the printouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/engine/RewardVectors.h"
#include "analyser/rewards/RewardEvaluator.h"
#include "analyser/rewards/RewardFunctions.h"
#include "analyser/rewards/RewardsFile.h"
#include "analyser/rewards/TransitionRewardStructureEntry.h"
#include "common/functions/FunctionExceptions.h"
#include "common/idd/ILMakeDD.h"
#include "common/idd/Intsec.h"
#include "common/idd/PrintFormula.h"

using namespace kelvor::test;
using kelvor::ctmc::FiniteCTMCModel;
using kelvor::ctmc::ProbVector;
using vesk::idd::Idd;
using vesk::il::ILFormula;

namespace {

// Marking-dependent rates, a mass-action transition and a state space of a
// few dozen markings.
const char* const kNet = R"(spn [rw] {
places: p = 3; q = 0; r = 1;
transitions:
  t1 : [p >= 1] : [p - 1] & [q + 1] : 1.5 * p;
  t2 : [q >= 1] : [q - 1] & [p + 1] : q * 0.5;
  t3 : [q >= 1] & [r >= 1] : [q - 1] & [r - 1] & [p + 1] : 2;
  t4 : [p >= 2] & [r < 2] : [p - 1] & [r + 1] : MassAction(0.25);
})";

bool contains(const ChainKit& kit, const Idd& s, const Marking& m) {
  return !vesk::idd::empty(vesk::idd::intsec(s, kit.dd({m})));
}

vesk::functions::VectorBasedFunctionArgument argument(const Marking& m) {
  vesk::functions::VectorBasedFunctionArgument a;
  for (uint32_t i = 0; i < m.size(); ++i) a.set(m[i], i);
  return a;
}

// A random interval atom or a conjunction or disjunction of two.
ILFormula randomGuard(std::mt19937& rng, uint32_t places) {
  const char* names[] = {"p", "q", "r"};
  const auto atom = [&] {
    const uint32_t lo = rng() % 4;
    const uint32_t hi = rng() % 3 == 0 ? vesk::il::INFTY : lo + 1 + rng() % 3;
    return ILFormula::createVarIn(names[rng() % places], lo, hi);
  };
  switch (rng() % 3) {
    case 0: return atom();
    case 1: return ILFormula::createBinary(ILFormula::AND, atom(), atom());
    default: return ILFormula::createBinary(ILFormula::OR, atom(), atom());
  }
}

// The reward vector of blocks, with the index of every marking.
std::map<Marking, double> vectorOf(FiniteCTMCModel& chain, const ChainKit& kit,
                                   const std::vector<kelvor::ctmc::SubCTMCDescription>& blocks) {
  const States rs = kit.qualitative();
  ProbVector x(rs.size(), true);
  ProbVector y(rs.size(), true);
  x = 1.0;
  y = 0.0;
  kelvor::ctmc::computeRewards(chain, blocks, x, y, 0);
  // The index is lexicographic in the place order.
  std::map<Marking, double> r;
  uint64_t i = 0;
  for (const Marking& m : rs) r[m] = y[i++];
  return r;
}

}  // namespace

TEST(ChainRewards, GuardPartitionLabelsAreDisjointAndExact) {
  ChainKit kit(kNet);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  testing::internal::GetCapturedStdout();
  const States rs = kit.qualitative();
  // The evaluator over the Markov model is the oracle of the guards.
  const kelvor::rewards::RewardEvaluator<kelvor::ctmc::MarkovModel> eval(chain.get());
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    std::mt19937 rng(seed);
    std::vector<ILFormula> guards;
    FiniteCTMCModel::Regions regions;
    const uint32_t n = 2 + rng() % 5;
    for (uint32_t k = 0; k < n; ++k) {
      guards.push_back(randomGuard(rng, 3));
      regions.emplace_back(std::vector<unsigned>{k}, vesk::il::makeDD(guards.back()));
    }
    chain->createGuardPartition(regions);
    for (const Marking& m : rs) {
      std::vector<unsigned> named;
      for (const auto& [label, set] : regions)
        if (contains(kit, set, m)) named.insert(named.end(), label.begin(), label.end());
      std::sort(named.begin(), named.end());
      std::vector<unsigned> holding;
      for (unsigned k = 0; k < n; ++k)
        if (eval.evalAtomic(guards[k], argument(m))) holding.push_back(k);
      // Disjoint labels: no entry twice; exact: the entries that hold.
      EXPECT_EQ(named, holding) << "seed " << seed;
    }
  }
}

TEST(ChainRewards, SetsSurviveTheirFormula) {
  ChainKit kit(kNet);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  testing::internal::GetCapturedStdout();
  const States rs = kit.qualitative();
  std::vector<Idd> sets = {Idd(), chain->getReachableStates(), Idd(Idd::ALL),
                           // Unbounded above: printed with \infty.
                           Idd(Idd::GREATER_EQUAL, 0, 2),
                           vesk::idd::intsec(Idd(Idd::GREATER_EQUAL, 1, 1), Idd(Idd::LESS, 2, 1))};
  std::mt19937 rng(5);
  for (int k = 0; k < 20; ++k) {
    States part;
    for (const Marking& m : rs)
      if (rng() % 2) part.insert(m);
    sets.push_back(kit.dd(part));
  }
  for (const Idd& s : sets) {
    std::ostringstream text;
    vesk::idd::printFormula(s, text);
    EXPECT_TRUE(vesk::idd::equal(vesk::il::makeDD(chain->ddToFormula(s)), s)) << text.str();
  }
}

TEST(ChainRewards, RewardVectorsMatchTheOracle) {
  ChainKit kit(kNet);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  kelvor::rewards::RewardMap map = readRewards(kit,
                                               "rewards [overlap] { p >= 1 : 2 ; q >= 1 : q ; p >= 2 : 10 ; }\n"
                                               "rewards [fire] { [t2] q >= 2 : 3 ; [t4] true : 2 ; p > 0 : 1 ; }\n"
                                               "rewards [t1] { true : 100 ; }\n"
                                               "rewards [nowhere] { p >= 100 : 1 ; }\n"
                                               "rewards [always] { true : 0.5 ; }\n");
  chain->addRewards(map);
  testing::internal::GetCapturedStdout();
  auto model = kit.model();
  const States rs = kit.qualitative();
  const auto& tr = kit.trans();
  const auto at = [&](const Marking& m, const char* place) { return m[kit.net.p(place)->getIdx()]; };
  const auto rate = [&](uint32_t t, const Marking& m) {
    return kit.enabled(tr[t], m) ? ChainKit::rate(*model, t, m) : 0.0;
  };
  // Mass action: 0.25 times p over 2, read from the arcs.
  const auto massAction = [&](const Marking& m) {
    return kit.enabled(tr[3], m) ? 0.25 * at(m, "p") * (at(m, "p") - 1) / 2.0 : 0.0;
  };

  struct Case {
    const char* name;
    bool transitions;
    std::function<double(const Marking&)> expected;
  };
  const Case cases[] = {
      // Overlapping guards sum.
      {"overlap", false,
       [&](const Marking& m) {
         return (at(m, "p") >= 1 ? 2.0 : 0) + (at(m, "q") >= 1 ? at(m, "q") : 0) + (at(m, "p") >= 2 ? 10.0 : 0);
       }},
      {"fire", false, [&](const Marking& m) { return at(m, "p") > 0 ? 1.0 : 0; }},
      // Rate times reward where the guard holds and the transition is
      // enabled; the mass-action rate in its arithmetic form.
      {"fire", true, [&](const Marking& m) { return (at(m, "q") >= 2 ? 3 * rate(1, m) : 0) + 2 * massAction(m); }},
      // A structure named like a transition is its throughput.
      {"t1", false, [&](const Marking& m) { return rate(0, m); }},
      {"always", false, [&](const Marking&) { return 0.5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.transitions ? " (transitions)" : ""));
    const auto& blocks = chain->rewardStructures.at(c.name);
    testing::internal::CaptureStdout();
    const auto vector = vectorOf(*chain, kit, c.transitions ? blocks.second : blocks.first);
    testing::internal::GetCapturedStdout();
    for (const Marking& m : rs) EXPECT_NEAR(vector.at(m), c.expected(m), 1e-12) << testing::PrintToString(m);
  }
  // No reachable state, no block; the implicit structure has no transition
  // blocks; "true" is one pseudo-transition without tests.
  EXPECT_TRUE(chain->rewardStructures.at("nowhere").first.empty());
  EXPECT_TRUE(chain->rewardStructures.at("t1").second.empty());
  const auto& always = chain->rewardStructures.at("always").first;
  ASSERT_EQ(always.size(), 1u);
  ASSERT_EQ(always[0].transitions.size(), 1u);
  EXPECT_TRUE(vesk::idd::equal(always[0].states, chain->getReachableStates()));
}

// From a, t0 (rate 2) enters the vanishing b, where i1 and i2 (weights 1
// and 3) choose, s1 never fires; i2 leads on to the vanishing d, left by i3.
// So i1 fires at 2 * 1/4 from a, i2 and i3 at 2 * 3/4; every other state
// earns nothing. Implicit (named like the transition) and file structures
// alike, the file's guard read where the transition fires.
TEST(ChainRewards, AnImmediateTransitionEarnsAtTheRateItFires) {
  ChainKit kit(R"(gspn [thr] {
places: a = 1; b = 0; c = 0; d = 0; e = 0;
transitions:
  t0 : [a >= 1] : [a - 1] & [b + 1] : 2;
  i1 : [b >= 1] : [b - 1] & [c + 1] : ImmediateFiring(1);
  i2 : [b >= 1] : [b - 1] & [d + 1] : ImmediateFiring(3);
  i3 : [d >= 1] : [d - 1] & [e + 1] : ImmediateFiring(1);
  s1 : [b >= 1] : [b - 1] & [a + 1] : 5;
  t1 : [c >= 1] : [c - 1] & [a + 1] : 1;
  t2 : [e >= 1] : [e - 1] & [a + 1] : 4;
})");
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  chain->addRewards(readRewards(kit,
                                "rewards [i1] { true : 1 ; }\n"
                                "rewards [i2] { true : 1 ; }\n"
                                "rewards [i3] { true : 1 ; }\n"
                                "rewards [t0] { true : 1 ; }\n"
                                "rewards [fi] { [i2] true : 1 ; }\n"
                                "rewards [guarded] { [i2] b >= 1 : 4 ; [i2] a >= 1 : 100 ; [t0] true : 0.5 ; }\n"));
  testing::internal::GetCapturedStdout();
  struct Case {
    const char* name;
    double atA;
  };
  const Case cases[] = {{"i1", 0.5}, {"i2", 1.5}, {"i3", 1.5}, {"t0", 2}, {"fi", 1.5}, {"guarded", 1.5 * 4 + 2 * 0.5}};
  const std::vector<Marking> states = markingsByIndex(*chain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbVector y(states.size(), true);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(kelvor::ctmc::structureRewards(*chain, c.name, y));
    testing::internal::GetCapturedStdout();
    for (size_t i = 0; i < states.size(); ++i)
      EXPECT_NEAR(y[i], states[i] == kit.initial() ? c.atA : 0.0, 1e-12) << testing::PrintToString(states[i]);
  }
}

TEST(ChainRewards, ANewChainReadsTheMapAgainAndAKnownNameStays) {
  ChainKit kit(kNet);
  testing::internal::CaptureStdout();
  kelvor::rewards::RewardMap map = readRewards(kit, "rewards [fire] { [t2] true : 3 ; }\n");
  auto first = kit.chain();
  first->addRewards(map);
  auto second = kit.chain();
  second->addRewards(map);
  second->addRewards(readRewards(kit, "rewards [fire] { true : 7 ; }\n"));
  const auto a = vectorOf(*first, kit, first->rewardStructures.at("fire").second);
  const auto b = vectorOf(*second, kit, second->rewardStructures.at("fire").second);
  testing::internal::GetCapturedStdout();
  // The second chain multiplies the file's reward, not the first product.
  EXPECT_EQ(a, b);
  EXPECT_TRUE(second->rewardStructures.at("fire").first.empty());
}

// Every entry is bound with the one set of place ids: a name that is no
// place is reported by name, for state and transition entries, and the
// structures before it keep their blocks.
// The rewards file refuses such names where they are written; a map made
// otherwise still meets the chain's own check.
TEST(ChainRewards, ANameThatIsNoPlaceIsReportedByName) {
  for (const bool perFiring : {false, true}) {
    SCOPED_TRACE(perFiring);
    ChainKit kit(kNet);
    testing::internal::CaptureStdout();
    auto chain = kit.chain();
    kelvor::rewards::RewardMap map = readRewards(kit, "rewards [a] { true : p ; }\n");
    const ILFormula always = ILFormula::createConst(ILFormula::TRUE_);
    vesk::functions::Function* reward =
        kelvor::rewards::keepRewardFunction(vesk::functions::parseFunctionString(kit.parser, "2 * c"));
    map["b"] = std::make_shared<kelvor::rewards::RewardEntries>(kelvor::rewards::RewardEntries{
        perFiring ? std::make_shared<kelvor::rewards::TransitionRewardStructureEntry>(always, reward, "t2")
                  : std::make_shared<kelvor::rewards::RewardStructureEntry>(always, reward)});
    try {
      chain->addRewards(map);
      ADD_FAILURE() << "no error";
    } catch (const vesk::functions::UnresolvedVariableException& e) {
      EXPECT_EQ(e.name(), "c");
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(chain->rewardStructures.count("a"), 1u);
    EXPECT_EQ(chain->rewardStructures.count("b"), 0u);
  }
}

TEST(ChainRewards, Printouts) {
  ChainKit kit("spn [two] {\nplaces: P1 = 1; P2 = 0;\ntransitions:\n  T : [P1 >= 1] : [P1 - 1] & [P2 + 1] : 1;\n}");
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  chain->addRewards(readRewards(kit, "rewards [busy] { P1 > 0 : 2.5 ; }\nrewards [T] { true : 1 ; }\n"));
  testing::internal::GetCapturedStdout();

  struct Printer : kelvor::ctmc::RewardVectorPrinter {
    Printer() : kelvor::mult::VectorPrinter_<ProbVector>(nullptr, true, 6, 0) {}
    void print(const ProbVector& v, std::string label) override {
      labels.push_back(label + ":" + std::to_string(v[0]) + "," + std::to_string(v[1]));
    }
    std::vector<std::string> labels;
  };
  auto printer = std::make_shared<Printer>();
  testing::internal::CaptureStdout();
  kelvor::ctmc::printRewardStructures(*chain, {"busy", "none"}, printer);
  std::string out = testing::internal::GetCapturedStdout();
  // P1 = 1 is the larger marking: index 1.
  EXPECT_EQ(printer->labels, std::vector<std::string>{"busy:0.000000,2.500000"});
  EXPECT_NE(out.find("\nReward structure \"busy\"\n#states: 1 #transitions: 1\nreward function: 2.5\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Vector size: 2\n@ [1]= 2.500000000000000E+00,\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nReward structure \"none\"\n does not exist! \n"), std::string::npos) << out;

  testing::internal::CaptureStdout();
  kelvor::ctmc::printStateRewards(*chain, {"none", "T"});
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("---------The state rewards (  2 reward structures) ------------\n"), 0u) << out;
  EXPECT_EQ(out.find("none"), std::string::npos) << out;
  EXPECT_NE(out.find("reward structure \" T\":\n#states: 1 #transitions: 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("@ [1]= 1.000000000000000E+00,\n"), std::string::npos) << out;
}

TEST(ChainRewards, ActionListsOfTermsAndTheirFormulas) {
  ChainKit kit(kNet);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  testing::internal::GetCapturedStdout();
  const auto atom = [](const char* p, uint32_t lo, uint32_t hi) { return ILFormula::createVarIn(p, lo, hi); };
  const auto conj = [](ILFormula a, ILFormula b) { return ILFormula::createBinary(ILFormula::AND, a, b); };
  const auto disj = [](ILFormula a, ILFormula b) { return ILFormula::createBinary(ILFormula::OR, a, b); };
  const uint32_t oo = vesk::il::INFTY;
  struct Case {
    ILFormula formula;
    // Per list its elements as "var:lo-hi", in the order of the places;
    // the lists sorted (the store orders the operands of a connective).
    std::vector<std::string> lists;
  };
  const Case cases[] = {
      {ILFormula::createConst(ILFormula::FALSE_), {}},
      {ILFormula::createConst(ILFormula::TRUE_), {""}},
      {disj(conj(atom("r", 0, 1), atom("p", 1, 3)), atom("q", 2, oo)), {"0:1-3 2:0-1 ", "1:2-4294967295 "}},
      // Bounds of one place intersect.
      {conj(atom("p", 1, 3), atom("p", 2, 5)), {"0:2-3 "}},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<FiniteCTMCModel::AL>> lists;
    chain->makeAL(lists, c.formula);
    std::vector<std::string> got;
    for (const auto& al : lists) {
      std::string text;
      for (uint32_t k = 0; k < al->size(); ++k)
        text +=
            std::to_string((*al)[k].var) + ":" + std::to_string((*al)[k].lo) + "-" + std::to_string((*al)[k].hi) + " ";
      got.push_back(text);
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.lists) << c.formula.getRep()->toString();
  }

  // The enabling condition of a transition, and of none.
  EXPECT_TRUE(vesk::idd::equal(vesk::il::makeDD(chain->ActionList2ILFormula(*chain->getTrDetails(3).al)),
                               vesk::il::makeDD(conj(atom("p", 2, oo), atom("r", 0, 2)))));
  EXPECT_EQ(chain->ActionList2ILFormula(FiniteCTMCModel::AL(0)).getToken(), ILFormula::TRUE_);
  EXPECT_TRUE(
      FiniteCTMCModel::isNormalizedConjunctiveTerm(conj(atom("p", 0, 1), conj(atom("q", 0, 1), atom("r", 0, 1)))));
  EXPECT_FALSE(
      FiniteCTMCModel::isNormalizedConjunctiveTerm(conj(atom("p", 0, 1), disj(atom("q", 0, 1), atom("r", 0, 1)))));

  // Another shape at the top of a term is reported and tests nothing.
  std::map<std::string, vesk::il::Interval> bounds;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(chain->getAtomicPropositions(ILFormula::createNeg(atom("p", 0, 1)), bounds));
  testing::internal::GetCapturedStdout();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("we assume that we deal with an conjunctive normalized term"),
            std::string::npos);
}

TEST(ChainRewards, AnAddedStochasticTransitionFiresFromTangibleStates) {
  ChainKit kit(R"(gspn [fc] {
places: a = 2; b = 0; c = 0;
transitions:
  s : [a >= 1] : [a - 1] & [b + 1] : 2;
  i : [b >= 1] : [b - 1] & [c + 1] : ImmediateFiring(1);
  u : [c >= 1] : [c - 1] & [a + 1] : 1;
})");
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  testing::internal::GetCapturedStdout();
  const States rs = kit.qualitative();
  // With the action lists of s (fires from tangible states) and of i (only
  // from vanishing ones).
  for (uint32_t t : {0u, 1u}) {
    const uint32_t before = chain->numberOfTransitions();
    const uint32_t n =
        chain->addStochasticTransition(*chain->getTrDetails(t).al, kit.builder.createConstantFunction(4.0));
    EXPECT_EQ(n, before);
    EXPECT_EQ(chain->numberOfTransitions(), before + 1);
    EXPECT_EQ(chain->stochasticTransitions.back(), n);
    EXPECT_EQ(chain->addedStochasticTransitions.back(), n);
    EXPECT_TRUE(chain->getTrDetails(n).trans == nullptr);
    States from;
    for (const Marking& m : rs)
      if (!kit.vanishing(m) && kit.enabled(kit.trans()[t], m) && rs.count(kit.fire(kit.trans()[t], m)) != 0)
        from.insert(m);
    EXPECT_TRUE(vesk::idd::equal(chain->enablingSets.at(n), kit.dd(from))) << kit.trans()[t]->getName();
  }
}

// The writers read reward rows from their own chain copies while the
// solver's chain is uniformised: neither copy may see the other's scaling.
TEST(ChainRewards, UniformisingOneCopyLeavesTheOthersRatesAndRows) {
  ChainKit kit(kNet);
  testing::internal::CaptureStdout();
  auto chain = kit.chain();
  kelvor::rewards::RewardMap map = readRewards(kit,
                                               "rewards [fire] { [t2] q >= 1 : 3 ; [t1] true : 2 ; p > 0 : 1 ; }\n"
                                               "rewards [t2] { true : 1 ; }\n");
  chain->addRewards(map);
  FiniteCTMCModel copy(*chain);
  testing::internal::GetCapturedStdout();
  const Marking m0 = kit.initial();
  const uint64_t n = chain->getStateIndex().getStateNr();
  FiniteCTMCModel* const models[] = {chain.get(), &copy};
  for (int scaled = 0; scaled < 2; ++scaled) {
    SCOPED_TRACE(scaled == 0 ? "source uniformised" : "copy uniformised");
    FiniteCTMCModel& other = *models[1 - scaled];
    const auto& blocks = other.rewardStructures.at("fire");
    testing::internal::CaptureStdout();
    const auto transitionRows = vectorOf(other, kit, blocks.second);
    const auto stateRows = vectorOf(other, kit, blocks.first);
    const auto throughput = vectorOf(other, kit, other.rewardStructures.at("t2").first);
    testing::internal::GetCapturedStdout();
    const double rate = ChainKit::rate(other, 0, m0);
    ProbVector diag(n, true);
    diag = 1.0;
    models[scaled]->uniform(diag, 4, false);
    testing::internal::CaptureStdout();
    EXPECT_EQ(vectorOf(other, kit, blocks.second), transitionRows);
    EXPECT_EQ(vectorOf(other, kit, blocks.first), stateRows);
    EXPECT_EQ(vectorOf(other, kit, other.rewardStructures.at("t2").first), throughput);
    testing::internal::GetCapturedStdout();
    EXPECT_DOUBLE_EQ(ChainKit::rate(other, 0, m0), rate);
    EXPECT_DOUBLE_EQ(ChainKit::rate(*models[scaled], 0, m0), rate / 4);
    models[scaled]->undoUniform(diag, false);
  }
}
