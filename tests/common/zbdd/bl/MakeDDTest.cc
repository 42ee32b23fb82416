/*
 * Translates formulas into zero-suppressed diagrams and checks the result mostly by root, against
 * sets built directly or by another route. Names are resolved through the dictionary that the
 * fixture fills and hands to the package, so a formula can only use a, b and c. Failure paths are
 * checked through the text on stderr and the exception.
 */
#include <gtest/gtest.h>

#include "common/dd/BasicDictionary.h"
#include "common/zbdd/Queries.h"
#include "common/zbdd/SetOps.h"
#include "common/zbdd/bl/MakeDD.h"

namespace {

using vesk::bl::BLFormula;
using vesk::zbdd::Zbdd;

class ZbddMakeDD : public testing::Test {
 protected:
  void SetUp() override {
    // Names variables 0, 1 and 2 as a, b and c; the tests below rely on a being variable 0.
    for (uint32_t v = 0; v < 3; ++v) dict_.setName(v, std::string(1, static_cast<char>('a' + v)));
    Zbdd::init(&dict_, vesk::zbdd::ZbddInit{4096, 10, 8, 8, 8, 6, 6});
  }
  void TearDown() override { Zbdd::done(); }
  vesk::dd::BasicDictionary dict_{3};
};

TEST_F(ZbddMakeDD, Translation) {
  const BLFormula a = BLFormula::createVar("a");
  const BLFormula notA = BLFormula::createNeg(a);
  const BLFormula b = BLFormula::createVar("b");
  EXPECT_EQ(vesk::bl::makeDD(BLFormula::createConst(BLFormula::TRUE_)).getRoot(), Zbdd(Zbdd::ALL).getRoot());
  EXPECT_TRUE(vesk::zbdd::empty(vesk::bl::makeDD(BLFormula::createConst(BLFormula::FALSE_))));
  EXPECT_EQ(vesk::bl::makeDD(a).getRoot(), Zbdd(0, true).getRoot());
  EXPECT_EQ(vesk::bl::makeDD(notA).getRoot(), Zbdd(0, false).getRoot());
  EXPECT_EQ(vesk::bl::makeDD(notA).getRoot(), vesk::zbdd::neg(vesk::bl::makeDD(a)).getRoot());
  EXPECT_TRUE(vesk::zbdd::empty(vesk::bl::makeDD(BLFormula::createBinary(BLFormula::AND, a, notA))));
  EXPECT_EQ(vesk::bl::makeDD(BLFormula::createBinary(BLFormula::OR, a, notA)).getRoot(), Zbdd(Zbdd::ALL).getRoot());
  // not (a and b): the complement of a set that is not a single variable.
  const Zbdd nand = vesk::bl::makeDD(BLFormula::createNeg(BLFormula::createBinary(BLFormula::AND, a, b)));
  // Of the 8 markings over three variables, 2 have both a and b set, with c free, which leaves 6.
  EXPECT_EQ(vesk::zbdd::getStateNr(nand).toString(false), "6");
  // Not normalised: the last row of the translation.
  EXPECT_TRUE(vesk::zbdd::empty(vesk::bl::makeDD(BLFormula::createBinary(BLFormula::IMP, a, b))));
}

TEST_F(ZbddMakeDD, UnknownNames) {
  const BLFormula f = BLFormula::createBinary(BLFormula::OR, BLFormula::createVar("a"), BLFormula::createVar("zz"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(vesk::bl::checkVarNames(f));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown names:\nzz\n");
  // The first capture has been read by now, as only one may be active at a time. makeDD must print
  // the same report itself before it throws.
  testing::internal::CaptureStderr();
  try {
    vesk::bl::makeDD(f);
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Faulty IL formula");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown names:\nzz\n");
  EXPECT_TRUE(vesk::bl::checkVarNames(BLFormula::createVar("c")));
}

// 100,000 connectives deep: the translation keeps its operands on the heap.
TEST_F(ZbddMakeDD, DeepChainsOfConnectives) {
  constexpr int kDepth = 100000;
  const BLFormula a = BLFormula::createVar("a");
  const BLFormula b = BLFormula::createVar("b");
  BLFormula conj = b, disj = a;
  // conj nests to the right and disj to the left, with three connectives per round in disj, so
  // both operand sides get deep. Each step keeps the meaning: true and b is b, and a or a, negated
  // twice, is a.
  for (int i = 0; i < kDepth; ++i) {
    conj = BLFormula::createBinary(BLFormula::AND, BLFormula::createConst(BLFormula::TRUE_), conj);
    disj = BLFormula::createNeg(BLFormula::createNeg(BLFormula::createBinary(BLFormula::OR, disj, a)));
  }
  EXPECT_EQ(vesk::bl::makeDD(conj).getRoot(), vesk::bl::makeDD(b).getRoot());
  EXPECT_EQ(vesk::bl::makeDD(disj).getRoot(), vesk::bl::makeDD(a).getRoot());
}

}  // namespace
