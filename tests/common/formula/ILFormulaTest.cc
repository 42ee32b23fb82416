// Interval state formulas: printing, checks, normalisation, negation
// pushing and simplification.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/exc/Exc.h"
#include "common/formula/ILFormula.h"
#include "common/formula/ILLabel.h"
#include "common/formula/ILTransformations.h"

using vesk::il::ILFormula;
using vesk::il::INFTY;
using T = ILFormula;

namespace {

std::string str(const ILFormula& f) { return f.getRep()->toString(); }

// Builds the atom lo<=p<hi. The upper bound is exclusive, and INFTY there prints as oo.
ILFormula in(const std::string& p, uint32_t lo, uint32_t hi) { return T::createVarIn(p, lo, hi); }

// Returns the message of the Exc that fn raises, or a marker text when it raises nothing, so a
// missing exception shows as an ordinary mismatch. Other exception types pass through.
std::string raised(const auto& fn) {
  try {
    fn();
  } catch (const vesk::exc::Exc& e) {
    return e.getMsg();
  }
  return "(nothing raised)";
}

class Known : public vesk::formula::NamesChecker {
 public:
  explicit Known(std::set<std::string> names) : names_(std::move(names)) {}
  bool checkName(const std::string& name) override { return names_.count(name) > 0; }

 private:
  std::set<std::string> names_;
};

}  // namespace

TEST(ILFormula, PrintsEveryToken) {
  ILFormula p = in("p", 2, INFTY);
  ILFormula q = T::createVarVal(T::GE, "q", 3);
  struct Case {
    ILFormula f;
    const char* text;
  };
  // Comparisons keep their operator in print; only interval atoms use the lo<=p<hi form. EQV is
  // built from q and p but prints p first, as the older node, while IMP and RIMP keep their order.
  // Names with a dot or a quote are put in quotes, with the inner quote escaped.
  const Case cases[] = {
      {T::createConst(T::FALSE_), "false"},
      {T::createConst(T::TRUE_), "true"},
      {p, "2<=p<oo"},
      {in("p", 0, 5), "0<=p<5"},
      {T::createVarVal(T::EQ, "p", 3), "p == 3"},
      {T::createVarVal(T::NEQ, "p", 3), "p != 3"},
      {q, "q >= 3"},
      {T::createVarVal(T::LE, "p", 3), "p <= 3"},
      {T::createVarVal(T::LT, "p", 3), "p < 3"},
      {T::createVarVal(T::GT, "p", 3), "p > 3"},
      {T::createNeg(p), "! (2<=p<oo)"},
      {T::createBinary(T::AND, p, q), "2<=p<oo && q >= 3"},
      {T::createBinary(T::OR, p, q), "(2<=p<oo || q >= 3)"},
      {T::createBinary(T::IMP, q, p), "(q >= 3 -> 2<=p<oo)"},
      {T::createBinary(T::RIMP, q, p), "(q >= 3 <- 2<=p<oo)"},
      {T::createBinary(T::EQV, q, p), "(2<=p<oo <-> q >= 3)"},
      {T::createVarVal(T::GE, "a.b", 1), "\"a.b\" >= 1"},
      {in("x\"y", 1, 2), "1<=\"x\\\"y\"<2"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.f), c.text);
}

TEST(ILFormula, Accessors) {
  ILFormula p = in("p", 2, 7);
  EXPECT_EQ(p.getToken(), T::VAR_IN);
  // For an interval atom getVal() gives the lower bound.
  EXPECT_EQ(p.getVal(), 2u);
  EXPECT_EQ(p.getInterval(), vesk::il::Interval(2, 7));
  EXPECT_EQ(p.getName(), "p");
  EXPECT_EQ(T::createVarIn("r", vesk::il::Interval(1, 4)).getInterval(), vesk::il::Interval(1, 4));
  EXPECT_EQ(T::createVarVal(T::LT, "q", 9).getVal(), 9u);
}

