// CTL formulas over interval and boolean atoms: printing, label answers,
// checks, normalisation, simplification and the syntactic tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "analyser/ctl/CTLFormula.h"
#include "analyser/ctl/CTLLabel.h"
#include "analyser/ctl/CTLTransformations.h"
#include "common/exc/Exc.h"
#include "common/formula/BLFormula.h"
#include "common/formula/ILFormula.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"

using vesk::il::ILFormula;
using F = kelvor::ctl::CTLFormula<ILFormula>;
using B = kelvor::ctl::CTLFormula<vesk::bl::BLFormula>;
using Label = kelvor::ctl::CTLLabel<ILFormula>;

namespace {

// Prints through the node, so the expected texts in the tests pin the exact brackets and spaces of
// its toString.
std::string str(const F& f) { return f.getRep()->toString(); }

// Builds the functions that the formulas hold. The builder refers to the registry and the parser
// to the builder, so the members must keep this order: C++ constructs them as declared and
// destroys them in reverse.
struct Functions {
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder{registry};
  vesk::functions::BisonFunctionParser parser{builder};
  vesk::functions::Function* var(const std::string& name) { return builder.createVariable(name, false); }
  vesk::functions::Function* num(double v) { return builder.createConstantFunction(v); }
  // The result is a raw pointer that the caller has to hand on: the tests give it to a formula
  // node or wrap it in a unique_ptr.
  vesk::functions::Function* parse(const std::string& text) {
    return vesk::functions::parseFunctionString(parser, text);
  }
};

// The interval is half open: atom("x", 1, 3) covers 1 and 2 and prints as 1<=x<3. Each call makes
// a new state formula, so two calls with equal arguments give atoms that the order and implication
// tests tell apart.
F atom(const std::string& p, uint32_t lo, uint32_t hi) { return F::create(ILFormula::createVarIn(p, lo, hi)); }

// The cast is unchecked and relies on the nodes of F carrying a Label. The reference is good only
// while the node lives, so a temporary formula may be passed only within one full expression.
const Label& label(const F& f) { return static_cast<const Label&>(*f.getRep()->getLabel()); }

// Every token below a node, each node once per path.
void tokens(const F& f, std::multiset<int>& out) {
  // A shared node is added again for each path that reaches it, so the cost grows with the paths
  // and the walk suits only small formulas.
  out.insert(f.getToken());
  if (f.getRep()->getDown() != nullptr) tokens(F(f.getRep()->getDown()), out);
  if (f.getRep()->getRight() != nullptr) tokens(F(f.getRep()->getRight()), out);
}

}  // namespace

