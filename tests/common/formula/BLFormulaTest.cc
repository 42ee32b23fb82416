// Boolean state formulas: printing, checks and transformations.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/exc/Exc.h"
#include "common/formula/BLFormula.h"
#include "common/formula/BLTransformations.h"

using vesk::bl::BLFormula;
using T = BLFormula;

namespace {

std::string str(const BLFormula& f) { return f.getRep()->toString(); }

// Knows the single name "a", so any other variable counts as unknown.
class Known : public vesk::formula::NamesChecker {
 public:
  bool checkName(const std::string& name) override { return name == "a"; }
};

}  // namespace

TEST(BLFormula, PrintsEveryToken) {
  BLFormula a = T::createVar("a");
  BLFormula b = T::createVar("b");
  struct Case {
    BLFormula f;
    const char* text;
  };
  // The binary cases pass b before a on purpose. AND, OR and EQV are commutative and print the
  // older operand first, here a, while the two implications keep the order given. A name such as
  // p-1 is printed in quotes.
  const Case cases[] = {
      {T::createConst(T::FALSE_), "false"},
      {T::createConst(T::TRUE_), "true"},
      {a, "a"},
      {T::createVar("p-1"), "\"p-1\""},
      {T::createNeg(a), "! (a)"},
      {T::createBinary(T::AND, b, a), "a && b"},
      {T::createBinary(T::OR, b, a), "(a || b)"},
      {T::createBinary(T::IMP, b, a), "(b -> a)"},
      {T::createBinary(T::RIMP, b, a), "(b <- a)"},
      {T::createBinary(T::EQV, b, a), "(a <-> b)"},
      {T::createUnary(T::NEG, b), "! (b)"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.f), c.text);
  EXPECT_EQ(a.getToken(), T::VAR);
  EXPECT_EQ(a.getName(), "a");
}

TEST(BLFormula, IntegrityWantsNames) {
  try {
    // The nameless variable sits below a negation, so the check has to descend from the root to
    // find it.
    T::createNeg(T::createVar("")).getRep()->checkIntegrity();
    ADD_FAILURE() << "empty name passed";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "empty name");
  }
}

TEST(BLFormula, NormalisesEquivalenceWithSharedOperands) {
  BLFormula a = T::createVar("a");
  BLFormula b = T::createVar("b");
  BLFormula n = vesk::bl::normalize(T::createBinary(T::EQV, a, b));
  EXPECT_EQ(str(n), "(a && b || ! (a) && ! (b))");
  // These compare node addresses: the first operand of the conjunction and the operand under the
  // first negation must be the very node of a, not an equal copy.
  EXPECT_EQ(n.getRep()->getDown()->getDown(), a.getRep());
  EXPECT_EQ(n.getRep()->getRight()->getDown()->getDown(), a.getRep());
  BLFormula imp = vesk::bl::normalize(T::createBinary(T::IMP, a, b));
  // a -> b becomes "not a, or b"; b prints first because its node is older than the new negation.
  EXPECT_EQ(str(imp), "(b || ! (a))");
  EXPECT_EQ(str(vesk::bl::normalize(T::createBinary(T::RIMP, a, b))), "(a || ! (b))");
}

TEST(BLFormula, PushesNegationsToVariables) {
  BLFormula a = T::createVar("a");
  BLFormula b = T::createVar("b");
  EXPECT_EQ(str(vesk::bl::pushNeg(T::createNeg(T::createBinary(T::AND, a, b)))), "(! (a) || ! (b))");
  // Two negations cancel to the original node, so no new one is made for a.
  EXPECT_EQ(vesk::bl::pushNeg(T::createNeg(T::createNeg(a))).getRep(), a.getRep());
  EXPECT_EQ(str(vesk::bl::pushNeg(T::createNeg(T::createConst(T::TRUE_)))), "false");
  try {
    // Pushing negations requires a normalized formula, and an implication is refused even when no
    // negation stands above it.
    vesk::bl::pushNeg(T::createBinary(T::IMP, a, b));
    ADD_FAILURE() << "implication pushed";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "not normalized formula!");
  }
  // Negating a negation strips it instead of adding a second one.
  EXPECT_EQ(vesk::bl::neg(T::createNeg(a)).getRep(), a.getRep());
}

TEST(BLFormula, SimplifiesByNodeIdentityOnly) {
  BLFormula a = T::createVar("a");
  // Same name as a but a separate node, which the simplifier does not treat as equal.
  BLFormula a2 = T::createVar("a");
  BLFormula t = T::createConst(T::TRUE_);
  BLFormula f = T::createConst(T::FALSE_);
  struct Case {
    BLFormula in;
    const char* text;
  };
  // The first two cases differ only in node identity: a && a2 stays, a && a collapses to a. The
  // constant cases put the constant on either side. The last one shows that simplify also takes
  // connectives outside the normal form, as a -> a turns into "a or not a" and so into true.
  const Case cases[] = {
      {T::createBinary(T::AND, a, a2), "a && a"},
      {T::createBinary(T::AND, a, a), "a"},
      {T::createBinary(T::AND, t, a), "a"},
      {T::createBinary(T::AND, a, f), "false"},
      {T::createBinary(T::OR, a, t), "true"},
      {T::createBinary(T::OR, f, a), "a"},
      {T::createBinary(T::AND, a, T::createNeg(a)), "false"},
      {T::createBinary(T::OR, T::createNeg(a), a), "true"},
      {T::createBinary(T::IMP, a, a), "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(vesk::bl::simplify(c.in)), c.text) << str(c.in);
}

TEST(BLFormula, CheckNamesListsEveryUnknownOccurrence) {
  Known known;
  BLFormula x = T::createVar("x");
  // x is one node used twice and is reported twice, so occurrences are listed rather than distinct
  // names or nodes. The known name a does not appear.
  BLFormula f = T::createBinary(T::OR, T::createVar("a"), T::createBinary(T::AND, x, T::createNeg(x)));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f.checkNames(known));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown names:\nx\nx\n");
  // A default-constructed formula has no names to reject and passes.
  EXPECT_TRUE(BLFormula().checkNames(known));
}
