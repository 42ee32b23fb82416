/*
 * Checks that makeDD turns a formula into the diagram of exactly the markings that satisfy it.
 * Small formulas are compared marking by marking with a C++ predicate inside a finite box.
 * Constants, tautologies and long chains are compared by root number instead, which works because
 * equal sets share one canonical node. The remaining tests cover names the dictionary lacks and
 * the global interrupt flag. The diagram package is static, so the fixture opens it before a test
 * and closes it afterwards, and handles stay local to the test bodies.
 */
#include <gtest/gtest.h>

#include <functional>

#include "IddTestSupport.h"
#include "common/exc/Interrupt.h"
#include "common/idd/ILMakeDD.h"
#include "common/idd/Neg.h"

namespace {

using kelvor::test::Explicit;
using kelvor::test::explicitOf;
using kelvor::test::Marking;
using vesk::idd::Idd;
using vesk::il::ILFormula;
using vesk::il::INFTY;

class ILMakeDD : public ::testing::Test {
 protected:
  // Puts p on variable 0 and q on variable 1, so m[0] and m[1] in the predicates below are the
  // counts of p and q.
  void SetUp() override {
    dict_.setName(0, "p");
    dict_.setName(1, "q");
    Idd::init(&dict_, kelvor::test::smallPreset());
  }
  void TearDown() override { Idd::done(); }
  // Idd::init gets its address, so it is a fixture member and still exists when TearDown calls
  // Idd::done().
  vesk::dd::BasicDictionary dict_{2};
};

// Largest count per variable, inclusive, which makes 7 * 7 = 49 markings. It lies above 5, the
// largest finite constant in the cases, so both sides of each bound are tried: p < 5 is also
// tested with p = 5 and p = 6.
constexpr uint32_t kBox = 6;

// Builds the expected set from the predicate alone, without any diagram. It runs over the same box
// as explicitOf, so the two sets can be compared directly; q < 3, for example, gives 7 * 3 = 21
// markings.
Explicit where(const std::function<bool(const Marking&)>& f) {
  Explicit e;
  kelvor::test::forEachInBox(2, kBox, [&](const Marking& m) {
    if (f(m)) e.insert(m);
  });
  return e;
}

TEST_F(ILMakeDD, AtomsAndConnectives) {
  const ILFormula p2 = ILFormula::createVarVal(ILFormula::GE, "p", 2);
  const ILFormula q3 = ILFormula::createVarVal(ILFormula::LT, "q", 3);
  struct Case {
    const char* what;
    ILFormula f;
    std::function<bool(const Marking&)> holds;
  };
  // The predicates spell out each connective by hand. For "<-" the marking p = 0, q = 3 satisfies
  // the formula because q < 3 is false, while p = 0, q = 2 does not.
  const Case cases[] = {
      {"2 <= p < 5", ILFormula::createVarIn("p", 2, 5), [](const Marking& m) { return m[0] >= 2 && m[0] < 5; }},
      {"p == 3", ILFormula::createVarVal(ILFormula::EQ, "p", 3), [](const Marking& m) { return m[0] == 3; }},
      {"p != 3", ILFormula::createVarVal(ILFormula::NEQ, "p", 3), [](const Marking& m) { return m[0] != 3; }},
      {"p >= 2", p2, [](const Marking& m) { return m[0] >= 2; }},
      {"p <= 2", ILFormula::createVarVal(ILFormula::LE, "p", 2), [](const Marking& m) { return m[0] <= 2; }},
      {"q < 3", q3, [](const Marking& m) { return m[1] < 3; }},
      {"q > 3", ILFormula::createVarVal(ILFormula::GT, "q", 3), [](const Marking& m) { return m[1] > 3; }},
      {"!(p >= 2)", ILFormula::createNeg(p2), [](const Marking& m) { return m[0] < 2; }},
      {"&&", ILFormula::createBinary(ILFormula::AND, p2, q3), [](const Marking& m) { return m[0] >= 2 && m[1] < 3; }},
      {"||", ILFormula::createBinary(ILFormula::OR, p2, q3), [](const Marking& m) { return m[0] >= 2 || m[1] < 3; }},
      {"->", ILFormula::createBinary(ILFormula::IMP, p2, q3), [](const Marking& m) { return m[0] < 2 || m[1] < 3; }},
      {"<-", ILFormula::createBinary(ILFormula::RIMP, p2, q3), [](const Marking& m) { return m[0] >= 2 || m[1] >= 3; }},
      {"<->", ILFormula::createBinary(ILFormula::EQV, p2, q3),
       [](const Marking& m) { return (m[0] >= 2) == (m[1] < 3); }},
      // oo is above every count
      {"2 <= p < oo", ILFormula::createVarIn("p", 2, INFTY), [](const Marking& m) { return m[0] >= 2; }},
      {"p == oo", ILFormula::createVarVal(ILFormula::EQ, "p", INFTY), [](const Marking&) { return false; }},
      {"p < oo", ILFormula::createVarVal(ILFormula::LT, "p", INFTY), [](const Marking&) { return true; }},
  };
  for (const Case& c : cases) {
    const Idd s = vesk::il::makeDD(c.f);
    EXPECT_EQ(explicitOf(s.getRoot(), 2, kBox), where(c.holds)) << c.what;
  }
  // Results that hold everywhere or nowhere must reduce to a terminal, with no inner node left: no
  // count is below 0, and every count is at least 0.
  EXPECT_EQ(vesk::il::makeDD(ILFormula::createConst(ILFormula::TRUE_)).getRoot(), Idd::ALL);
  EXPECT_EQ(vesk::il::makeDD(ILFormula::createConst(ILFormula::FALSE_)).getRoot(), Idd::EMPTY);
  EXPECT_EQ(vesk::il::makeDD(ILFormula::createVarVal(ILFormula::LT, "p", 0)).getRoot(), Idd::EMPTY);
  EXPECT_EQ(vesk::il::makeDD(ILFormula::createVarVal(ILFormula::GE, "p", 0)).getRoot(), Idd::ALL);
  EXPECT_EQ(vesk::il::makeDD(ILFormula::createBinary(ILFormula::EQV, p2, p2)).getRoot(), Idd::ALL);
  // The same set built by hand from complement and union must end in the very same node, not just
  // in an equal set.
  EXPECT_EQ(vesk::il::makeDD(ILFormula::createBinary(ILFormula::IMP, p2, q3)).getRoot(),
            vesk::idd::unio(vesk::idd::neg(vesk::il::makeDD(p2)), vesk::il::makeDD(q3)).getRoot());
}

TEST_F(ILMakeDD, UnknownNamesBuildNothing) {
  // The left operand is valid and only x is unknown, so a translation that built operands before
  // checking names would leave a node for p behind.
  const ILFormula f = ILFormula::createBinary(ILFormula::AND, ILFormula::createVarVal(ILFormula::GE, "p", 2),
                                              ILFormula::createVarVal(ILFormula::EQ, "x", 1));
  const uint32_t nodes = Idd::getOvNodeNr();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(vesk::il::checkVarNames(f));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown names:\nx\n");
  // Keeps whatever makeDD writes to the standard error out of the test log; the text is not
  // compared here.
  testing::internal::CaptureStderr();
  try {
    vesk::il::makeDD(f);
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_NE(std::string(e.what()).find("Faulty IL formula"), std::string::npos);
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Idd::getOvNodeNr(), nodes);
  EXPECT_TRUE(vesk::il::checkVarNames(ILFormula::createVarVal(ILFormula::GE, "q", 2)));
}

// A guard as long as a file can make it: a chain of 100,000 connectives is
// that deep, and the translation must not spend a stack frame per operand.
TEST_F(ILMakeDD, DeepChainsOfConnectives) {
  constexpr int kDepth = 100000;
  const ILFormula p2 = ILFormula::createVarVal(ILFormula::GE, "p", 2);
  const ILFormula q3 = ILFormula::createVarVal(ILFormula::LT, "q", 3);
  const ILFormula all = ILFormula::createConst(ILFormula::TRUE_);
  // The three chains nest differently: conj grows in its right operand, disj in its left one, and
  // mixed in the left one with a negation around each connective.
  ILFormula conj = q3, disj = p2, mixed = p2;
  for (int i = 0; i < kDepth; ++i) {
    conj = ILFormula::createBinary(ILFormula::AND, all, conj);
    disj = ILFormula::createBinary(ILFormula::OR, disj, p2);
    // p2 matters only in round 0, where !(p2 -> true) is already false. From then on odd rounds
    // give true and even rounds false; the last one, i = 99999, is odd and gives true.
    mixed = ILFormula::createNeg(ILFormula::createBinary(i % 2 == 0 ? ILFormula::IMP : ILFormula::EQV, mixed, all));
  }
  EXPECT_EQ(vesk::il::makeDD(conj).getRoot(), vesk::il::makeDD(q3).getRoot());
  EXPECT_EQ(vesk::il::makeDD(disj).getRoot(), vesk::il::makeDD(p2).getRoot());
  // !(x -> true) is false, and !(false <-> true) is true again.
  EXPECT_EQ(vesk::il::makeDD(mixed).getRoot(), Idd::ALL);
}

// Every step of a long chain is a small operation: the chain itself polls.
TEST_F(ILMakeDD, LongChainStopsOnTheFlag) {
  const ILFormula q3 = ILFormula::createVarVal(ILFormula::LT, "q", 3);
  ILFormula conj = q3;
  // Each conjunction repeats q3, so the set never changes and no single step is large.
  for (int i = 0; i < 10000; ++i) conj = ILFormula::createBinary(ILFormula::AND, q3, conj);
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(vesk::il::makeDD(conj), vesk::exc::InterruptExc);
  // A short formula still answers.
  const Idd one = vesk::il::makeDD(ILFormula::createBinary(ILFormula::AND, q3, q3));
  // The flag is global and TearDown does not touch it. It must be down before the long chain is
  // translated again, and before other tests run.
  PROG_WAS_INTERRUPTED = false;
  EXPECT_EQ(one.getRoot(), vesk::il::makeDD(q3).getRoot());
  // The interrupted run must not have left anything that changes the result of a second, complete
  // run.
  EXPECT_EQ(vesk::il::makeDD(conj).getRoot(), one.getRoot());
}

}  // namespace