TEST(CTLFormula, PrintsEveryToken) {
  Functions fn;
  F x = atom("x", 1, 3);
  F y = F::create(ILFormula::createVarVal(ILFormula::GE, "y", 2));
  F top = F::create(true);
  F bottom = F::create(false);
  struct Case {
    F f;
    std::string text;
  };
  // Operands of commutative nodes are ordered by creation, not by argument: EQV made from (y, x)
  // prints x first because x was made first, and OR(bottom, top) prints true before false. IMP,
  // RIMP and the untils keep the given order. COMPARISON adds no text of its own around p1>3. The
  // text for FUNCTION comes from a second parse of the same string, owned here by the unique_ptr.
  const Case cases[] = {
      {x, "1<=x<3"},
      {F::create(F::COMPARISON, F::create(F::GT, fn.var("p1"), fn.num(3))), "p1>3"},
      {F::create(F::NEG, x), "~ [1<=x<3]"},
      {F::create(F::AND, x, y), "[1<=x<3 & y >= 2]"},
      {F::create(F::OR, x, y), "[1<=x<3 | y >= 2]"},
      {F::create(F::XOR, x, y), "[1<=x<3 xor y >= 2]"},
      {F::create(F::IMP, y, x), "[y >= 2 -> 1<=x<3]"},
      {F::create(F::RIMP, y, x), "[y >= 2 <- 1<=x<3]"},
      {F::create(F::EQV, y, x), "[1<=x<3 <-> y >= 2]"},
      {F::create(F::EX, x), "EX [1<=x<3]"},
      {F::create(F::AX, x), "AX [1<=x<3]"},
      {F::create(F::EU, y, x), "E [y >= 2 U 1<=x<3]"},
      {F::create(F::AU, y, x), "A [y >= 2 U 1<=x<3]"},
      {F::create(F::EF, x), "EF [1<=x<3]"},
      {F::create(F::AF, x), "AF [1<=x<3]"},
      {F::create(F::EG, x), "EG [1<=x<3]"},
      {F::create(F::AG, x), "AG [1<=x<3]"},
      {F::create(F::ER, y, x), "E [y >= 2 R 1<=x<3]"},
      {F::create(F::AR, y, x), "A [y >= 2 R 1<=x<3]"},
      {F::create(F::EY, x), "EY [1<=x<3]"},
      {F::create(F::EH, x), "EH [1<=x<3]"},
      {F::create(F::FWD_U, y, x), "FWD_U [y >= 2, 1<=x<3]"},
      {F::create(F::FWD_G, y, x), "FWD_G [y >= 2, 1<=x<3]"},
      {F::create(F::LT, fn.var("a"), fn.var("b")), "a<b"},
      {F::create(F::LE, fn.var("a"), fn.num(2)), "a<=2"},
      {F::create(F::GT, fn.var("a"), fn.var("b")), "a>b"},
      {F::create(F::GE, fn.var("a"), fn.var("b")), "a>=b"},
      {F::create(F::EQ, fn.var("a"), fn.var("b")), "a=b"},
      {F::create(F::NEQ, fn.var("a"), fn.var("b")), "a!=b"},
      {F::create(F::DEADLOCK, nullptr, nullptr), "DEADLOCK"},
      {F::create(F::IS_FIREABLE, fn.var("t"), nullptr), "IS_FIREABLE [t]"},
      {F::create(F::FUNCTION, fn.parse("p1+2"), nullptr),
       std::unique_ptr<vesk::functions::Function>(fn.parse("p1+2"))->toString()},
      {F::create(true), "true"},
      {F::create(F::AG, F::create(F::OR, bottom, top)), "AG [[true | false]]"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.f), c.text);
}

TEST(CTLFormula, LabelAnswers) {
  // Token numbers that take a second operand; the commutative ones below are a subset of these.
  const std::set<int> right = {3, 4, 5, 6, 7, 8, 11, 12, 17, 18, 21, 22};
  const std::set<int> comm = {3, 4, 5, 8};
  // The range runs past the operator tokens at both ends, so numbers without operands must answer
  // false as well. The pointers in the label are all null, which leaves the token alone to decide
  // about operands.
  for (int t = -1; t <= 33; ++t) {
    Label l(static_cast<F::TType>(t), nullptr, nullptr, nullptr);
    SCOPED_TRACE(t);
    EXPECT_EQ(l.hasDown(), t >= 1 && t <= 22);
    EXPECT_EQ(l.hasRight(), right.count(t) > 0);
    EXPECT_EQ(l.commutative(), comm.count(t) > 0);
    EXPECT_FALSE(l.hasLeftFunction());
  }
  Functions fn;
  // Here the functions sit in the label itself, not in operand nodes, so the function queries look
  // at the stored pointers.
  F cmp = F::create(F::LT, fn.var("a"), fn.num(1));
  EXPECT_TRUE(label(cmp).hasLeftFunction());
  EXPECT_TRUE(label(cmp).hasRightFunction());
  EXPECT_EQ(label(cmp).getLeftFunction()->toString(), "a");
  F fire = F::create(F::IS_FIREABLE, fn.var("t"), nullptr);
  // With one function given, it counts as the left one; asking for the right one yields null and
  // does not throw.
  EXPECT_FALSE(label(fire).hasRightFunction());
  EXPECT_EQ(label(fire).getRightFunction(), nullptr);
}

