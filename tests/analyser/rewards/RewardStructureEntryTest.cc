/*
 * Checks how reward entries print and which of them give a transition name. Each test parses its
 * reward texts through Functions, keeps the resulting functions in its own unique_ptrs and hands
 * plain pointers to the entries, so the functions must outlive them. Guards are built directly
 * rather than parsed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "analyser/rewards/RewardStructureEntry.h"
#include "analyser/rewards/TransitionRewardStructureEntry.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"

namespace {

using kelvor::rewards::RewardStructureEntry;
using kelvor::rewards::TransitionRewardStructureEntry;
using vesk::il::ILFormula;

// The builder must be declared before the parser, which is initialised from it. The registry is
// the one fReg() returns, not one made per test.
struct Functions {
  vesk::functions::SIMFunctionBuilder builder{vesk::functions::fReg()};
  vesk::functions::BisonFunctionParser parser{builder};
  std::unique_ptr<vesk::functions::Function> parse(const std::string& text) {
    return std::unique_ptr<vesk::functions::Function>(vesk::functions::parseFunctionString(parser, text));
  }
};

// Taking the base type sends both kinds of entry through the same output operator.
std::string text(const RewardStructureEntry& entry) {
  std::ostringstream os;
  os << entry;
  return os.str();
}

TEST(RewardStructureEntry, StateAndTransitionEntriesPrintWithoutLineEnd) {
  Functions f;
  const auto sum = f.parse("P1+P2");
  const auto one = f.parse("1.0");
  const ILFormula guard = ILFormula::createVarVal(ILFormula::GE, "P1", 2);
  const ILFormula always = ILFormula::createConst(ILFormula::TRUE_);

  EXPECT_EQ(text(RewardStructureEntry(guard, sum.get())), "P1 >= 2: (P1 + P2);");
  // The printed number is the parsed value, not the source text: "1.0" comes out as 1.
  EXPECT_EQ(text(RewardStructureEntry(always, one.get())), "true: 1;");

  const TransitionRewardStructureEntry impulse(always, one.get(), "T");
  // Printed through the base: the entry's own form.
  const RewardStructureEntry& base = impulse;
  EXPECT_EQ(text(base), "[T] true: 1;");
  // The brackets stay when the name is empty, so the line still differs from the "true: 1;" of a
  // state entry.
  EXPECT_EQ(text(TransitionRewardStructureEntry(always, one.get(), "")), "[] true: 1;");
}

TEST(RewardStructureEntry, OnlyTransitionEntriesNameATransition) {
  Functions f;
  const auto one = f.parse("1.0");
  const ILFormula always = ILFormula::createConst(ILFormula::TRUE_);
  const RewardStructureEntry state(always, one.get());
  const TransitionRewardStructureEntry impulse(always, one.get(), "T");
  EXPECT_FALSE(state.isTransitionReward());
  EXPECT_TRUE(impulse.isTransitionReward());
  EXPECT_EQ(impulse.getTrName(), "T");
  try {
    state.getTrName();
    // Reached only if getTrName() returns, since a try block without an exception would otherwise
    // pass unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "should not be called from base class");
  }
  // A copy shares guard and function.
  const TransitionRewardStructureEntry copy = impulse;
  EXPECT_EQ(copy.reward, one.get());
  // Compares the guards' representations themselves, not their printed text.
  EXPECT_EQ(copy.guard.getRep(), always.getRep());
  EXPECT_EQ(copy.getTrName(), "T");
}

}  // namespace
