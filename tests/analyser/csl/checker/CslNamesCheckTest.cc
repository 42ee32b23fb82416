#include <gtest/gtest.h>

#include <sstream>

#include "analyser/csl/checker/CslModelChecker.h"
#include "common/dd/BasicDictionary.h"
#include "common/formula/ILFormula.h"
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

}  // namespace
