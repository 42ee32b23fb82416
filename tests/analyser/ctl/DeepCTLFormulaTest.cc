// CTL formulas as deep as long texts make them: chains of every binary
// operator and nests of every unary one, printed, checked, normalised and
// simplified without a machine stack frame per level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/ctl/CTLFormula.h"
#include "analyser/ctl/CTLTransformations.h"
#include "common/formula/BLFormula.h"
#include "common/formula/ILFormula.h"

using vesk::il::ILFormula;
using F = kelvor::ctl::CTLFormula<ILFormula>;
using B = kelvor::ctl::CTLFormula<vesk::bl::BLFormula>;

namespace {

constexpr int kDepth = 100000;

std::string str(const auto& f) { return f.getRep()->toString(); }

F atom(int i) { return F::create(ILFormula::createVarIn("p" + std::to_string(i), 1, 2)); }
std::string atomText(int i) { return "1<=p" + std::to_string(i) + "<2"; }

struct BinaryCase {
  F::TType op;
  const char* before;
  const char* mid;
  bool forward;
  // The normal form uses an operand more than once, so a walk along every
  // path of it doubles with each level.
  bool shares;
};

const BinaryCase kBinary[] = {
    {F::AND, "[", " & ", false, false},       {F::OR, "[", " | ", false, false},
    {F::XOR, "[", " xor ", false, true},      {F::IMP, "[", " -> ", false, false},
    {F::RIMP, "[", " <- ", false, false},     {F::EQV, "[", " <-> ", false, true},
    {F::EU, "E [", " U ", false, false},      {F::AU, "A [", " U ", false, true},
    {F::ER, "E [", " R ", false, false},      {F::AR, "A [", " R ", false, false},
    {F::FWD_U, "FWD_U [", ", ", true, false}, {F::FWD_G, "FWD_G [", ", ", true, false},
};

struct UnaryCase {
  F::TType op;
  const char* before;
  bool forward;
};

const UnaryCase kUnary[] = {
    {F::NEG, "~ [", false}, {F::EX, "EX [", false}, {F::AX, "AX [", false},
    {F::EF, "EF [", false}, {F::AF, "AF [", false}, {F::EG, "EG [", false},
    {F::AG, "AG [", false}, {F::EY, "EY [", true},  {F::EH, "EH [", true},
};

std::string repeat(const std::string& s, int n) {
  std::string r;
  r.reserve(s.size() * n);
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

}  // namespace

TEST(DeepCTLFormula, ChainsOfEveryBinaryOperator) {
  for (const BinaryCase& c : kBinary) {
    // Grown to the left, then to the right over atoms made first (the
    // operands of commutative nodes are ordered by creation).
    F left = atom(0);
    for (int i = 1; i < kDepth; ++i) left = F::create(c.op, left, atom(i));
    std::vector<F> atoms;
    for (int i = 0; i < kDepth; ++i) atoms.push_back(atom(i));
    F right = atoms.back();
    for (int i = kDepth - 2; i >= 0; --i) right = F::create(c.op, atoms[i], right);

    std::string leftText = repeat(c.before, kDepth - 1) + atomText(0);
    std::string rightText;
    for (int i = 1; i < kDepth; ++i) leftText += c.mid + atomText(i) + "]";
    for (int i = 0; i < kDepth - 1; ++i) rightText += c.before + atomText(i) + c.mid;
    rightText += atomText(kDepth - 1) + std::string(kDepth - 1, ']');

    for (bool toLeft : {true, false}) {
      SCOPED_TRACE(std::string(c.before) + c.mid + (toLeft ? "to the left" : "to the right"));
      const F& f = toLeft ? left : right;
      EXPECT_EQ(str(f), toLeft ? leftText : rightText);
      EXPECT_NO_THROW(f.getRep()->checkIntegrity());
      EXPECT_EQ(kelvor::ctl::hasFwdOp(f), c.forward);
      const F n = kelvor::ctl::normalize(f);
      if (!c.shares) {
        EXPECT_EQ(kelvor::ctl::hasFwdOp(n), c.forward);
        EXPECT_NO_THROW(kelvor::ctl::remRedundantNeg(n).getRep()->checkIntegrity());
      }
    }
  }
}

TEST(DeepCTLFormula, NestsOfEveryUnaryOperator) {
  for (const UnaryCase& c : kUnary) {
    SCOPED_TRACE(c.before);
    F f = atom(0);
    for (int i = 0; i < kDepth; ++i) f = F::create(c.op, f);
    EXPECT_EQ(str(f), repeat(c.before, kDepth) + atomText(0) + std::string(kDepth, ']'));
    EXPECT_NO_THROW(f.getRep()->checkIntegrity());
    EXPECT_EQ(kelvor::ctl::hasFwdOp(f), c.forward);
    EXPECT_NO_THROW(kelvor::ctl::simplify(f).getRep()->checkIntegrity());
  }
  F ef = atom(0);
  for (int i = 0; i < kDepth; ++i) ef = F::create(F::EF, ef);
  EXPECT_EQ(str(kelvor::ctl::normalize(ef)), repeat("E [true U ", kDepth) + atomText(0) + std::string(kDepth, ']'));
  // Negations cancel in pairs: an odd number of them is one.
  F neg = atom(0);
  for (int i = 0; i <= kDepth; ++i) neg = F::create(F::NEG, neg);
  const F once = F::create(F::NEG, atom(0));
  EXPECT_EQ(str(kelvor::ctl::normalize(neg)), str(kelvor::ctl::normalize(once)));
  EXPECT_EQ(str(kelvor::ctl::simplify(neg)), str(kelvor::ctl::simplify(once)));
}

TEST(DeepCTLFormula, ChainsSimplifyAndWorkOverBooleanAtoms) {
  // Atoms are simplified into nodes of their own, so only constants fold
  // at every level: each disjunction with false is its other operand.
  const F a = atom(0);
  F folding = a;
  for (int i = 1; i < kDepth; ++i) folding = F::create(F::OR, folding, F::create(false));
  EXPECT_EQ(str(kelvor::ctl::simplify(folding)), atomText(0));
  F same = a;
  for (int i = 1; i < kDepth; ++i) same = F::create(F::OR, same, a);
  EXPECT_TRUE(kelvor::ctl::isImpliedBy(same, a));

  const B v = B::create(vesk::bl::BLFormula::createVar("v"));
  B chain = v;
  for (int i = 1; i < kDepth; ++i) chain = B::create(B::AND, chain, B::create(B::AG, v));
  EXPECT_EQ(str(kelvor::ctl::normalize(chain)),
            repeat("[", kDepth - 1) + "v" + repeat(" & ~ [E [true U ! (v)]]]", kDepth - 1));
}