// checkLess is a strict order on labels: the smaller token comes first, and between two atoms the
// state formula decides. Operands play no part, so EX over x2 does not come before EX over x.
TEST(CTLFormula, LabelOrder) {
  F x = atom("x", 0, 1);
  F x2 = atom("x", 0, 1);
  F ex = F::create(F::EX, x);
  F ef = F::create(F::EF, x);
  EXPECT_FALSE(label(x).checkLess(label(x)));
  EXPECT_TRUE(label(x).checkLess(label(ex)));
  EXPECT_TRUE(label(ex).checkLess(label(ef)));
  EXPECT_FALSE(label(ef).checkLess(label(ex)));
  EXPECT_FALSE(label(F::create(F::EX, x2)).checkLess(label(ex)));  // equal tokens: equal
  // Atoms: the earlier-made state formula first.
  EXPECT_TRUE(label(x).checkLess(label(x2)));
  EXPECT_FALSE(label(x2).checkLess(label(x)));
}

TEST(CTLFormula, Integrity) {
  // Goes straight to the node storage to get an atom without a state formula, a node whose
  // integrity check must fail.
  F empty(F::storage_.create(new Label(F::ATOM, nullptr, nullptr, nullptr), nullptr, nullptr));
  // A try block is used in place of EXPECT_THROW because the message, file and line of the
  // exception are compared too.
  try {
    empty.getRep()->checkIntegrity();
    ADD_FAILURE() << "atom without state formula passed";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "no atomic formula?");
    EXPECT_STREQ(e.file(), "ctl_formula");
    // The line is a fixed part of the expected exception, so changing the value thrown by the
    // check means changing it here.
    EXPECT_EQ(e.line(), 20);
  }
  try {
    // The bad atom sits below an EX, so the check has to descend into operands to find it.
    F::create(F::EX, F::create(ILFormula::createVarIn("", 0, 1))).getRep()->checkIntegrity();
    ADD_FAILURE() << "atom with empty name passed";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "empty name");
  }
  // A comparison without functions passes: the check does not ask for them.
  EXPECT_NO_THROW(F::create(F::GT, nullptr, nullptr).getRep()->checkIntegrity());
  // An AND with its first operand but no second one. It too is put together through the storage.
  F half(F::storage_.create(new Label(F::AND, nullptr, nullptr, nullptr), atom("x", 0, 1).getRep(), nullptr));
  EXPECT_THROW(half.getRep()->checkIntegrity(), vesk::exc::Exc);
}

TEST(CTLFormula, Constants) {
  EXPECT_TRUE(F::create(true).isTrue());
  EXPECT_FALSE(F::create(true).isFalse());
  EXPECT_TRUE(F::create(false).isFalse());
  // isTrue and isFalse are not opposites: a node that is no constant answers false to both.
  F dead = F::create(F::DEADLOCK, nullptr, nullptr);
  EXPECT_FALSE(dead.isTrue());
  EXPECT_FALSE(dead.isFalse());
  // A node without a state formula hands back an empty handle, recognised by its null rep.
  EXPECT_EQ(dead.getAtomic().getRep(), nullptr);
  F x = atom("x", 2, 4);
  EXPECT_EQ(x.getAtomic().getInterval(), vesk::il::Interval(2, 4));
  EXPECT_EQ(x.getToken(), F::ATOM);
}

TEST(CTLFormula, Negation) {
  F x = atom("x", 0, 5);
  F ex = F::create(F::EX, x);
  F nex = F::create(F::NEG, ex);
  // Compares node addresses, not texts: negating a NEG must return the very operand, with no copy
  // made.
  EXPECT_EQ(kelvor::ctl::neg(nex).getRep(), ex.getRep());
  // The negation of an atom moves into its state formula, so the token stays ATOM and the text
  // shows "!" in place of "~".
  F nx = kelvor::ctl::neg(x);
  EXPECT_EQ(nx.getToken(), F::ATOM);
  EXPECT_EQ(str(nx), "! (0<=x<5)");
  // Any other operator, here EX, is wrapped in a NEG node that points to the original node.
  F n = kelvor::ctl::neg(ex);
  EXPECT_EQ(n.getToken(), F::NEG);
  EXPECT_EQ(n.getRep()->getDown(), ex.getRep());
}

