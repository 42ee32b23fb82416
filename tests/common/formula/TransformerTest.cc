// The rewriting pass and the caching rule base, over interval formulas.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/exc/Exc.h"
#include "common/formula/CachingBinaryTrRule.h"
#include "common/formula/ILFormula.h"
#include "common/formula/ImpliedBy.h"
#include "common/formula/Transformer.h"

using vesk::il::ILFormula;
using T = ILFormula;

namespace {

std::string str(const ILFormula& f) { return f.getRep()->toString(); }

// Replaces every disjunction by its right operand; counts its real work.
class TakeRight : public vesk::formula::CachingBinaryTrRule<ILFormula> {
 public:
  // Counts the runs of tryToApply, not the calls of isApplicable or apply, so an answer taken from
  // the cache leaves it unchanged.
  int asked = 0;
  bool tryToApply(const ILFormula& node, const ILFormula&, const ILFormula& right) override {
    ++asked;
    if (node.getToken() != T::OR) return false;
    // The result has to be stored before true is returned, since apply later hands out this stored
    // formula.
    setResult(right);
    return true;
  }
};

// Refuses each node it is asked about and counts the questions, which shows how often the pass
// consults a unary rule.
class Never : public vesk::formula::UnaryTrRule<ILFormula> {
 public:
  int asked = 0;
  bool isApplicable(const ILFormula&, const ILFormula&) override {
    ++asked;
    return false;
  }
  ILFormula apply(const ILFormula& node, const ILFormula&) override { return node; }
};

}  // namespace

TEST(Transformer, CachingRuleComputesOncePerQuestion) {
  TakeRight rule;
  ILFormula p = T::createVarIn("p", 0, 1);
  ILFormula q = T::createVarIn("q", 0, 1);
  ILFormula disj = T::createBinary(T::OR, p, q);
  ASSERT_TRUE(rule.isApplicable(disj, p, q));
  EXPECT_EQ(rule.apply(disj, p, q).getRep(), q.getRep());
  EXPECT_EQ(rule.asked, 1);  // apply only read the cache
  ILFormula conj = T::createBinary(T::AND, p, q);
  EXPECT_FALSE(rule.isApplicable(conj, p, q));
  EXPECT_EQ(rule.asked, 2);
  try {
    // The refusal is cached as well: apply raises without asking again, so the counter stays at 2.
    rule.apply(conj, p, q);
    ADD_FAILURE() << "inapplicable rule applied";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "not applicable rule");
  }
  EXPECT_EQ(rule.asked, 2);
  // An equal but distinct question is a new question.
  ILFormula disj2 = T::createBinary(T::OR, p, q);
  // disj2 has the same operator and operands but is a node of its own, and the cache goes by node,
  // not by structure.
  EXPECT_TRUE(rule.isApplicable(disj2, p, q));
  EXPECT_EQ(rule.asked, 3);
}

TEST(Transformer, ApplyAsksWhenTheQuestionIsNew) {
  TakeRight rule;
  ILFormula p = T::createVarIn("p", 0, 1);
  ILFormula q = T::createVarIn("q", 0, 1);
  ILFormula disj = T::createBinary(T::OR, p, q);
  // No isApplicable call came first, so apply has to compute the answer itself, once.
  EXPECT_EQ(rule.apply(disj, p, q).getRep(), q.getRep());
  EXPECT_EQ(rule.asked, 1);
}

TEST(Transformer, RebuildsInnerNodesAndKeepsLeaves) {
  vesk::formula::Transformer<ILFormula> tr;
  auto rule = std::make_shared<TakeRight>();
  auto never = std::make_shared<Never>();
  // The rules are shared pointers, so the test can still read their counters after handing them
  // over.
  tr.addBinaryRule(rule);
  tr.addUnaryRule(never);
  ILFormula p = T::createVarIn("p", 0, 1);
  ILFormula q = T::createVarIn("q", 0, 1);
  ILFormula r = T::createVarIn("r", 0, 1);
  ILFormula qr = T::createBinary(T::OR, q, r);
  ILFormula neg = T::createNeg(qr);
  ILFormula f = T::createBinary(T::AND, p, neg);
  // The disjunction (q || r) becomes r, which forces a new negation over r and a new conjunction
  // over p and that negation. The leaf p is carried over as the same node.
  ILFormula out = tr.transform(f);
  EXPECT_EQ(str(out), "0<=p<1 && ! (0<=r<1)");
  EXPECT_NE(out.getRep(), f.getRep());
  EXPECT_NE(out.getRep()->getRight(), neg.getRep());  // the negation is new
  EXPECT_EQ(out.getRep()->getDown(), p.getRep());
  // The formula holds a single negation, hence one question.
  EXPECT_EQ(never->asked, 1);
  EXPECT_EQ(tr.transform(p).getRep(), p.getRep());
}

TEST(ImpliedBy, SyntacticCases) {
  ILFormula x = T::createVarIn("x", 0, 1);
  ILFormula z = T::createVarIn("z", 0, 1);
  ILFormula x2 = T::createVarIn("x", 0, 1);
  ILFormula xz = T::createBinary(T::AND, x, z);
  ILFormula xOrZ = T::createBinary(T::OR, x, z);
  ILFormula t = T::createConst(T::TRUE_);
  ILFormula f = T::createConst(T::FALSE_);
  using vesk::formula::isImpliedBy;
  // The first argument is the conclusion and the second the premise: true follows from x, and x
  // follows from false.
  EXPECT_TRUE(isImpliedBy(x, x));
  // x2 prints like x but is another node, and atoms are matched by identity.
  EXPECT_FALSE(isImpliedBy(x, x2));
  EXPECT_TRUE(isImpliedBy(t, x));
  EXPECT_TRUE(isImpliedBy(x, f));
  EXPECT_FALSE(isImpliedBy(x, t));
  // A conjunction needs both sides to follow, and z does not follow from x. For a disjunction, as
  // in the next line, one side is enough.
  EXPECT_FALSE(isImpliedBy(xz, x));
  EXPECT_TRUE(isImpliedBy(xOrZ, x));
  EXPECT_TRUE(isImpliedBy(x, xz));
  EXPECT_FALSE(isImpliedBy(x, xOrZ));
  EXPECT_TRUE(isImpliedBy(xOrZ, T::createBinary(T::OR, z, x)));  // each side implies x or z
  // Neither x2 nor z is the node x, so no side of the premise yields the conclusion.
  EXPECT_FALSE(isImpliedBy(x, T::createBinary(T::AND, x2, z)));
}
