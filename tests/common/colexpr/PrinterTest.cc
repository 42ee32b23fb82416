// The three printers over trees built by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/colexpr/ColexprNode.h"
#include "common/exc/Exc.h"

namespace {

using vesk::colexpr::colexpr_node;
using vesk::colexpr::Symbol;

// Leaves value at its default, so kinds that print from value need it set afterwards.
colexpr_node leaf(Symbol::TType k, const std::string& text = "") {
  colexpr_node n(k);
  n.text = text;
  return n;
}

// When text is given the printers use it in place of the number: value 3 with text "red" prints as
// "red", and with no text as "3".
colexpr_node integer(int v, const std::string& text = "") {
  colexpr_node n = leaf(Symbol::INTEGER, text);
  n.value = v;
  return n;
}

// Takes the children by value and moves them in, so the tests can pass braced lists of nodes
// directly.
colexpr_node op(Symbol::TType k, std::vector<colexpr_node> children, const std::string& text = "") {
  colexpr_node n = leaf(k, text);
  n.children = std::move(children);
  return n;
}

TEST(Printers, TextForm) {
  colexpr_node str = leaf(Symbol::STRING);
  // The explicit std::string stores a string in a member that also takes integers and doubles.
  str.value = std::string("abc");
  colexpr_node dbl = leaf(Symbol::DOUBLE);
  dbl.value = 1000000.0;
  colexpr_node half = leaf(Symbol::DOUBLE);
  half.value = 0.5;
  const colexpr_node a = leaf(Symbol::IDENT, "a");
  const colexpr_node b = leaf(Symbol::IDENT, "b");
  // Unusual rows: NONE puts its own name between children and adds no parentheses. LENGTH joins
  // two children without a separator, giving "LENGTH(ab)". INTERSECTION and DIFFERENCE print with
  // the same signs as a product and a subtraction, so their text does not tell the kinds apart.
  // Doubles print in short form, 1000000.0 as "1e+06".
  const struct {
    colexpr_node tree;
    std::string text;
  } cases[] = {
      {integer(3, "red"), "red"},
      {integer(3), "3"},
      {integer(-2), "-2"},
      {str, "\"abc\""},
      {dbl, "1e+06"},
      {half, "0.5"},
      {op(Symbol::NONE, {a, b, a}), "aNONEbNONEa"},
      {op(Symbol::INTERSECTION, {a, b}), "(a*b)"},
      {op(Symbol::DIFFERENCE, {a, b}), "(a-b)"},
      {op(Symbol::LENGTH, {a, b}), "LENGTH(ab)"},
      {op(Symbol::ELEM, {a, b}), "(a \\in b)"},
      {op(Symbol::PRED, {a}), "(-a)"},
      {op(Symbol::NOT, {a}), "!a"},
      {op(Symbol::COLORSET_DEFINITION, {op(Symbol::SUBRANGE, {integer(1), integer(3)}), integer(7)}), "{1..3,7}"},
      {op(Symbol::FUNCTION_CALL, {}, "f"), "f()"},
      {op(Symbol::FUNCTION_CALL, {a, b}, "f"), "f(a,b)"},
      {op(Symbol::EXPRESSION, {op(Symbol::GUARD_EXPRESSION, {op(Symbol::GREATER, {a, integer(1)})}),
                               op(Symbol::VALUE_EXPRESSION, {integer(2)}), b}),
       "([(a>1)]2`b)"},
      {op(Symbol::PLUSPLUS, {a, b}), "(a++b)"},
      {op(Symbol::PROD, {a, b}), "PROD(a,b)"},
      {op(Symbol::SUBSTR, {a, integer(1), integer(2)}), "SUBSTR(a,1,2)"},
      {op(Symbol::IMPLIED_BY, {a, b}), "(a<-b)"},
      {op(Symbol::TUPLE, {leaf(Symbol::DOT_COLOR), leaf(Symbol::TRUE), leaf(Symbol::ALL)}), "(dot,true,all)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.tree.toString(), c.text);
}

TEST(Printers, KindsWithoutTextFormFail) {
  const colexpr_node a = leaf(Symbol::IDENT, "a");
  // These kinds are refused as soon as the node is entered, before its children are printed, and
  // the message carries the kind's name.
  for (Symbol::TType k :
       {Symbol::SUM, Symbol::UNION, Symbol::UMINUS, Symbol::XOR, Symbol::SEPARATOR, Symbol::DEFAULT}) {
    try {
      op(k, {a, a}).toString();
      ADD_FAILURE() << k;
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), std::string("illegal operator in stringBuilder::pre_order <") + Symbol::name(k) + ">\n");
    }
  }
  // Between the children of a leaf kind.
  try {
    // An IDENT prints well on its own. With two children the printer has to write something
    // between them, and that step raises.
    op(Symbol::IDENT, {a, a}, "x").toString();
    ADD_FAILURE();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "illegal operator in linearisingStringBuilder::in_order <Symbol::IDENT>\n");
  }
}

TEST(Printers, NameSuffix) {
  colexpr_node str = leaf(Symbol::STRING);
  str.value = std::string("x1");
  colexpr_node dbl = leaf(Symbol::DOUBLE);
  dbl.value = 2.5;
  // Leaves add an underscore and their text, while the tuple itself adds nothing: (a, 1) gives
  // "_a_1". Doubles, ALL and AUTO are left out silently, so (2.5, n) gives just "_n" and different
  // trees can share a suffix.
  const struct {
    colexpr_node tree;
    std::string suffix;
  } cases[] = {
      {op(Symbol::TUPLE, {leaf(Symbol::IDENT, "a"), integer(1)}), "_a_1"},
      {integer(3), "_3"},
      {integer(-2), "_-2"},
      {integer(3, "red"), "_red"},
      {str, "_x1"},
      {leaf(Symbol::DOT_COLOR), "_dot"},
      {op(Symbol::TUPLE, {leaf(Symbol::TRUE), leaf(Symbol::FALSE)}), "_true_false"},
      {dbl, ""},
      {op(Symbol::TUPLE, {dbl, leaf(Symbol::IDENT, "n")}), "_n"},
      {op(Symbol::PLUS, {leaf(Symbol::ALL), leaf(Symbol::AUTO)}), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.tree.linearise(), c.suffix);

  // A DOT leaf raises here, unlike the kinds above that are merely left out.
  try {
    leaf(Symbol::DOT_COLORSET).linearise();
    ADD_FAILURE();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "illegal operator in linearisingStringBuilder::pre_order <DOT\n");
  }
}

TEST(Printers, KindStructure) {
  EXPECT_EQ(leaf(Symbol::IDENT, "a").symbolize(), "{Symbol::IDENT(Symbol::IDENT)");
  // Entering a node writes "{" and the kind, the step between children writes the kind and "}",
  // and leaving writes the kind in parentheses. For PLUS that is "{+", the first integer, "+}",
  // the second integer, "(+)". The values 1 and 2 do not appear.
  EXPECT_EQ(op(Symbol::PLUS, {integer(1), integer(2)}).symbolize(),
            "{+{Symbol::INTEGER(Symbol::INTEGER)+}{Symbol::INTEGER(Symbol::INTEGER)(+)");
}

}  // namespace