TEST(CTLFormula, NormalisesAlways) {
  F x = atom("x", 0, 5);
  // AG x is rewritten as: no path reaches a state where x fails. The inner negation lands in the
  // atom, which is why the right operand of the until is still an ATOM.
  F ag = kelvor::ctl::normalize(F::create(F::AG, x));
  EXPECT_EQ(str(ag), "~ [E [true U ! (0<=x<5)]]");
  ASSERT_EQ(ag.getToken(), F::NEG);
  F eu(ag.getRep()->getDown());
  EXPECT_EQ(eu.getToken(), F::EU);
  EXPECT_TRUE(F(eu.getRep()->getDown()).isTrue());
  EXPECT_EQ(F(eu.getRep()->getRight()).getToken(), F::ATOM);
}

TEST(CTLFormula, NormalisesUniversalUntilWithSharedNodes) {
  F x = atom("x", 1, 3);
  F y = atom("y", 2, 4);
  // A [x U y] becomes two negated parts: no path keeps y false until both x and y are false, and
  // no path keeps y false for ever. The negated y occurs three times in that form.
  F au = kelvor::ctl::normalize(F::create(F::AU, x, y));
  EXPECT_EQ(str(au), "[~ [E [! (2<=y<4) U [! (1<=x<3) & ! (2<=y<4)]]] & ~ [EG [! (2<=y<4)]]]");
  const auto* left = au.getRep()->getDown()->getDown();    // E [nB U (nA and nB)]
  const auto* right = au.getRep()->getRight()->getDown();  // EG nB
  // The three uses must be one node, compared by address. If each use were a copy, nested untils
  // would multiply their operands at every level. The raw pointers stay good because au keeps the
  // nodes alive.
  const auto* nB = left->getDown();
  EXPECT_EQ(left->getRight()->getRight(), nB);
  EXPECT_EQ(right->getDown(), nB);
}

TEST(CTLFormula, NormalisesReleases) {
  F x = atom("x", 1, 3);
  F y = atom("y", 2, 4);
  // ER is kept as a basic operator, so only its operands are normalised.
  F er = kelvor::ctl::normalize(F::create(F::ER, x, y));
  EXPECT_EQ(er.getToken(), F::ER);
  EXPECT_EQ(str(er), "E [1<=x<3 R 2<=y<4]");
  // AR has no normal form of its own and becomes a negated until over both negated operands.
  F ar = kelvor::ctl::normalize(F::create(F::AR, x, y));
  EXPECT_EQ(str(ar), "~ [E [! (1<=x<3) U ! (2<=y<4)]]");
}

TEST(CTLFormula, NormalisesTheOtherOperators) {
  F x = atom("x", 1, 3);
  F y = atom("y", 2, 4);
  struct Case {
    F f;
    const char* text;
  };
  // The disjunctions for IMP and RIMP print the plain atom first, since x and y exist before
  // normalize makes the negated one. EY and FWD_U stay, but what lies below them is still
  // rewritten, as AF below EY shows.
  const Case cases[] = {
      {F::create(F::EF, x), "E [true U 1<=x<3]"},
      {F::create(F::AF, x), "~ [EG [! (1<=x<3)]]"},
      {F::create(F::AX, x), "~ [EX [! (1<=x<3)]]"},
      {F::create(F::EG, x), "EG [1<=x<3]"},
      {F::create(F::IMP, x, y), "[2<=y<4 | ! (1<=x<3)]"},
      {F::create(F::RIMP, x, y), "[1<=x<3 | ! (2<=y<4)]"},
      {F::create(F::EQV, x, y), "[[1<=x<3 & 2<=y<4] | [! (1<=x<3) & ! (2<=y<4)]]"},
      {F::create(F::XOR, x, y), "[[1<=x<3 & ! (2<=y<4)] | [2<=y<4 & ! (1<=x<3)]]"},
      {F::create(F::NEG, F::create(F::NEG, x)), "1<=x<3"},
      {F::create(F::NEG, x), "! (1<=x<3)"},
      {F::create(F::EY, F::create(F::AF, x)), "EY [~ [EG [! (1<=x<3)]]]"},
      {F::create(F::FWD_U, x, y), "FWD_U [1<=x<3, 2<=y<4]"},
      {F::create(F::EX, F::create(ILFormula::createVarVal(ILFormula::EQ, "z", 3))), "EX [3<=z<4]"},
  };
  // Token numbers that must not be left in a normal form. The check covers the whole result, so an
  // operator rewritten at the top but left further down fails as well.
  const std::set<int> gone = {5, 6, 7, 8, 10, 12, 13, 14, 16, 18};
  for (const Case& c : cases) {
    F n = kelvor::ctl::normalize(c.f);
    EXPECT_EQ(str(n), c.text);
    std::multiset<int> seen;
    tokens(n, seen);
    for (int t : gone) EXPECT_EQ(seen.count(t), 0u) << c.text;
  }
}

