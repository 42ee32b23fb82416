// Formulas as deep as long texts make them: a chain of n connectives is n
// nodes deep. Printing, the checks, normalisation, negation pushing,
// simplification and collection must not spend a machine stack frame per
// level; a recursive walk overflows the stack long before these depths.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/formula/BLFormula.h"
#include "common/formula/BLTransformations.h"
#include "common/formula/ILFormula.h"
#include "common/formula/ILTransformations.h"
#include "common/formula/ImpliedBy.h"

using vesk::bl::BLFormula;
using vesk::il::ILFormula;

namespace {

constexpr int kDepth = 100000;

// Accepts every name but one.
class AllBut : public vesk::formula::NamesChecker {
 public:
  explicit AllBut(std::string name) : name_(std::move(name)) {}
  bool checkName(const std::string& name) override { return name != name_; }

 private:
  std::string name_;
};

std::string place(int i) { return "p" + std::to_string(i); }

// The chain a0 op a1 op ... op a(n-1) over the atoms of atom(i), grown to the
// left ((a0 op a1) op a2) or to the right (a0 op (a1 op a2)).
template <class F>
F chain(typename F::TType op, bool leftDeep, int n, const std::function<F(int)>& atom) {
  if (leftDeep) {
    F f = atom(0);
    for (int i = 1; i < n; ++i) f = F::createBinary(op, f, atom(i));
    return f;
  }
  // The atoms first: commutative operands are ordered by creation.
  std::vector<F> atoms;
  for (int i = 0; i < n; ++i) atoms.push_back(atom(i));
  F f = atoms[n - 1];
  for (int i = n - 2; i >= 0; --i) f = F::createBinary(op, atoms[i], f);
  return f;
}

// How the state logics print the same chain: "&&" without brackets, the
// other connectives in round brackets.
std::string chainText(const std::string& mid, bool brackets, bool leftDeep, int n,
                      const std::function<std::string(int)>& atom) {
  std::string text;
  const std::string open = brackets ? "(" : "";
  const std::string close = brackets ? ")" : "";
  if (leftDeep) {
    for (int i = 1; i < n; ++i) text += open;
    text += atom(0);
    for (int i = 1; i < n; ++i) text += mid + atom(i) + close;
  } else {
    for (int i = 0; i < n - 1; ++i) text += open + atom(i) + mid;
    text += atom(n - 1);
    for (int i = 1; i < n; ++i) text += close;
  }
  return text;
}

template <class F>
F negations(int n, F f) {
  for (int i = 0; i < n; ++i) f = F::createNeg(f);
  return f;
}

std::string str(const auto& f) { return f.getRep()->toString(); }

struct ChainCase {
  const char* name;
  int il;  // the token in the interval logic
  int bl;  // the same connective in the boolean logic
  const char* mid;
  bool brackets;
  // The normal form of the equivalence uses both operands twice: a walk
  // along every path of it doubles with each level, so only the normal
  // forms that share no operand are walked.
  bool walkNormal;
};

const ChainCase kChains[] = {
    {"and", ILFormula::AND, BLFormula::AND, " && ", false, true},
    {"or", ILFormula::OR, BLFormula::OR, " || ", true, true},
    {"implies", ILFormula::IMP, BLFormula::IMP, " -> ", true, true},
    {"implied", ILFormula::RIMP, BLFormula::RIMP, " <- ", true, true},
    {"equivalent", ILFormula::EQV, BLFormula::EQV, " <-> ", true, false},
};

// Every chain of the logic, grown both ways: printed, checked, normalised,
// with its negations pushed, and its names looked up.
template <class F>
void checkChains(int(ChainCase::*token), const std::function<F(int)>& atom,
                 const std::function<std::string(int)>& atomText) {
  for (const ChainCase& c : kChains) {
    for (bool leftDeep : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (leftDeep ? " to the left" : " to the right"));
      const auto op = static_cast<typename F::TType>(c.*token);
      const F f = chain<F>(op, leftDeep, kDepth, atom);
      EXPECT_EQ(str(f), chainText(c.mid, c.brackets, leftDeep, kDepth, atomText));
      EXPECT_NO_THROW(f.getRep()->checkIntegrity());
      AllBut all("none");
      EXPECT_TRUE(f.checkNames(all));
      const F n = normalize(f);
      EXPECT_EQ(n.getToken(), op == F::AND ? F::AND : F::OR);
      if (c.walkNormal) {
        EXPECT_NO_THROW(n.getRep()->checkIntegrity());
        EXPECT_EQ(pushNeg(n).getToken(), op == F::AND ? F::AND : F::OR);
      }
    }
  }
  testing::internal::CaptureStderr();
  AllBut missing(place(kDepth - 1));
  EXPECT_FALSE(chain<F>(F::OR, true, kDepth, atom).checkNames(missing));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown names:\n" + place(kDepth - 1) + "\n");
}

}  // namespace

