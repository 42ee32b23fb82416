// CSL formulas: printing of every token, label answers, normal form,
// negation cleaning, simplification and the sharing of bound functions.
#include <set>
#include <string>

#include "analyser/csl/CSLFormula.h"
#include "analyser/csl/CSLLabel.h"
#include "analyser/csl/CSLTransformations.h"
#include "common/formula/ILFormula.h"
#include "support/TemporalFormulas.h"

using vesk::il::ILFormula;
using F = kelvor::csl::CSLFormula<ILFormula>;
using Label = kelvor::csl::CSLLabel<ILFormula>;
using vesk::functions::Function;

namespace {

using namespace kelvor::test;

// The arguments are a place name, an inclusive lower bound and an exclusive upper bound: atom("x",
// 1, 3) prints as 1<=x<3.
const auto atom = intervalAtom<F>;

}  // namespace

TEST(CSLFormula, PrintsEveryToken) {
  Functions fn;
  // x has to be created before y. The commutative cases at the end pass y first and still expect x
  // first, because the age of the node decides the order.
  F x = atom("x", 1, 3);
  F y = F::create(ILFormula::createVarVal(ILFormula::GE, "y", 2));
  // A comparison leaf with a single function prints the opening bracket itself, as the bare F::LT
  // case "<1[" shows, while one with two functions prints as a<=b. In the bound cases below the
  // bracket after 0.9 therefore belongs to this leaf and not to the operator around it.
  F ge = F::create(F::GE, fn.num(0.9));
  F in = F::create(F::INTERVAL, fn.num(0.1), fn.num(0.5));
  struct Case {
    F f;
    std::string text;
  };
  // Texts are compared whole, so blanks count. A temporal operator starts with a blank of its own;
  // inside F::PROB_REWARD_QUERY it follows the blank of the query, which gives "[  F [" with two.
  // F::RESERVED puts nothing between its operands.
  const Case cases[] = {
      {x, "1<=x<3"},
      {F::create(F::COMPARISON, F::create(F::GT, fn.var("p1"), fn.num(3))), "p1>3"},
      {F::create(F::NEG, x), "~ [1<=x<3]"},
      {F::create(F::IMP, y, x), " [y >= 2 => 1<=x<3]"},
      {F::create(F::RIMP, y, x), " [y >= 2 <= 1<=x<3]"},
      {F::create(F::UNTIL_T, y, x, fn.num(0), fn.num(10)), " [y >= 2 U [0,10] 1<=x<3]"},
      {F::create(F::FINALLY_T, x, fn.num(0), fn.num(10)), " F [0,10] [1<=x<3]"},
      {F::create(F::GLOBALLY_T, x, fn.num(0), fn.num(10)), " G [0,10] [1<=x<3]"},
      {F::create(F::NEXT_T, x, fn.num(0), fn.num(10)), " X [0,10] [1<=x<3]"},
      {F::create(F::FINALLY_TR, x, fn.num(0), fn.num(10), fn.num(1), fn.num(2)), " F [0,10][1,2] [1<=x<3]"},
      {F::create(F::GLOBALLY_TR, x, fn.num(0), fn.num(10), fn.num(1), fn.num(2)), " G [0,10][1,2] [1<=x<3]"},
      {F::create(F::NEXT_TR, x, fn.num(0), fn.num(10), fn.num(1), fn.num(2)), " X [0,10][1,2] [1<=x<3]"},
      {F::create(F::NEXT, x), " X [1<=x<3]"},
      {F::create(F::UNTIL, y, x), " [y >= 2 U 1<=x<3]"},
      {F::create(F::FINALLY, x), " F [1<=x<3]"},
      {F::create(F::GLOBALLY, x), " G [1<=x<3]"},
      {F::create(F::UNTIL_TR, y, x, fn.num(0), fn.num(10), fn.num(1), fn.num(2)), " [y >= 2 U [0,10][1,2] 1<=x<3]"},
      {F::create(F::PROB_QUERY, F::create(F::FINALLY, x)), "P =? [ F [1<=x<3]]"},
      {F::create(F::QUANTILE, ge, F::create(F::FINALLY, x), "r"), ">=0.9[ F [1<=x<3]"},
      {F::create(F::RESERVED, x, y), "1<=x<3y >= 2"},
      {F::create(F::PROB_REWARD_BOUND, ge, F::create(F::FINALLY, x), "r"), "P{\"r\"} >=0.9[ F [1<=x<3]]"},
      {F::create(F::PROB_REWARD_QUERY, F::create(F::FINALLY, x), "r"), "P{\"r\"}=? [  F [1<=x<3]]"},
      {F::create(F::STEADY_QUERY, x), "S =? [1<=x<3]"},
      {F::create(F::STEADY_REWARD, fn.num(0)), "S "},
      {F::create(F::STEADY_BOUND, ge, x), "S >=0.9[1<=x<3]"},
      {F::create(F::PROB_BOUND, ge, F::create(F::FINALLY, x)), "P >=0.9[ F [1<=x<3]]"},
      {F::create(F::PROB_BOUND, in, F::create(F::FINALLY, x)), "P [0.1,0.5] [ F [1<=x<3]]"},
      {F::create(F::REWARD_BOUND, ge, F::create(F::CUMULATIVE, fn.num(5)), "r"), "R{\"r\"} >=0.9[C<=5]"},
      {F::create(F::REWARD_QUERY, F::create(F::INSTANTANEOUS, fn.num(5)), "r"), "R{\"r\"}=? [I=5]"},
      {F::create(F::LT, fn.num(1)), "<1["},
      {F::create(F::LE, fn.var("a"), fn.var("b")), "a<=b"},
      {F::create(F::GT, fn.var("a"), fn.var("b")), "a>b"},
      {F::create(F::EQ, fn.var("a"), fn.var("b")), "a=b"},
      {F::create(F::NEQ, fn.num(2)), "!=2["},
      {F::create(F::INTERVAL, fn.num(1)), ""},
      {F::create(F::FILTER, F::create(F::STEADY_QUERY, x), y), "S =? [1<=x<3]{y >= 2}"},
      {F::create(F::DEADLOCK, nullptr, nullptr), "DEADLOCK"},
      {F::create(true), "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.f), c.text);

  // Commutative operators print their operands in the order of creation of
  // the operand nodes, whatever order they were given in.
  EXPECT_EQ(str(F::create(F::AND, y, x)), "1<=x<3 & y >= 2");
  // A disjunction and an equivalence bring their own brackets, a conjunction does not. Nested
  // texts such as " [2<=a<5 & 0<=b<3 | ..." therefore show only the brackets of the outer
  // disjunction.
  EXPECT_EQ(str(F::create(F::OR, y, x)), " [1<=x<3 | y >= 2]");
  EXPECT_EQ(str(F::create(F::EQV, y, x)), " [1<=x<3 <=> y >= 2]");
}

TEST(CSLFormula, LabelAnswers) {
  // These are the numeric values of F::TType, as are those in the conditions below. Inserting or
  // reordering a token shifts them, and this table must move along. Each value listed here also
  // meets the hasDown() condition: a token with a right operand has a left one too.
  const std::set<int> right = {3, 4, 5, 6, 7, 8, 16, 19, 21, 22, 23, 27, 28, 29, 40};
  // The sweep starts below zero and ends at 42, so it covers values at both ends, such as -1, 0,
  // 41 and 42, for which all three answers must be false.
  for (int t = -1; t <= 42; ++t) {
    // Everything but the type is left empty, so the three answers have to come from the type
    // alone.
    Label l(static_cast<F::TType>(t), nullptr, "", nullptr, nullptr, nullptr, nullptr);
    SCOPED_TRACE(t);
    EXPECT_EQ(l.hasDown(), (t >= 1 && t <= 25) || (t >= 27 && t <= 30) || t == 40);
    EXPECT_EQ(l.hasRight(), right.count(t) > 0);
    EXPECT_EQ(l.commutative(), t == 3 || t == 4 || t == 7);
  }
  // A label for an atom can be constructed without its atomic formula; it is checkIntegrity() that
  // reports the gap.
  Label empty(F::ATOM, nullptr, "", nullptr, nullptr, nullptr, nullptr);
  // EXPECT_THROW checks only the type of the exception. The inner handler compares the message and
  // then rethrows, so that the outer check still sees the exception.
  EXPECT_THROW(
      {
        try {
          empty.checkIntegrity();
        } catch (const vesk::exc::Exc& e) {
          EXPECT_EQ(e.getMsg(), "no atomic formula?");
          throw;
        }
      },
      vesk::exc::Exc);

  Functions fn;
  // The functions are given in the order lower time, upper time, lower reward, upper reward. The
  // null pointer leaves the upper reward bound unset.
  F bounded = F::create(F::FINALLY_TR, atom("p", 0, 1), fn.num(1), fn.num(2.5), fn.num(3), nullptr);
  EXPECT_DOUBLE_EQ(label(bounded).computeLowerTimeBound(), 1);
  EXPECT_DOUBLE_EQ(label(bounded).computeUpperTimeBound(), 2.5);
  EXPECT_DOUBLE_EQ(label(bounded).computeLowerRewardBound(), 3);
  EXPECT_FALSE(label(bounded).hasUpperRewardBound());
  // An unset bound has no default value: computing it throws, so callers ask hasUpperRewardBound()
  // first.
  EXPECT_THROW(label(bounded).computeUpperRewardBound(), vesk::exc::Exc);
  EXPECT_TRUE(F::create(true).isTrue());
  EXPECT_TRUE(F::create(false).isFalse());
  EXPECT_FALSE(F::create(F::DEADLOCK, nullptr, nullptr).isTrue());
  EXPECT_FALSE(kelvor::csl::hasFwdOp(F::create(F::NEXT, atom("p", 0, 1))));
}

TEST(CSLFormula, NormalFormRewritesConnectivesEverywhere) {
  Functions fn;
  F a = atom("a", 2, 5);
  F b = atom("b", 0, 3);
  // a -> b: the negation goes into the atom, so no negation node remains.
  F imp = kelvor::csl::normalize(F::create(F::IMP, a, b));
  EXPECT_EQ(imp.getToken(), F::OR);
  // A set is compared because the operands of the disjunction are ordered by node creation, not by
  // their place in the implication. Both being atoms, the set shrinks to one element.
  std::set<int> tokens = {F(imp.getRep()->getDown()).getToken(), F(imp.getRep()->getRight()).getToken()};
  EXPECT_EQ(tokens, (std::set<int>{F::ATOM}));
  EXPECT_EQ(str(kelvor::csl::normalize(F::create(F::RIMP, a, b))), " [2<=a<5 | ! (0<=b<3)]");

  // The equivalence becomes (a & b) | (!a & !b), hence a disjunction with a conjunction on each
  // side.
  F eqv = kelvor::csl::normalize(F::create(F::EQV, a, b));
  ASSERT_EQ(eqv.getToken(), F::OR);
  EXPECT_EQ(F(eqv.getRep()->getDown()).getToken(), F::AND);
  EXPECT_EQ(F(eqv.getRep()->getRight()).getToken(), F::AND);

  // An equivalence over another stays one, also across a probability
  // operator: written out, a chain would double once per operand.
  F ge = F::create(F::GE, fn.num(0.5));
  // x is created before ab, so it prints first in the commutative results even where ab is passed
  // first, as in the first case.
  F x = atom("c", 1, 2);
  F ab = F::create(F::EQV, a, b);
  const struct {
    F f;
    std::string normal;
  } nested[] = {
      {F::create(F::EQV, ab, x), " [1<=c<2 <=>  [2<=a<5 & 0<=b<3 | ! (2<=a<5) & ! (0<=b<3)]]"},
      {F::create(F::NEG, F::create(F::EQV, x, ab)), "~ [ [1<=c<2 <=>  [2<=a<5 & 0<=b<3 | ! (2<=a<5) & ! (0<=b<3)]]]"},
      {F::create(F::EQV, x, F::create(F::PROB_BOUND, ge, F::create(F::FINALLY_T, ab, fn.num(0), fn.num(4)))),
       " [1<=c<2 <=> P >=0.5[ F [0,4] [ [2<=a<5 & 0<=b<3 | ! (2<=a<5) & ! (0<=b<3)]]]]"},
      // one that holds none is written out as before
      {F::create(F::IMP, ab, x), " [1<=c<2 | ~ [ [2<=a<5 & 0<=b<3 | ! (2<=a<5) & ! (0<=b<3)]]]"},
  };
  for (const auto& n : nested) EXPECT_EQ(str(kelvor::csl::normalize(n.f)), n.normal) << str(n.f);

  // Below a probability bound the path formula's implication is rewritten;
  // the bound node keeps its token and its comparison leaf.
  F bound = F::create(F::PROB_BOUND, ge, F::create(F::FINALLY_T, F::create(F::IMP, a, b), fn.num(0), fn.num(4)));
  F n = kelvor::csl::normalize(bound);
  EXPECT_EQ(n.getToken(), F::PROB_BOUND);
  EXPECT_EQ(n.getRep()->getDown(), ge.getRep());
  EXPECT_EQ(F(n.getRep()->getRight()).getToken(), F::FINALLY_T);
  EXPECT_EQ(F(n.getRep()->getRight()->getDown()).getToken(), F::OR);
  // The first 18 characters end with the bracket that opens the operand of F. The order of the
  // disjunction behind it is left open.
  EXPECT_EQ(str(n).substr(0, 18), "P >=0.5[ F [0,4] [");

  // Formulas with nothing to rewrite come back as the very same node, not as an equal copy.
  F dead = F::create(F::DEADLOCK, nullptr, nullptr);
  EXPECT_EQ(kelvor::csl::normalize(dead).getRep(), dead.getRep());
  F c = F::create(F::CUMULATIVE, fn.num(3));
  EXPECT_EQ(kelvor::csl::normalize(c).getRep(), c.getRep());

  F next = F::create(F::NEXT, a);
  // Negating a negation takes the inner node out again, so identity is expected. An atom absorbs
  // the negation and stays an atom, without a negation node.
  EXPECT_EQ(kelvor::csl::neg(kelvor::csl::neg(next)).getRep(), next.getRep());
  EXPECT_EQ(kelvor::csl::neg(a).getToken(), F::ATOM);
}

TEST(CSLFormula, SimplificationAndImplication) {
  Functions fn;
  F a = atom("a", 2, 5);
  F b = atom("b", 2, 5);
  F conj = F::create(F::AND, a, b);
  F disj = F::create(F::OR, a, b);
  // The first argument is the conclusion and the second the premise: isImpliedBy(disj, a) asks
  // whether a implies a | b.
  EXPECT_TRUE(kelvor::csl::isImpliedBy(a, a));
  EXPECT_TRUE(kelvor::csl::isImpliedBy(a, F::create(false)));
  EXPECT_TRUE(kelvor::csl::isImpliedBy(F::create(true), a));
  // Atoms are compared by node, and this one is a second node with the same text. A false answer
  // thus means that no implication was recognised, not that none holds.
  EXPECT_FALSE(kelvor::csl::isImpliedBy(a, atom("a", 2, 5)));
  EXPECT_FALSE(kelvor::csl::isImpliedBy(conj, a));
  EXPECT_FALSE(kelvor::csl::isImpliedBy(a, disj));
  EXPECT_TRUE(kelvor::csl::isImpliedBy(disj, a));
  EXPECT_TRUE(kelvor::csl::isImpliedBy(a, conj));

  F x = F::create(F::NEXT, a);
  // The constants act as neutral or absorbing operands: true drops out of a conjunction and
  // decides a disjunction, false the other way round.
  EXPECT_EQ(str(kelvor::csl::simplify_(F::create(F::AND, x, F::create(true)))), " X [2<=a<5]");
  EXPECT_TRUE(kelvor::csl::simplify_(F::create(F::AND, x, F::create(false))).isFalse());
  EXPECT_TRUE(kelvor::csl::simplify_(F::create(F::OR, x, F::create(true))).isTrue());
  EXPECT_EQ(str(kelvor::csl::simplify_(F::create(F::OR, x, F::create(false)))), " X [2<=a<5]");
  // Rebuilt atoms are new nodes: a and not a are not seen to exclude each other.
  EXPECT_EQ(kelvor::csl::simplify_(F::create(F::AND, a, kelvor::csl::neg(a))).getToken(), F::AND);

  F timed = F::create(F::FINALLY_T, a, fn.num(1), fn.num(7));
  F s = kelvor::csl::simplify(timed);
  EXPECT_EQ(s.getToken(), F::FINALLY_T);
  // The pointers are compared, not the values: the simplified label has to refer to the same
  // function object.
  EXPECT_EQ(label(s).getLowerTimeBound(), label(timed).getLowerTimeBound());
  EXPECT_EQ(str(s), " F [1,7] [2<=a<5]");
}

// Rewrites rebuild labels over the same bound functions; the functions are
// counted, so releasing every label frees each function exactly once.
TEST(CSLFormula, RebuiltLabelsShareBoundFunctions) {
  Functions fn;
  Function* lo = fn.num(1);
  Function* hi = fn.num(9);
  {
    // The implication in the right operand gives normalize() something to rewrite, so that the
    // until node above it is rebuilt with a label of its own over lo and hi.
    F timed = F::create(F::UNTIL_T, atom("a", 0, 2), F::create(F::IMP, atom("b", 1, 2), atom("c", 1, 2)), lo, hi);
    F n = kelvor::csl::normalize(timed);
    F r = kelvor::csl::remRedundantNeg(n);
    F s = kelvor::csl::simplify_(r);
    EXPECT_EQ(label(s).getLowerTimeBound(), lo);
    // Four references match the four until formulas timed, n, r and s, one for each label.
    EXPECT_EQ(lo->getRefCount(), 4);
    EXPECT_EQ(hi->getRefCount(), 4);
  }
  F::storage_.gc();  // no handle holds any of the nodes
  // The storage is static and shared by the tests of the process, so zero also requires that no
  // other test leaves a handle alive, for instance in a formula at namespace scope.
  EXPECT_EQ(F::storage_.size(), 0u);
  { F again = F::create(F::CUMULATIVE, fn.num(2)); }
  // The formula created in between shows that the storage still works after a collection. Its
  // handle is gone by now, and done() has to empty the storage without a further gc().
  F::storage_.done();
  EXPECT_EQ(F::storage_.size(), 0u);
}
