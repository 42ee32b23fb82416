// The call protocols of the three walks, and node values and copies.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/colexpr/TreeWalks.h"

namespace {

using vesk::colexpr::colexpr_node;
using vesk::colexpr::Symbol;

colexpr_node ident(const std::string& name) {
  colexpr_node n(Symbol::IDENT);
  n.text = name;
  return n;
}

// The node's text stays empty, so a test that wants to see an operator in a log must set text
// itself.
colexpr_node op(Symbol::TType k, std::vector<colexpr_node> children) {
  colexpr_node n(k);
  n.children = std::move(children);
  return n;
}

// A result that logs its folds into the shared trace.
struct Traced {
  // Points into the log of the Recorder that made the result and owns nothing, so a result must
  // not be used after its Recorder is gone. put and finish dereference it unchecked.
  std::vector<std::string>* log = nullptr;
  std::string name;
  // Entries read receiver<-argument: "put n<-a" means that the result of child a was folded into
  // the result of n.
  void put(const Traced& child) { log->push_back("put " + name + "<-" + child.name); }
  void finish(const Traced& post) { log->push_back("finish " + name + "<-" + post.name); }
};

class Recorder : public vesk::misc::const_operation<Traced> {
 public:
  std::vector<std::string> log;
  Traced pre_order(const colexpr_node& n) override { return at("pre", n); }
  Traced post_order(const colexpr_node& n) override { return at("post", n); }
  Traced in_order(const colexpr_node& n) override { return at("in", n); }

 private:
  // Every callback goes through here, so the trace shows the order of the calls, and each result
  // carries the address of this object's log for its later put and finish entries.
  Traced at(const char* what, const colexpr_node& n) {
    log.push_back(std::string(what) + " " + n.text);
    return Traced{&log, n.text};
  }
};

// The walk works on rec by reference to its log, so the log is read only after visit_ has
// returned. The walk's own result is dropped.
std::vector<std::string> completeWalk(const colexpr_node& root) {
  Recorder rec;
  vesk::misc::visitor_complete_tree<Recorder> walk(rec);
  walk.visit_(root);
  return rec.log;
}

TEST(TreeWalk, CompleteWalkCallSequence) {
  using V = std::vector<std::string>;
  // Even a leaf gets both orders: its pre-order result is finished with its post-order result,
  // hence the same name on both sides.
  EXPECT_EQ(completeWalk(ident("a")), (V{"pre a", "post a", "finish a<-a"}));

  colexpr_node one = op(Symbol::NOT, {ident("a")});
  one.text = "n";
  // A child is finished before it is put into its parent, and the parent's post_order runs only
  // after that put.
  EXPECT_EQ(completeWalk(one), (V{"pre n", "pre a", "post a", "finish a<-a", "put n<-a", "post n", "finish n<-n"}));

  colexpr_node three = op(Symbol::TUPLE, {ident("a"), ident("b"), ident("c")});
  three.text = "t";
  // in_order falls between siblings, after the put of the one before: three children give two "in
  // t" entries, and the single child above gives none.
  EXPECT_EQ(completeWalk(three),
            (V{"pre t", "pre a", "post a", "finish a<-a", "put t<-a", "in t", "pre b", "post b", "finish b<-b",
               "put t<-b", "in t", "pre c", "post c", "finish c<-c", "put t<-c", "post t", "finish t<-t"}));
}

class StopAt : public vesk::misc::const_check<vesk::misc::colexpr_expression> {
 public:
  explicit StopAt(std::string stop) : stop_(std::move(stop)) {}
  std::vector<std::string> seen;
  // The node is logged before it is compared, so the node that stops the descent appears in seen
  // as well.
  bool check(const colexpr_node& n) override {
    seen.push_back(n.text);
    return n.text == stop_;
  }

