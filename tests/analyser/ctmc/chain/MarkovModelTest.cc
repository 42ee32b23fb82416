/*
 * Models are built from ANDL nets without a state space, and the tests look at what the
 * construction derives from each rate text: the firing kind, the list a transition joins, the rate
 * function and the argument it is evaluated with. Transitions are numbered in the order of the net
 * text, and these numbers index the kinds, functions and details alike. Options such as simulative
 * are set on the kit before kit.model() is called. The arguments a model hands out are owned by
 * the caller, which is why they are held in unique_ptr.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "analyser/ctmc/ChainNets.h"
#include "common/exc/Exc.h"
#include "common/functions/repr/MassActionFunction.h"
#include "common/functions/repr/MassActionFunctionArgument.h"

using namespace kelvor::test;
using kelvor::ctmc::MarkovModel;

namespace {

// Copies a list into a vector, so that the order of its elements is compared as well and a failed
// check prints them.
std::vector<uint32_t> values(const vesk::ulist::UList& l) { return {l.begin(), l.end()}; }

// The kind comes from the outermost operation only; a transition that can
// never fire keeps its kind but joins no list.
TEST(MarkovModel, KindsAndListsFollowTheOutermostOperation) {
  ChainKit kit(R"(gspn [k] {
constants: double w = 2;
places: p = 1; q = 0; r = 0;
transitions:
  a : [p >= 1] : [p - 1] & [q + 1] : ImmediateFiring(w);
  b : [q >= 1] : [q - 1] & [r + 1] : DeterministicFiring(1.5);
  c : [r >= 1] : [r - 1] & [p + 1] : ScheduledFiring(1, 2, 3);
  d : [p >= 1] : : ImmediateFiring(1) + 1;
  e : : : 3;
  f : [p >= 1] & [p < 1] : [q + 1] : ImmediateFiring(1);
})");
  auto m = kit.model();
  // The codes are 0 stochastic, 1 immediate, 2 deterministic and 3 scheduled. For d the outermost
  // operation is the sum, so it is stochastic in spite of the ImmediateFiring inside; f is
  // immediate but missing from the list below, because p >= 1 and p < 1 exclude each other.
  EXPECT_EQ(m->getFiringKinds(), (std::vector<uint32_t>{1, 2, 3, 0, 0, 1}));
  EXPECT_EQ(values(m->getStochasticTransitions()), (std::vector<uint32_t>{3, 4}));
  EXPECT_EQ(values(m->getImmediateTransitions()), (std::vector<uint32_t>{0}));
  EXPECT_EQ(values(m->getDeterministicTransitions()), (std::vector<uint32_t>{1}));
  EXPECT_EQ(values(m->getScheduledTransitions()), (std::vector<uint32_t>{2}));
  EXPECT_EQ(m->numberOfTransitions(), 6u);
  EXPECT_TRUE(m->neverFires(5));
  EXPECT_FALSE(m->neverFires(4));  // no arcs: fires everywhere
}

// Under "immediate:" and "deterministic:" the text is the bare weight or
// delay; a wrapper of its own still decides.
TEST(MarkovModel, SectionKindsOfBareTexts) {
  ChainKit kit(R"(gspn [k] {
places: p = 1; q = 0;
transitions:
  stochastic: s : [p >= 1] : [p - 1] & [q + 1] : 2;
  immediate: i : [q >= 1] : [q - 1] & [p + 1] : 3;
  j : [q >= 1] : [q - 1] : DeterministicFiring(1);
  deterministic: d : [p >= 1] : [p - 1] : 1.5;
})");
  auto m = kit.model();
  // j stands in the immediate section, yet its own DeterministicFiring makes it kind 2, so it
  // shares the deterministic list with d.
  EXPECT_EQ(m->getFiringKinds(), (std::vector<uint32_t>{0, 1, 2, 2}));
  EXPECT_EQ(values(m->getImmediateTransitions()), (std::vector<uint32_t>{1}));
  EXPECT_EQ(values(m->getDeterministicTransitions()), (std::vector<uint32_t>{2, 3}));
}

// With no transitions the model must still be built, with empty lists and functions instead of an
// error.
TEST(MarkovModel, NetWithoutTransitions) {
  ChainKit kit("spn [n] { places: p = 1; }");
  auto m = kit.model();
  EXPECT_EQ(m->numberOfTransitions(), 0u);
  EXPECT_TRUE(m->getRateFunctions().empty());
  EXPECT_TRUE(m->getStochasticTransitions().empty());
}

TEST(MarkovModel, LinlogNeedsTokensOnTheTakenPrePlaces) {
  try {
    // The pre-place p starts with 0 tokens, and linlog divides by the initial number. The error
    // arises while the model is built, before any rate is evaluated.
    ChainKit kit("spn [l] { places: p = 0; q = 1; transitions: t : [p >= 1] & [q >= 1] : [p - 1] : linlog(1); }");
    kit.model();
    FAIL() << "no exception";
  } catch (const vesk::exc::ZeroDivisionExc& e) {
    EXPECT_EQ(e.getMsg(), "LINLOG: initial number of tokens is zero!");
    EXPECT_NE(std::string(e.what()).find("Division by zero"), std::string::npos);
  }
  // Behind an inhibitor arc only, the place is not taken.
  ChainKit kit("spn [l] { places: p = 0; q = 1; transitions: t : [p < 1] & [q >= 1] : [q - 1] : linlog(1); }");
  auto m = kit.model();
  EXPECT_EQ(m->numberOfTransitions(), 1u);
}

TEST(MarkovModel, MassActionBecomesOneCompactConstant) {
  ChainKit kit(R"(spn [m] {
constants: double k = 1.5;
places: a = 2; b = 1;
transitions: r : [a >= 2] & [b >= 1] : [a - 2] & [b - 1] : MassAction(2 * k);
})");
  auto m = kit.model();
  auto* f = dynamic_cast<const vesk::functions::MassActionFunction*>(m->getRateFunctions()[0]);
  ASSERT_NE(f, nullptr);
  // The constant expression is folded into one number when the model is built: 2 * 1.5 = 3.
  EXPECT_DOUBLE_EQ(f->getRate(), 3);
  // Its argument registers the pre-places with their weights and marks them.
  std::unique_ptr<vesk::functions::FunctionArgument> a(m->getFunctionArgument(0));
  EXPECT_NE(dynamic_cast<vesk::functions::MassActionFunctionArgument*>(a.get()), nullptr);
  // The flags are set by the getFunctionArgument call above, so they can only be read after it.
  // Both arc lists, al and revAl, must carry the mark at the same position.
  const auto& al = *m->getTrDetails(0).al;
  for (uint32_t k = 0; k < al.size(); ++k) {
    EXPECT_TRUE(al[k].flag);
    EXPECT_TRUE((*m->getTrDetails(0).revAl)[k].flag);
  }
}

// Which argument a rate gets, with and without `simulative`, and which
// places the traversal must hand it.
TEST(MarkovModel, ArgumentKinds) {
  const char* net = R"(spn [a] {
places: p = 1; q = 0;
transitions:
  t : [p >= 1] : [p - 1] & [q + 1] : q * 0.5;
  u : [q >= 1] : [q - 1] & [p + 1] : MassAction(2);
})";
  struct Case {
    bool simulative;
    const std::type_info& reading;
  };
  // Only the argument for the rate that reads q changes with the option; the mass action rate of u
  // gets the same kind in both runs. Comparing typeid demands the exact class, where a
  // dynamic_cast would also accept a derived one.
  for (const Case& c : {Case{false, typeid(vesk::functions::VectorBasedFunctionArgument)},
                        Case{true, typeid(vesk::functions::ExtendedFunctionArgument)}}) {
    SCOPED_TRACE(c.simulative);
    ChainKit kit(net);
    kit.options.simulative.setValue(c.simulative);
    auto m = kit.model();
    std::unique_ptr<vesk::functions::FunctionArgument> t(m->getFunctionArgument(0));
    EXPECT_EQ(typeid(*t), c.reading);
    // t reads q only: p's elements stay unmarked.
    const auto& al = *m->getTrDetails(0).al;
    ASSERT_EQ(al.size(), 2u);
    EXPECT_FALSE(al[0].flag);
    EXPECT_TRUE(al[1].flag);
    EXPECT_TRUE((*m->getTrDetails(0).revAl)[1].flag);
    std::unique_ptr<vesk::functions::FunctionArgument> u(m->getFunctionArgument(1));
    EXPECT_EQ(typeid(*u), typeid(vesk::functions::MassActionFunctionArgument));
  }
}

TEST(MarkovModel, SimulationArgumentWithoutPairCountsIsPlain) {
  ChainKit kit("spn [s] { places: p = 1; transitions: t : [p < 3] : [p + 1] : p; }");
  // The same kit serves both runs, and a new model is built after each change of the option.
  // Either way the argument must be the plain extended one.
  for (bool bookkeeping : {false, true}) {
    kit.options.bookkeeping.setValue(bookkeeping);
    auto m = kit.model();
    std::unique_ptr<vesk::functions::FunctionArgument> a(m->createFunctionArgumentForSimulation());
    EXPECT_EQ(typeid(*a), typeid(vesk::functions::ExtendedFunctionArgument));
  }
}

// A copy's functions are its own: scaling them (the uniformisation does)
// leaves the source's rates alone, and the copy outlives its source.
TEST(MarkovModel, CopiesOwnTheirRateFunctions) {
  ChainKit kit(R"(spn [c] {
places: p = 1; q = 0;
transitions:
  t : [p >= 1] : [p - 1] & [q + 1] : 2;
  u : [q >= 1] : [q - 1] & [p + 1] : 3 * q;
  r : [p >= 1] : [p - 1] & [q + 1] : MassAction(5);
})");
  auto m = kit.model();
  auto copy = std::make_unique<MarkovModel>(*m);
  EXPECT_EQ(copy->getFiringKinds(), m->getFiringKinds());
  ASSERT_EQ(copy->numberOfTransitions(), 3u);
  EXPECT_NE(copy->getTrDetails(0).al, m->getTrDetails(0).al);
  EXPECT_TRUE(kelvor::ptnet_idd::PTNetIddConfig::equalAL(*copy->getTrDetails(0).al, *m->getTrDetails(0).al));
  const Marking at{1, 1};
  for (uint32_t t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    EXPECT_NE(copy->getRateFunctions()[t], m->getRateFunctions()[t]);
    // At p = 1, q = 1 the rates are 2, 3 and 5. The source's value is taken before the copy is
    // scaled, so the last check of the loop would notice a function shared by both models.
    const double rate = ChainKit::rate(*m, t, at);
    EXPECT_DOUBLE_EQ(ChainKit::rate(*copy, t, at), rate);
    *copy->getRateFunctions()[t] /= 4;
    EXPECT_DOUBLE_EQ(ChainKit::rate(*copy, t, at), rate / 4);
    EXPECT_DOUBLE_EQ(ChainKit::rate(*m, t, at), rate);
  }
  // Copied after the scaling, so it takes over the divided rates: 3 * q / 4 = 0.75 at q = 1. Its
  // direct source is then destroyed, and evaluating it still has to work.
  MarkovModel second(*copy);
  copy.reset();
  EXPECT_DOUBLE_EQ(ChainKit::rate(second, 1, at), 3.0 / 4);
}

}  // namespace