TEST(CTLFormula, NormaliseKeepsLeavesAsTheyAre) {
  Functions fn;
  F comparison = F::create(F::COMPARISON, F::create(F::LE, fn.var("a"), fn.var("b")));
  // Compared by address: a formula with nothing to rewrite must come back as the same node, not as
  // an equal copy.
  EXPECT_EQ(kelvor::ctl::normalize(comparison).getRep(), comparison.getRep());
  // Only the operand is compared here, so simplify_ may put a new COMPARISON node above it.
  EXPECT_EQ(kelvor::ctl::simplify_(comparison).getRep()->getDown(), comparison.getRep()->getDown());
  const F leaves[] = {
      F::create(F::DEADLOCK, nullptr, nullptr),
      F::create(F::IS_FIREABLE, fn.var("t"), nullptr),
      F::create(F::NEQ, fn.var("a"), fn.num(1)),
      F::create(F::FUNCTION, fn.var("a"), nullptr),
  };
  // These kinds carry functions or nothing at all, so each of the three passes has to hand the
  // node back untouched.
  for (const F& leaf : leaves) {
    EXPECT_EQ(kelvor::ctl::normalize(leaf).getRep(), leaf.getRep());
    EXPECT_EQ(kelvor::ctl::remRedundantNeg(leaf).getRep(), leaf.getRep());
    EXPECT_EQ(kelvor::ctl::simplify_(leaf).getRep(), leaf.getRep());
  }
}

TEST(CTLFormula, ForwardOperators) {
  F p = atom("p", 1, 2);
  F q = atom("q", 1, 2);
  // The forward operator lies three levels down, so the search has to go through both operands of
  // the nodes on the way.
  EXPECT_TRUE(kelvor::ctl::hasFwdOp(F::create(F::AG, F::create(F::IMP, p, F::create(F::EY, q)))));
  EXPECT_TRUE(kelvor::ctl::hasFwdOp(F::create(F::AND, p, F::create(F::FWD_G, p, q))));
  EXPECT_FALSE(kelvor::ctl::hasFwdOp(F::create(F::AU, p, q)));
  // Releases and untils look into the future, and a formula built from them alone has no forward
  // operator.
  EXPECT_FALSE(kelvor::ctl::hasFwdOp(F::create(F::XOR, F::create(F::ER, p, q), F::create(F::AR, p, q))));
}

TEST(CTLFormula, ImpliedBy) {
  using kelvor::ctl::isImpliedBy;
  F x = atom("x", 1, 2);
  F z = atom("z", 1, 2);
  F x2 = atom("x", 1, 2);
  F xz = F::create(F::AND, x, z);
  F xOrZ = F::create(F::OR, x, z);
  // The first argument is the one implied, the second the one assumed.
  EXPECT_TRUE(isImpliedBy(x, x));
  // The test is syntactic and goes by node: x2 has the same name and interval as x but is not
  // recognised. False therefore means "not seen", not "does not follow".
  EXPECT_FALSE(isImpliedBy(x, x2));
  // A constant decides alone: true follows from anything, and anything follows from false.
  EXPECT_TRUE(isImpliedBy(F::create(true), x));
  EXPECT_TRUE(isImpliedBy(x, F::create(false)));
  // x alone does not give x & z, while x gives x | z and x & z gives x.
  EXPECT_FALSE(isImpliedBy(xz, x));
  EXPECT_TRUE(isImpliedBy(xOrZ, x));
  EXPECT_TRUE(isImpliedBy(x, xz));
  EXPECT_FALSE(isImpliedBy(x, xOrZ));
}

