// LTL formulas: printing of every token, label answers, the normal form
// that folds globally into eventually, and the shared time bounds.
#include <set>
#include <string>

#include "analyser/ltl/LTLFormula.h"
#include "analyser/ltl/LTLLabel.h"
#include "analyser/ltl/LTLTransformations.h"
#include "common/formula/ILFormula.h"
#include "support/TemporalFormulas.h"

using vesk::il::ILFormula;
using F = kelvor::ltl::LTLFormula<ILFormula>;
using Label = kelvor::ltl::LTLLabel<ILFormula>;
using vesk::functions::Function;

namespace {

using namespace kelvor::test;

const auto atom = intervalAtom<F>;

}  // namespace

// The expected texts are exact, blanks included: a unary path operator starts with a blank, and a
// binary operator brings its own square brackets.
TEST(LTLFormula, PrintsEveryToken) {
  Functions fn;
  F a = atom("a", 1, 3);
  F b = F::create(ILFormula::createVarVal(ILFormula::GE, "b", 2));
  // The atom under VARIABLE is no comparison with a value: it carries the variable's name and, as
  // its value, the variable's number, here 0.
  F v = F::create(F::VARIABLE, F::create(ILFormula::createVarVal(ILFormula::EQ, "v", 0)));
  // A comparison with one operand has no left side. PROB_BOUND prints it after the P, giving "P >=
  // 0.5"; printed alone, as with LE below, it starts with a blank.
  F ge = F::create(F::GE, fn.num(0.5));
  struct Case {
    F f;
    std::string text;
  };
  // Some rows pin what is left out: RELEASE_T without bounds prints like RELEASE, and STEADY_BOUND
  // does not show its interval of 0.1 to 0.2.
  const Case cases[] = {
      {a, "1<=a<3"},
      {F::create(F::VAR_COMPARISON, v, F::create(F::LT, fn.var("f"))), "$[v == 0] < f"},
      {F::create(F::NEG, a), "~ [1<=a<3]"},
      {F::create(F::IMP, b, a), "[b >= 2 -> 1<=a<3]"},
      {F::create(F::RIMP, b, a), "[b >= 2 <- 1<=a<3]"},
      {F::create(F::NEXT_T, a, fn.num(0), fn.num(10)), " X [0,10] [1<=a<3]"},
      {F::create(F::UNTIL_T, b, a, fn.num(0), fn.num(10)), "[b >= 2 U [0,10] 1<=a<3]"},
      {F::create(F::FINALLY_T, a, fn.num(0), fn.num(10)), " F [0,10] [1<=a<3]"},
      {F::create(F::GLOBALLY_T, a, fn.num(0), fn.num(10)), " G [0,10] [1<=a<3]"},
      {F::create(F::RELEASE_T, b, a), "[b >= 2 R 1<=a<3]"},
      {F::create(F::NEXT, a), " X [1<=a<3]"},
      {F::create(F::UNTIL, b, a), "[b >= 2 U 1<=a<3]"},
      {F::create(F::FINALLY, a), " F [1<=a<3]"},
      {F::create(F::GLOBALLY, a), " G [1<=a<3]"},
      {F::create(F::RELEASE, b, a), "[b >= 2 R 1<=a<3]"},
      {F::create(F::PROB_BOUND, ge, F::create(F::FINALLY, a)), "P >= 0.5 [ F [1<=a<3]]"},
      {F::create(F::PROB_QUERY, F::create(F::UNTIL_T, a, b, fn.num(0), fn.num(10))), "P =? [[1<=a<3 U [0,10] b >= 2]]"},
      {F::create(F::STEADY_BOUND, F::create(F::INTERVAL, fn.num(0.1), fn.num(0.2)), a), "S [1<=a<3]"},
      {F::create(F::STEADY_QUERY, a), "S =? [1<=a<3]"},
      {F::create(F::LT, fn.var("p"), fn.num(3)), "p < 3"},
      {F::create(F::LE, fn.num(3)), " <= 3"},
      {F::create(F::GT, fn.var("p"), fn.num(3)), "p > 3"},
      {F::create(F::GE, fn.var("p"), fn.num(3)), "p >= 3"},
      {F::create(F::EQ, fn.var("p"), fn.num(3)), "p = 3"},
      {F::create(F::NEQ, fn.var("p"), fn.num(3)), "p != 3"},
      {F::create(F::FILTER, F::create(F::STEADY_QUERY, a), b), "S =? [1<=a<3] {b >= 2}"},
      {v, "$[v == 0]"},
      {F::create(F::DEADLOCK, nullptr, nullptr), "DEADLOCK"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.f), c.text);
  // Commutative operators order their operands by creation. The atom a was made before b, so it
  // comes first although b is passed first; IMP above keeps b in front.
  EXPECT_EQ(str(F::create(F::AND, b, a)), "[1<=a<3 & b >= 2]");
  EXPECT_EQ(str(F::create(F::OR, b, a)), "[1<=a<3 | b >= 2]");
  EXPECT_EQ(str(F::create(F::EQV, b, a)), "[1<=a<3 <-> b >= 2]");
}