TEST(ILFormula, IntegrityOfAtoms) {
  // INFTY is refused as the value of a comparison but allowed as the upper bound of an interval,
  // as the last check here shows.
  EXPECT_EQ(raised([] { T::createVarVal(T::GE, "p", INFTY).getRep()->checkIntegrity(); }), "value too large");
  EXPECT_EQ(raised([] { in("", 0, 3).getRep()->checkIntegrity(); }), "empty name");
  EXPECT_EQ(raised([] { T::createBinary(T::AND, in("p", 0, 1), in("", 0, 1)).getRep()->checkIntegrity(); }),
            "empty name");
  // The constant carries no name, yet it passes: the demand for a name applies to atoms only.
  EXPECT_NO_THROW(T::createBinary(T::OR, in("p", 0, INFTY), T::createConst(T::TRUE_)).getRep()->checkIntegrity());
}

TEST(ILFormula, LabelOrder) {
  using vesk::il::ILLabel;
  // Reference label for the order. Each later label that must be smaller wins on one field while
  // fields of lower rank are equal or larger: value 0 beats 1 despite the upper bound 9 and the
  // name z, then upper bound 4 beats 5 despite z.
  const ILLabel base(T::VAR_IN, "p", 1, 5);
  EXPECT_FALSE(base.checkLess(base));
  EXPECT_TRUE(ILLabel(T::TRUE_, "", 0, 0).checkLess(base));
  EXPECT_TRUE(ILLabel(T::VAR_IN, "z", 0, 9).checkLess(base));  // value before upper before name
  EXPECT_TRUE(ILLabel(T::VAR_IN, "z", 1, 4).checkLess(base));
  EXPECT_TRUE(ILLabel(T::VAR_IN, "", 1, 5).checkLess(base));  // a prefix first
  // A separate label with equal contents is not less either, so the order is strict and depends on
  // contents, not on the object.
  EXPECT_FALSE(ILLabel(T::VAR_IN, "p", 1, 5).checkLess(base));
}

TEST(ILFormula, NormalisesAtoms) {
  struct Case {
    ILFormula f;
    const char* text;
  };
  // Comparisons become half-open intervals, so an inclusive bound moves up by one: p <= 3 gives
  // 0<=p<4 and p > 3 gives 4<=p<oo. p != 4 needs two intervals, while p != 0 keeps just the upper
  // one because nothing lies below 0. An interval atom that is empty or covers everything turns
  // into a constant.
  const Case cases[] = {
      {T::createVarVal(T::GE, "p", 0), "true"},
      {T::createVarVal(T::GE, "p", 4), "4<=p<oo"},
      {T::createVarVal(T::LT, "p", 0), "false"},
      {T::createVarVal(T::LT, "p", 4), "0<=p<4"},
      {T::createVarVal(T::NEQ, "p", 0), "1<=p<oo"},
      {T::createVarVal(T::NEQ, "p", 4), "(0<=p<4 || 5<=p<oo)"},
      {T::createVarVal(T::EQ, "p", 3), "3<=p<4"},
      {T::createVarVal(T::LE, "p", 3), "0<=p<4"},
      {T::createVarVal(T::GT, "p", 3), "4<=p<oo"},
      {T::createVarVal(T::LE, "p", 4294967294u), "0<=p<oo"},
      // "at most oo" holds always and "above oo" never; no wrap-around.
      {T::createVarVal(T::LE, "p", INFTY), "0<=p<oo"},
      {T::createVarVal(T::GT, "p", INFTY), "()"},
      {in("p", 5, 5), "false"},
      {in("p", 0, INFTY), "true"},
      {in("p", 1, 2), "1<=p<2"},
  };
  for (const Case& c : cases) {
    ILFormula n = vesk::il::normalize(c.f);
    std::string text = str(n);
    // p > oo yields an empty interval atom, not the constant false. It is reduced to a marker so
    // that the test does not depend on which bounds express emptiness.
    if (n.getToken() == T::VAR_IN && n.getInterval().empty()) text = "()";
    EXPECT_EQ(text, c.text) << str(c.f);
  }
  ILFormula atom = in("p", 1, 2);
  // An interval atom that is already normal comes back as the same node.
  EXPECT_EQ(vesk::il::normalize(atom).getRep(), atom.getRep());
  ILFormula leNear = vesk::il::normalize(T::createVarVal(T::LE, "p", 4294967294u));
  // 4294967294 + 1 prints as oo, so the interval covers every value, yet the result stays an atom;
  // an interval atom given as 0<=p<oo becomes true instead.
  EXPECT_EQ(leNear.getToken(), T::VAR_IN);
}