TEST(CTLFormula, Simplifies) {
  F x = atom("x", 1, 2);
  F x2 = atom("x", 1, 2);
  F t = F::create(true);
  F f = F::create(false);
  struct Case {
    F in;
    const char* text;
  };
  // Constants fold away, while two atoms with equal text stay side by side.
  const Case cases[] = {
      {F::create(F::AND, x, t), "1<=x<2"},
      {F::create(F::AND, x, f), "false"},
      {F::create(F::OR, x, t), "true"},
      {F::create(F::OR, x, f), "1<=x<2"},
      {F::create(F::AND, x, x2), "[1<=x<2 & 1<=x<2]"},
      // Each atom is simplified into a node of its own, so even one atom
      // used twice is not merged.
      {F::create(F::EX, F::create(F::AND, x, x)), "EX [[1<=x<2 & 1<=x<2]]"},
  };
  // simplify_ is called directly, without the normal form that simplify makes first.
  for (const Case& c : cases) EXPECT_EQ(str(kelvor::ctl::simplify_(c.in)), c.text) << str(c.in);
  // simplify normalises first; the negated atom is simplified into its
  // complement.
  EXPECT_EQ(str(kelvor::ctl::simplify(F::create(F::AG, atom("p", 0, 5)))), "~ [E [true U 5<=p<oo]]");
  // The complement is written as an interval only if it is a single one: 0<=p<5 leaves 5<=p<oo,
  // but 1<=x<2 leaves values on both sides and keeps its "!". The contradiction itself is not
  // folded to false.
  EXPECT_EQ(str(kelvor::ctl::simplify(F::create(F::AND, x, F::create(F::NEG, x)))), "[1<=x<2 & ! (1<=x<2)]");
}

TEST(CTLFormula, RemovesRedundantNegations) {
  F x = atom("x", 0, 5);
  F ex = F::create(F::EX, x);
  // Two negations cancel over any operator, not just over atoms.
  EXPECT_EQ(str(kelvor::ctl::remRedundantNeg(F::create(F::NEG, F::create(F::NEG, ex)))), "EX [0<=x<5]");
  EXPECT_EQ(str(kelvor::ctl::remRedundantNeg(F::create(F::NEG, x))), "5<=x<oo");
  // The inner negation goes into the atom as 5<=x<oo, while the outer one has no partner and stays
  // above EG.
  EXPECT_EQ(str(kelvor::ctl::remRedundantNeg(F::create(F::NEG, F::create(F::EG, F::create(F::NEG, x))))),
            "~ [EG [5<=x<oo]]");
}

// Repeats the main transformations with boolean state formulas to show that the templates do not
// depend on intervals.
TEST(CTLFormula, WorksOverBooleanAtoms) {
  using vesk::bl::BLFormula;
  B a = B::create(BLFormula::createVar("a"));
  B b = B::create(BLFormula::createVar("b"));
  EXPECT_EQ(B::create(B::EF, a).getRep()->toString(), "EF [a]");
  EXPECT_EQ(kelvor::ctl::normalize(B::create(B::AG, a)).getRep()->toString(), "~ [E [true U ! (a)]]");
  EXPECT_EQ(kelvor::ctl::normalize(B::create(B::AU, a, b)).getRep()->toString(),
            "[~ [E [! (b) U [! (a) & ! (b)]]] & ~ [EG [! (b)]]]");
  EXPECT_TRUE(B::create(true).isTrue());
  // As with intervals, a & ! (a) is not recognised as false; only a constant operand folds, as in
  // the next line.
  EXPECT_EQ(kelvor::ctl::simplify(B::create(B::AND, a, B::create(B::NEG, a))).getRep()->toString(), "[a & ! (a)]");
  EXPECT_EQ(kelvor::ctl::simplify(B::create(B::OR, a, B::create(true))).getRep()->toString(), "true");
  EXPECT_FALSE(kelvor::ctl::hasFwdOp(B::create(B::EU, a, b)));
}