TEST(LTLFormula, LabelAnswers) {
  // Tokens are tested by number, so renumbering the enumeration means adapting this set and the
  // ranges below.
  const std::set<int> right = {1, 3, 4, 5, 6, 7, 9, 12, 14, 17, 18, 20, 29};
  // The loop also visits numbers for which the three answers are all false, such as -1, 0, 22 and
  // 32.
  for (int t = -1; t <= 32; ++t) {
    // The answers must follow from the token alone, as the label has neither an atom nor bounds.
    Label l(static_cast<F::TType>(t), nullptr, nullptr, nullptr);
    SCOPED_TRACE(t);
    EXPECT_EQ(l.hasDown(), (t >= 1 && t <= 21) || t == 29 || t == 30);
    EXPECT_EQ(l.hasRight(), right.count(t) > 0);
    EXPECT_EQ(l.commutative(), t == 3 || t == 4 || t == 7);
  }
  Functions fn;
  // The upper bound has a fraction to show that computing it does not round to whole numbers.
  F timed = F::create(F::FINALLY_T, atom("p", 0, 1), fn.num(2), fn.num(4.5));
  EXPECT_DOUBLE_EQ(label(timed).computeLowerTimeBound(), 2);
  EXPECT_DOUBLE_EQ(label(timed).computeUpperTimeBound(), 4.5);
  // Next, until and eventually, nested in one another, do not count as what hasFwdOp looks for.
  EXPECT_FALSE(kelvor::ltl::hasFwdOp(F::create(F::UNTIL, timed, F::create(F::NEXT, timed))));
  // No shortcut for atoms.
  EXPECT_EQ(kelvor::ltl::neg(atom("p", 0, 1)).getToken(), F::NEG);
}

// Rests on the equivalence of G x and ~ F ~ x, which holds with a time interval as well, since
// both sides speak of the same points in time.
TEST(LTLFormula, NormalFormFoldsGloballyIntoEventually) {
  Functions fn;
  Function* lo = fn.num(0);
  Function* hi = fn.num(5);
  F x = atom("x", 1, 2);
  F g = kelvor::ltl::normalize(F::create(F::GLOBALLY_T, x, lo, hi));
  ASSERT_EQ(g.getToken(), F::NEG);
  const F fin(g.getRep()->getDown());
  EXPECT_EQ(fin.getToken(), F::FINALLY_T);
  // The bounds are compared as pointers: the rebuilt label shares the Function objects and does
  // not copy them.
  EXPECT_EQ(label(fin).getLowerTimeBound(), lo);
  EXPECT_EQ(label(fin).getUpperTimeBound(), hi);
  EXPECT_EQ(str(g), "~ [ F [0,5] [~ [1<=x<2]]]");
  EXPECT_EQ(str(kelvor::ltl::normalize(F::create(F::GLOBALLY, x))), "~ [ F [~ [1<=x<2]]]");
  // Implications and atoms stay; the normal form goes below every operator.
  F imp = F::create(F::IMP, x, F::create(F::GLOBALLY, x));
  // The left side is printed unchanged and the implication is not turned into a disjunction; just
  // the G on the right is rewritten.
  EXPECT_EQ(str(kelvor::ltl::normalize(imp)), "[1<=x<2 -> ~ [ F [~ [1<=x<2]]]]");
  // A formula with nothing to rewrite comes back as the very same node.
  EXPECT_EQ(kelvor::ltl::normalize(x).getRep(), x.getRep());
}

TEST(LTLFormula, SimplificationAndSharedBounds) {
  Functions fn;
  Function* lo = fn.num(1);
  {
    F dead = F::create(F::DEADLOCK, nullptr, nullptr);
    // A conjunction of a node with itself collapses to that node, not to an equal new one.
    EXPECT_EQ(kelvor::ltl::simplify_(F::create(F::AND, dead, dead)).getRep(), dead.getRep());
    F a = atom("a", 1, 2);
    F disj = F::create(F::OR, a, atom("b", 1, 2));
    EXPECT_TRUE(kelvor::ltl::isImpliedBy(disj, a));
    // The second atom has the same place and interval but is created anew, and it is not
    // recognised. False thus means that no implication was found, not that there is none.
    EXPECT_FALSE(kelvor::ltl::isImpliedBy(a, atom("a", 1, 2)));

    // G becomes ~ F ~, which puts a third negation on top of the two given here. Two cancel, and
    // the one left goes into the atom, printed as "! (1<=a<2)" instead of "~ [1<=a<2]".
    F timed = F::create(F::GLOBALLY_T, F::create(F::NEG, F::create(F::NEG, a)), lo, fn.num(3));
    F s = kelvor::ltl::simplify(timed);
    EXPECT_EQ(str(s), "~ [ F [1,3] [! (1<=a<2)]]");
    EXPECT_EQ(lo->getRefCount(), 4);  // the original and three rebuilt labels
  }
  // The inner block has ended, so its formula handles are gone; while one of them lived, its nodes
  // would still be in use and the size could not drop to 0. The storage is static, so a formula
  // kept alive elsewhere would show here too.
  F::storage_.gc();  // frees every node; each function goes exactly once
  EXPECT_EQ(F::storage_.size(), 0u);
}