TEST(DeepFormula, IntervalChainsOfEveryConnective) {
  using T = ILFormula;
  checkChains<T>(
      &ChainCase::il, [](int i) { return T::createVarVal(T::GE, place(i), 1); },
      [](int i) { return place(i) + " >= 1"; });
  // The normal form of a chain of atoms is the chain of their intervals.
  const T f = chain<T>(T::OR, true, kDepth, [](int i) { return T::createVarVal(T::GE, place(i), 1); });
  EXPECT_EQ(str(vesk::il::normalize(f)),
            chainText(" || ", true, true, kDepth, [](int i) { return "1<=" + place(i) + "<oo"; }));
}

TEST(DeepFormula, BooleanChainsOfEveryConnective) {
  using T = BLFormula;
  checkChains<T>(
      &ChainCase::bl, [](int i) { return T::createVar(place(i)); }, [](int i) { return place(i); });
}

TEST(DeepFormula, NestedNegationsCancelInPairs) {
  const ILFormula atom = ILFormula::createVarVal(ILFormula::LT, "p", 3);
  const ILFormula even = negations(kDepth, atom);
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "! (";
  EXPECT_EQ(str(even), text + "p < 3" + std::string(kDepth, ')'));
  EXPECT_EQ(str(vesk::il::pushNeg(vesk::il::normalize(even))), "0<=p<3");
  EXPECT_EQ(str(vesk::il::pushNeg(vesk::il::normalize(ILFormula::createNeg(even)))), "3<=p<oo");
  const BLFormula odd = negations(kDepth + 1, BLFormula::createVar("q"));
  EXPECT_EQ(str(vesk::bl::pushNeg(vesk::bl::normalize(odd))), "! (q)");
  EXPECT_EQ(str(vesk::bl::simplify(odd)), "! (q)");
}

TEST(DeepFormula, SimplificationAndImplicationGoAsDeep) {
  using T = ILFormula;
  const T a = T::createVarVal(T::GE, "a", 1);
  // Each conjunction of a with itself is a again, level by level.
  const T same = chain<T>(T::AND, true, kDepth, [&a](int) { return a; });
  EXPECT_EQ(str(vesk::il::simplify(same)), "1<=a<oo");
  const BLFormula v = BLFormula::createVar("v");
  EXPECT_EQ(str(vesk::bl::simplify(chain<BLFormula>(BLFormula::OR, false, kDepth, [&v](int) { return v; }))), "v");
  // The test follows the chain to the atom at its far end.
  const T first = T::createVarVal(T::GE, "first", 1);
  const auto atoms = [&first](int i) { return i == 0 ? first : T::createVarVal(T::GE, place(i), 1); };
  EXPECT_TRUE(vesk::formula::isImpliedBy(chain<T>(T::OR, true, kDepth, atoms), first));
  EXPECT_TRUE(vesk::formula::isImpliedBy(first, chain<T>(T::AND, true, kDepth, atoms)));
  EXPECT_FALSE(vesk::formula::isImpliedBy(chain<T>(T::AND, true, kDepth, atoms), first));
}

TEST(DeepFormula, CollectionFreesAndKeepsDeepGraphs) {
  using T = ILFormula;
  T::storage_.gc();
  const size_t before = T::storage_.size();
  const T kept = negations(kDepth, T::createConst(T::TRUE_));
  {
    const T dropped = chain<T>(T::OR, true, kDepth, [](int i) { return T::createVarVal(T::GE, place(i), 1); });
    ASSERT_EQ(T::storage_.size(), before + 3 * kDepth);
    T::storage_.gc();
    EXPECT_EQ(T::storage_.size(), before + 3 * kDepth);  // both are held
  }
  T::storage_.gc();
  EXPECT_EQ(T::storage_.size(), before + kDepth + 1);
  EXPECT_EQ(str(vesk::il::pushNeg(vesk::il::normalize(kept))), "true");
}
