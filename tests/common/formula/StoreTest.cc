// The node store, nodes and handles, over a small label of the test's own.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "common/exc/Exc.h"
#include "common/formula/FStorage.h"
#include "common/formula/Formula.h"
#include "common/formula/FormulaRep.h"
#include "common/formula/Label.h"

using vesk::formula::FormulaRep;
using vesk::formula::FStorage;

namespace {

// Raised by the label's constructor and lowered by its destructor, so the collection test can see
// that labels die together with their nodes.
int liveLabels = 0;

// arity 0: leaf printing its name; 1: "-(x)"; 2: "(x op y)", "+" commutative.
class TestLabel : public vesk::formula::Label {
 public:
  TestLabel(int arity, std::string text, bool comm = false) : arity_(arity), text_(std::move(text)), comm_(comm) {
    ++liveLabels;
  }
  ~TestLabel() override { --liveLabels; }
  bool hasDown() const override { return arity_ >= 1; }
  bool hasRight() const override { return arity_ == 2; }
  bool commutative() const override { return comm_; }
  void infixBefore(std::ostream& out) const override {
    if (arity_ == 1) out << "-(";
    if (arity_ == 2) out << "(";
  }
  // A leaf prints its name here, because the other two hooks write nothing for arity 0. A binary
  // label gives "(", left operand, operator, right operand, ")"; a unary one has nothing to print
  // between its brackets.
  void infixMid(std::ostream& out) const override { out << (arity_ == 1 ? "" : text_); }
  void infixAfter(std::ostream& out) const override {
    if (arity_ > 0) out << ")";
  }
  void checkIntegrity() const override {
    // The text "bad" is the trigger by which a test plants a faulty label in a graph.
    if (text_ == "bad") throw vesk::exc::Exc(VESK_HERE, "bad label");
  }
  // Orders by arity first, then by text. The cast holds because this store receives TestLabels
  // only. The commutative flag may stay out of the comparison: among binary labels it is set just
  // for "+", so equal arity and text imply an equal flag.
  bool checkLess(const Label& other) const override {
    const auto& o = static_cast<const TestLabel&>(other);
    return arity_ != o.arity_ ? arity_ < o.arity_ : text_ < o.text_;
  }

 private:
  int arity_;
  std::string text_;
  bool comm_;
};

// Declared ahead because the handle's base takes the configuration as its template argument, while
// the configuration names the handle.
struct TestCfg;
class TestFormula : public vesk::formula::Formula<TestCfg> {
 public:
  using Formula::Formula;
  // The new label is handed to the store, which destroys it when the node is collected.
  static TestFormula leaf(const std::string& name) {
    return TestFormula(storage_.create(new TestLabel(0, name), nullptr, nullptr));
  }
  static TestFormula unary(const TestFormula& a) {
    return TestFormula(storage_.create(new TestLabel(1, ""), a.getRep(), nullptr));
  }
  static TestFormula binary(const std::string& op, const TestFormula& a, const TestFormula& b) {
    return TestFormula(storage_.create(new TestLabel(2, op, op == "+"), a.getRep(), b.getRep()));
  }
};
struct TestCfg {
  using Handle = TestFormula;
};

// Records the text of each visited node in visiting order, repeats included.
struct Collect {
  std::vector<std::string> seen;
  void visit(const TestFormula& f) { seen.push_back(f.getRep()->toString()); }
};

// The storage is a static member, so all handles of this type share it and nodes stay in it until
// a collection. The tests that expect exact sizes count from an empty store.
FStorage& store() { return TestFormula::storage_; }

}  // namespace

TEST(FormulaStore, CreateNeverReusesAndTableReferstoLatest) {
  TestFormula a1 = TestFormula::leaf("a");
  TestFormula a2 = TestFormula::leaf("a");
  EXPECT_NE(a1.getRep(), a2.getRep());
  EXPECT_EQ(store().size(), 2u);
  EXPECT_EQ(store().tableSize(), 1u);  // equal keys: one entry, now for a2
  EXPECT_EQ(a1.getRep()->toString(), "a");
  // Serials grow with creation, even between nodes whose keys are equal.
  EXPECT_LT(a1.getRep()->serial(), a2.getRep()->serial());
}