TEST(ILFormula, NormalisesConnectives) {
  ILFormula a = T::createVarVal(T::GE, "a", 1);
  ILFormula b = T::createVarVal(T::LT, "b", 2);
  // The operands are normalised along with the connective: a >= 1 becomes 1<=a<oo and b < 2
  // becomes 0<=b<2 before they enter the disjunction.
  EXPECT_EQ(str(vesk::il::normalize(T::createBinary(T::IMP, a, b))), "(0<=b<2 || ! (1<=a<oo))");
  EXPECT_EQ(str(vesk::il::normalize(T::createBinary(T::RIMP, a, b))), "(1<=a<oo || ! (0<=b<2))");
  // Normalising leaves the negation in place even though 0<=a<1 would say the same; removing it is
  // the task of pushNeg.
  EXPECT_EQ(str(vesk::il::normalize(T::createNeg(a))), "! (1<=a<oo)");
  ILFormula eqv = vesk::il::normalize(T::createBinary(T::EQV, a, b));
  EXPECT_EQ(str(eqv), "(1<=a<oo && 0<=b<2 || ! (1<=a<oo) && ! (0<=b<2))");
  // Both sides share the normalised operands.
  const auto* both = eqv.getRep()->getDown();
  const auto* neither = eqv.getRep()->getRight();
  // One step further down than on the other side, because each operand here sits under a negation
  // node.
  EXPECT_EQ(neither->getDown()->getDown(), both->getDown());
  EXPECT_EQ(neither->getRight()->getDown(), both->getRight());
}

TEST(ILFormula, Negation) {
  ILFormula p = in("p", 0, 5);
  ILFormula np = T::createNeg(p);
  EXPECT_EQ(vesk::il::neg(np).getRep(), p.getRep());
  EXPECT_EQ(vesk::il::neg(T::createConst(T::TRUE_)).getToken(), T::FALSE_);
  EXPECT_EQ(vesk::il::neg(T::createConst(T::FALSE_)).getToken(), T::TRUE_);
  // Only constants and existing negations are resolved by neg. An interval is wrapped, even one
  // whose complement is a single interval.
  EXPECT_EQ(str(vesk::il::neg(p)), "! (0<=p<5)");
}

