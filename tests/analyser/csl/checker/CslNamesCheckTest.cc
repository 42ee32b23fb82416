#include <gtest/gtest.h>

#include <sstream>

#include "analyser/csl/checker/CslModelChecker.h"
#include "common/dd/BasicDictionary.h"
#include "common/formula/ILFormula.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Idd.h"

namespace {

using vesk::idd::Idd;
using vesk::il::ILFormula;
using F = kelvor::csl::CSLFormula<ILFormula>;
using Checker = kelvor::csl::CslModelChecker<void, ILFormula>;

class CslNamesCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    dict_.setName(0, "p");
    dict_.setName(1, "q");
    Idd::init(&dict_, vesk::idd::IDDInit{20000, 10, 9, 7, 7, 6, 6, 1024, 64});
  }
  void TearDown() override { Idd::done(); }
  vesk::dd::BasicDictionary dict_{2};
};

// Atoms anywhere below the operators are looked at, the first unknown name
// ends the check, and nothing is written to the given stream.
TEST_F(CslNamesCheck, FindsUnknownNamesBelowEveryOperator) {
  const F p = F::create(ILFormula::createVarIn("p", 1, 3));
  const F q = F::create(ILFormula::createVarVal(ILFormula::GE, "q", 2));
  const F bad = F::create(ILFormula::createVarVal(ILFormula::EQ, "nowhere", 1));
  std::ostringstream out;

  F deep = p;
  for (int i = 0; i < 100000; ++i) deep = F::create(i % 2 == 0 ? F::AND : F::OR, deep, q);
  const F until = F::create(F::PROB_QUERY, F::create(F::UNTIL, deep, q));
  EXPECT_TRUE(Checker::namesCheck_(until, out));

  testing::internal::CaptureStderr();
  EXPECT_FALSE(Checker::namesCheck_(F::create(F::PROB_QUERY, F::create(F::UNTIL, p, F::create(F::NEG, bad))), out));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown names:\nnowhere\n");
  EXPECT_EQ(out.str(), "");
}

// A comparison of two functions names the places its functions read once
// the registered functions and constants are in: K is a constant, twice(x)
// a function of its argument.
TEST_F(CslNamesCheck, ComparisonsNameThePlacesTheirFunctionsRead) {
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder(registry);
  builder.setImmediateSubstitution(false);
  vesk::functions::BisonFunctionParser parser(builder);
  registry.registerFunction("K", vesk::functions::parseFunctionString(parser, "3"));
  registry.registerFunction("twice", vesk::functions::parseFunctionString(parser, "2 * x"), {"x"});
  const auto fn = [&](const char* text) { return vesk::functions::parseFunctionString(parser, text); };
  const struct {
    const char* left;
    const char* right;
    const char* unknown;  // the error stream, empty when the check passes
  } rows[] = {
      {"p", "K", ""},
      {"twice(p) + q", "K * q", ""},
      {"Nope", "0", "Unknown names:\nNope\n"},
      {"p", "Nope + Zed * K", "Unknown names:\nNope\nZed\n"},
      {"twice(Nope)", "q", "Unknown names:\nNope\n"},
      {"undefined(p)", "1", "Unknown names:\nundefined\n"},
  };
  for (const auto& row : rows) {
    const F cmp = F::create(F::COMPARISON, F::create(F::GT, fn(row.left), fn(row.right)));
    // Below the path operators, behind an atom that passes.
    const F p = F::create(ILFormula::createVarIn("p", 1, 3));
    const F formula = F::create(F::PROB_QUERY, F::create(F::UNTIL, p, F::create(F::NEG, cmp)));
    const std::string before = formula.getRep()->toString();
    std::ostringstream out;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Checker::namesCheck_(formula, out, registry), *row.unknown == 0) << row.left << " > " << row.right;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), row.unknown) << row.left << " > " << row.right;
    // The functions are left as they were read.
    EXPECT_EQ(formula.getRep()->toString(), before);
  }
}

}  // namespace