TEST(FormulaStore, CommutativeOperandsFollowCreationOrder) {
  TestFormula a = TestFormula::leaf("a");
  TestFormula b = TestFormula::leaf("b");
  // b is passed first, but a was created earlier and therefore becomes the down operand. The "-"
  // label below is not commutative and keeps the order given.
  TestFormula sum = TestFormula::binary("+", b, a);
  EXPECT_EQ(sum.getRep()->getDown(), a.getRep());
  EXPECT_EQ(sum.getRep()->toString(), "(a+b)");
  TestFormula diff = TestFormula::binary("-", b, a);
  EXPECT_EQ(diff.getRep()->toString(), "(b-a)");
  TestFormula twice = TestFormula::binary("+", b, b);
  EXPECT_EQ(twice.getRep()->getDown(), b.getRep());
  EXPECT_EQ(twice.getRep()->getRight(), b.getRep());
}

TEST(FormulaStore, IntegrityNamesTheFirstFault) {
  TestFormula a = TestFormula::leaf("a");
  struct Case {
    const FormulaRep* node;
    const char* message;
  };
  // These nodes go to the store directly, since the helpers above supply the operands their labels
  // need. Creating a malformed node raises nothing; the fault shows only when checkIntegrity runs.
  // The raw pointers stay valid because no collection happens in this test.
  const Case cases[] = {
      {store().create(new TestLabel(2, "*"), a.getRep(), nullptr), "No needed right subgraph"},
      {store().create(new TestLabel(2, "*"), nullptr, a.getRep()), "No needed down subgraph"},
      {store().create(new TestLabel(0, "x"), a.getRep(), nullptr), "Extra down subgraph"},
      {store().create(new TestLabel(1, ""), a.getRep(), a.getRep()), "Extra right subgraph"},
      {store().create(new TestLabel(0, "bad"), nullptr, nullptr), "bad label"},
      // A fault deep along the right spine.
      {store().create(
           new TestLabel(2, "*"), a.getRep(),
           store().create(new TestLabel(1, ""), store().create(new TestLabel(0, "bad"), nullptr, nullptr), nullptr)),
       "bad label"},
  };
  for (const Case& c : cases) {
    try {
      c.node->checkIntegrity();
      ADD_FAILURE() << "no fault found for " << c.message;
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), c.message);
    }
  }
  EXPECT_NO_THROW(TestFormula::binary("*", a, TestFormula::unary(a)).getRep()->checkIntegrity());
}

TEST(FormulaStore, MalformedNodePrintsWithoutItsMissingOperand) {
  TestFormula a = TestFormula::leaf("a");
  const FormulaRep* half = store().create(new TestLabel(2, "*"), a.getRep(), nullptr);
  // The brackets and the operator come from the label, so only the text of the missing right
  // operand is absent.
  EXPECT_EQ(half->toString(), "(a*)");
}

TEST(FormulaHandle, CountsHandlesOnlyAndFreesNothing) {
  TestFormula a = TestFormula::leaf("a");
  const FormulaRep* rep = a.getRep();
  EXPECT_EQ(rep->refs(), 1u);
  // Declared outside the block so that it outlives b and copy.
  TestFormula sum;
  {
    TestFormula b = TestFormula::leaf("b");
    sum = TestFormula::binary("+", a, b);
    TestFormula copy = a;
    // Held by a and copy. The sum built from a adds nothing, because only handles are counted.
    EXPECT_EQ(rep->refs(), 2u);
    const TestFormula& same = copy;
    copy = same;  // self-assignment
    EXPECT_EQ(rep->refs(), 2u);
    // Assignment gives up the old node, leaving a as its only holder.
    copy = b;
    EXPECT_EQ(rep->refs(), 1u);
  }
  EXPECT_EQ(rep->refs(), 1u);                    // the parent does not count
  EXPECT_EQ(sum.getRep()->toString(), "(a+b)");  // b's last handle is gone
}