 private:
  std::string stop_;
};

TEST(TreeWalk, IncompleteWalkStopsWhereTheCheckSaysSo) {
  colexpr_node inner = op(Symbol::TUPLE, {ident("x"), ident("y")});
  inner.text = "inner";
  colexpr_node root = op(Symbol::TUPLE, {inner, ident("b")});
  root.text = "root";
  using V = std::vector<std::string>;
  // A true check cuts off only the subtree below that node. With stop "inner", x and y are skipped
  // but the sibling b is still visited; "none" matches no text and shows the full pre-order.
  const struct {
    std::string stop;
    V seen;
  } cases[] = {{"root", {"root"}}, {"inner", {"root", "inner", "b"}}, {"none", {"root", "inner", "x", "y", "b"}}};
  for (const auto& c : cases) {
    StopAt chk(c.stop);
    vesk::misc::visitor_incomplete_tree<StopAt> walk(chk);
    walk.visit_(root);
    EXPECT_EQ(chk.seen, c.seen) << c.stop;
  }
}

// Replaces every IDENT "r" by the pair (r1, r2) and logs every call.
class Rewriter : public vesk::misc::modifier<vesk::misc::colexpr_expression> {
 public:
  std::vector<std::string> log;
  void pre_order(colexpr_node& n, const colexpr_node& parent) override {
    log.push_back("pre " + n.text + "/" + parent.text);
    // The log entry above is written first, so it still shows "r". The new pair has an empty text,
    // and its children r1 and r2 do not match "r", so the replacement does not repeat.
    if (n.kind == Symbol::IDENT && n.text == "r") n = op(Symbol::TUPLE, {ident("r1"), ident("r2")});
  }
  void in_order(colexpr_node& n, const colexpr_node&) override { log.push_back("in " + n.text); }
  void post_order(colexpr_node& n, const colexpr_node&) override { log.push_back("post " + n.text); }
};

TEST(TreeWalk, ModifierWalkCallsInOrderBeforeEveryChildAndSeesReplacements) {
  colexpr_node root = op(Symbol::TUPLE, {ident("a"), ident("r")});
  root.text = "t";
  Rewriter mod;
  vesk::misc::modifier_complete_tree<Rewriter> walk(mod);
  walk.visit_(root);
  using V = std::vector<std::string>;
  // Unlike the complete walk, in_order also comes before the first child. The entries "in ", "pre
  // r1/" and "post " belong to the replacement pair with its empty text, which shows that the walk
  // descends into the new children. The root is given a parent whose text is empty.
  EXPECT_EQ(mod.log, (V{"pre t/", "in t", "pre a/t", "post a", "in t", "pre r/t", "in ", "pre r1/", "post r1", "in ",
                        "pre r2/", "post r2", "post ", "post t"}));
  EXPECT_EQ(root.toString(), "(a,(r1,r2))");
}

TEST(TreeWalk, NodeValuesCopiesAndMoves) {
  const colexpr_node none;
  EXPECT_EQ(none.kind, Symbol::NONE);
  // The constructor picks the value from the kind: 1 for TRUE, 0 for FALSE and for a default node,
  // -1 for an operator such as PLUS.
  EXPECT_EQ(boost::get<int>(none.value), 0);
  EXPECT_EQ(boost::get<int>(colexpr_node(Symbol::TRUE).value), 1);
  EXPECT_EQ(boost::get<int>(colexpr_node(Symbol::FALSE).value), 0);
  EXPECT_EQ(boost::get<int>(colexpr_node(Symbol::PLUS).value), -1);

  colexpr_node a = op(Symbol::PLUS, {ident("x"), ident("y")});
  colexpr_node b = a;
  // Changes to the copy's children must not show in a, so a copy has to duplicate the subtree and
  // not share it.
  b.children[0].text = "z";
  b.children.pop_back();
  EXPECT_EQ(a.toString(), "(x+y)");

  // Assigning a descendant to its ancestor, by copy and by move.
  colexpr_node c = op(Symbol::NOT, {op(Symbol::PLUS, {ident("x"), ident("y")})});
  // The source lies inside the children that the assignment replaces, so its content must be
  // secured before the old children are released. c goes from the NOT node to (x+y), and the move
  // below takes it on to y.
  c = c.children[0];
  EXPECT_EQ(c.toString(), "(x+y)");
  c = std::move(c.children[1]);
  EXPECT_EQ(c.toString(), "y");

  colexpr_node d = op(Symbol::TUPLE, {ident("p"), ident("q")});
  d.text = "keep";
  colexpr_node e;
  e = std::move(d);
  EXPECT_EQ(e.children.size(), 2U);
  EXPECT_TRUE(d.children.empty());
  EXPECT_TRUE(d.text.empty());
}

TEST(TreeWalk, KindNamesOutsideTheEnumerationPrintNothing) {
  for (int k : {51, -3}) {
    std::ostringstream os;
    os << static_cast<Symbol::TType>(k);
    EXPECT_EQ(os.str(), "") << k;
  }
  std::ostringstream os;
  os << Symbol::POWER << Symbol::XOR << Symbol::OR << Symbol::IDENT;
  // POWER and XOR both print as ^, so the printed form does not tell them apart. IDENT has no
  // operator sign and prints its qualified name.
  EXPECT_EQ(os.str(), "^^||Symbol::IDENT");
}

TEST(TreeWalk, DeepTreesNeedNoCallStack) {
  colexpr_node n = ident("x");
  for (int i = 0; i < 100000; ++i) {
    colexpr_node up(Symbol::NOT);
    // Moving keeps each round cheap; copying here would duplicate the whole chain built so far
    // 100000 times.
    up.children.push_back(std::move(n));
    n = std::move(up);
  }
  // One character for each of the 100000 NOT nodes plus one for x.
  EXPECT_EQ(n.toString().size(), 100001U);
  // Copies and destruction keep their pending nodes on the heap too.
  colexpr_node copy(n);
  colexpr_node assigned;
  assigned = copy;
  EXPECT_EQ(assigned.toString(), n.toString());
  const colexpr_node* leaf = &assigned;
  while (!leaf->children.empty()) leaf = &leaf->children[0];
  EXPECT_EQ(leaf->text, "x");
  EXPECT_EQ(leaf->kind, Symbol::IDENT);
}

}  // namespace