TEST(ILFormula, PushesNegations) {
  ILFormula low = in("p", 0, 5);
  ILFormula high = in("p", 5, INFTY);
  ILFormula mid = in("p", 2, 5);
  struct Case {
    ILFormula f;
    const char* text;
  };
  // A negated interval is replaced when its complement is one interval: not 0<=p<5 becomes
  // 5<=p<oo. The complement of 2<=p<5 has two parts, so that negation stays. Negating a
  // conjunction or disjunction swaps the connective and negates both operands. Constants flip, but
  // "... && false" is not folded, since that is left to simplify.
  const Case cases[] = {
      {T::createNeg(low), "5<=p<oo"},
      {T::createNeg(high), "0<=p<5"},
      {T::createNeg(mid), "! (2<=p<5)"},
      {T::createNeg(T::createNeg(mid)), "2<=p<5"},
      {T::createNeg(T::createBinary(T::AND, low, high)), "(5<=p<oo || 0<=p<5)"},
      {T::createNeg(T::createBinary(T::OR, T::createConst(T::TRUE_), mid)), "! (2<=p<5) && false"},
      {T::createBinary(T::AND, T::createNeg(low), T::createConst(T::FALSE_)), "false && 5<=p<oo"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(vesk::il::pushNeg(c.f)), c.text) << str(c.f);
  EXPECT_EQ(vesk::il::pushNeg(T::createNeg(T::createNeg(mid))).getRep(), mid.getRep());
  EXPECT_EQ(raised([&] { vesk::il::pushNeg(T::createBinary(T::IMP, low, high)); }), "not normalized formula!");
  // Comparison atoms are refused under a negation as well; they have to be turned into intervals
  // by normalize first.
  EXPECT_EQ(raised([&] { vesk::il::pushNeg(T::createNeg(T::createVarVal(T::GE, "p", 1))); }),
            "not normalized formula!");
}

TEST(ILFormula, SimplifiesWithTheRewriteRules) {
  struct Case {
    ILFormula f;
    const char* text;
  };
  ILFormula p = in("p", 1, 4);
  ILFormula q = in("q", 1, 2);
  ILFormula r = in("r", 3, 9);
  ILFormula x05 = in("x", 0, 5), x310 = in("x", 3, 10), x03 = in("x", 0, 3), x510 = in("x", 5, 10);
  ILFormula x3oo = in("x", 3, INFTY), x35 = in("x", 3, 5);
  // Overlapping intervals on one place combine: 0<=x<5 and 3<=x<10 give 3<=x<5 under AND and
  // 0<=x<10 under OR. Disjoint ones give false under AND. The adjacent pair 0<=x<3 and 3<=x<oo
  // still becomes true under OR, because together they cover every value. A conjunct that already
  // occurs in a nested conjunction is dropped, and the last case shows that comparisons are
  // normalised on the way.
  const Case cases[] = {
      {T::createBinary(T::AND, x05, x310), "3<=x<5"},
      {T::createBinary(T::AND, x310, x05), "3<=x<5"},
      {T::createBinary(T::AND, x03, x510), "false"},
      {T::createBinary(T::OR, x3oo, x03), "true"},
      {T::createBinary(T::OR, x05, x310), "0<=x<10"},
      // Adjacent intervals are not merged.
      {T::createBinary(T::OR, x35, x03), "(0<=x<3 || 3<=x<5)"},
      {T::createBinary(T::AND, p, T::createConst(T::TRUE_)), "1<=p<4"},
      {T::createBinary(T::AND, T::createConst(T::TRUE_), p), "1<=p<4"},
      {T::createBinary(T::AND, p, T::createConst(T::FALSE_)), "false"},
      {T::createBinary(T::OR, p, T::createConst(T::TRUE_)), "true"},
      {T::createBinary(T::OR, T::createConst(T::FALSE_), p), "1<=p<4"},
      {T::createBinary(T::AND, T::createBinary(T::AND, q, r), q), "1<=q<2 && 3<=r<9"},
      // One operand excludes the other, whichever is asked first.
      {T::createBinary(T::AND, p, T::createNeg(p)), "false"},
      {T::createBinary(T::AND, T::createNeg(p), p), "false"},
      {T::createBinary(T::OR, p, T::createNeg(p)), "true"},
      // Atoms on different places stay apart.
      {T::createBinary(T::AND, q, r), "1<=q<2 && 3<=r<9"},
      {T::createVarVal(T::EQ, "p", 2), "2<=p<3"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(vesk::il::simplify(c.f)), c.text) << str(c.f);
}

TEST(ILFormula, SimplifyingRebuildsInnerNodesButKeepsAtoms) {
  ILFormula mid = in("p", 2, 5);
  ILFormula simple = vesk::il::simplify(mid);
  EXPECT_EQ(simple.getRep(), mid.getRep());
  ILFormula conj = T::createBinary(T::AND, mid, in("q", 2, 5));
  // Nothing in this conjunction can be simplified, yet the result is a new node. Comparing nodes
  // therefore cannot tell whether simplify changed a formula.
  EXPECT_NE(vesk::il::simplify(conj).getRep(), conj.getRep());
}

TEST(ILFormula, CheckNamesListsEveryUnknownOccurrence) {
  Known known({"p"});
  // The two q atoms are separate nodes of different kinds at different depths. Both are listed,
  // and the known p between them is skipped.
  ILFormula f = T::createBinary(T::AND, in("q", 0, 1),
                                T::createBinary(T::OR, T::createVarVal(T::GE, "p", 1), T::createVarVal(T::LT, "q", 2)));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f.checkNames(known));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown names:\nq\nq\n");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(T::createBinary(T::OR, T::createVarVal(T::GE, "p", 1), T::createConst(T::TRUE_)).checkNames(known));
  EXPECT_TRUE(ILFormula().checkNames(known));
  // Successful checks write nothing, not even the heading line.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