// Four threads make 100000 rounds of two handles each, so one counter takes 800000 increments and
// as many decrements. A lost update would leave it at a value other than 1.
TEST(FormulaHandle, CountIsExactUnderConcurrentCopies) {
  TestFormula a = TestFormula::leaf("a");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&a] {
      for (int i = 0; i < 100000; ++i) {
        TestFormula copy(a);
        TestFormula other = copy;
      }
    });
  }
  // All threads must have finished, and their copies be gone, before the count can be compared.
  for (auto& t : threads) t.join();
  EXPECT_EQ(a.getRep()->refs(), 1u);
}

TEST(FormulaHandle, AcceptVisitsSharedNodesOncePerPath) {
  TestFormula a = TestFormula::leaf("a");
  TestFormula b = TestFormula::leaf("b");
  TestFormula f = TestFormula::binary("*", TestFormula::unary(a), TestFormula::binary("-", a, b));
  Collect c;
  f.accept_(f.getRep(), c);
  // A parent comes before its operands and the down side before the right side. The leaf a hangs
  // below both the negation and the difference, so it is seen twice.
  EXPECT_EQ(c.seen, (std::vector<std::string>{"(-(a)*(a-b))", "-(a)", "a", "(a-b)", "a", "b"}));
  Collect none;
  f.accept_(nullptr, none);
  EXPECT_TRUE(none.seen.empty());
  EXPECT_EQ(a.getRep()->refs(), 1u);  // the visit's handles are gone
}

TEST(FormulaStore, GcFreesExactlyTheUnreachable) {
  // Taken as a baseline, so labels still alive from elsewhere do not disturb the comparison.
  const int before = liveLabels;
  {
    TestFormula keep = TestFormula::leaf("k");
    // The temporary handle dies at the end of the statement and the count drops to zero, yet the
    // pointer remains usable, since nodes are freed by a collection and not by the last handle.
    const FormulaRep* older = TestFormula::leaf("x").getRep();  // displaced below
    TestFormula parent = TestFormula::unary(TestFormula(older));
    // After this the table no longer leads to the older node. It must survive because parent
    // reaches it, not because of a table entry.
    TestFormula::leaf("x");                                     // takes older's entry
    TestFormula::binary("+", keep, TestFormula::leaf("gone"));  // unheld
    // The nodes are k, the older x, its negation, the newer x, gone and the unheld sum.
    ASSERT_EQ(store().size(), 6u);
    store().gc();
    EXPECT_EQ(store().size(), 3u);  // keep, older (through parent), parent
    EXPECT_EQ(liveLabels, before + 3);
    EXPECT_EQ(parent.getRep()->toString(), "-(x)");
    // Collecting the sum over keep must not lower keep's count, as a parent never raised it.
    EXPECT_EQ(keep.getRep()->refs(), 1u);
    // Marks are cleared again; a mark left behind would stop the next marking pass too early.
    EXPECT_FALSE(keep.getRep()->getMark());
    // The table still works after the collection.
    TestFormula again = TestFormula::leaf("x");
    EXPECT_EQ(again.getRep()->toString(), "x");
    // The entries are for k, x and -(x). The older x is still stored but has no entry of its own.
    EXPECT_EQ(store().tableSize(), 3u);
  }
  store().gc();  // nothing is held any more
  EXPECT_EQ(store().size(), 0u);
  EXPECT_EQ(store().tableSize(), 0u);
  // Leaves one unheld node behind, which done() then has to free along with its label.
  TestFormula::leaf("y");
  store().done();
  EXPECT_EQ(store().size(), 0u);
  EXPECT_EQ(liveLabels, before);
}

TEST(FormulaStore, MarkStopsAtMarkedNodes) {
  TestFormula a = TestFormula::leaf("a");
  TestFormula f = TestFormula::binary("*", a, TestFormula::unary(a));
  f.getRep()->markFormula();
  EXPECT_TRUE(a.getRep()->getMark());
  EXPECT_TRUE(f.getRep()->getRight()->getMark());
  // Clearing the leaf by hand breaks the rule that everything below a marked node is marked. The
  // second pass stops at the root and so leaves the leaf unmarked, which proves that it does not
  // descend again.
  a.getRep()->setMark(false);
  f.getRep()->markFormula();  // the root is marked already
  EXPECT_FALSE(a.getRep()->getMark());
}
