// Element descriptors, their type lists and the element-of test.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

#include "common/colexpr/ElementDescriptor.h"
#include "common/colexpr/Environment.h"

namespace {

using vesk::colexpr::element_descriptor;
using vesk::colexpr::environment;
using vesk::colexpr::type_list_repr;
using D = element_descriptor;

// Types are added in the order given, which matters because type lists are compared position by
// position. The text, constraint and nested list stay at their defaults for the caller to fill in.
D desc(D::TType kind, std::initializer_list<const char*> types) {
  D d;
  d.type = kind;
  for (const char* t : types) d.types.add(t);
  return d;
}

// An element fits when the set's type list has the same length and each position agrees, either by
// the same name or by a registered colour set of the right basic type. So n fits A and s fits B,
// while (n, s) fits (A, B) but not (B, A).
TEST(Descriptor, ElementOf) {
  environment env;
  env.registerIntColorset("A", vesk::ds::IntSet(1, 3));
  env.registerStringColorset("B", vesk::ds::StringSet(std::string("{x,y}")));
  // P is registered as a product descriptor. A lone n does not fit it, because P is neither an
  // integer nor a string colour set.
  env.registerColorsetDescriptor("P", desc(D::SET, {"A", "B"}));
  // The constraint does not take part in the test: an n still fits this set, as there is no value
  // here to hold against (a>1).
  D constrained = desc(D::CONSTRAINED_SET, {"A"});
  constrained.constraint = "(a>1)";
  D list = desc(D::LIST, {"n"});
  list.list.push_back(desc(D::ELEMENT, {"n"}));

  // Kinds matter as well as types: the left side must be an ELEMENT and the right side a set, so
  // set in set, element in element, and a list on the left all give false even when the type names
  // agree. Nested lists such as <n,n> are matched member by member against <A,A>, and an
  // unregistered name like Z fits nothing but itself.
  const struct {
    D element;
    D set;
    bool fits;
  } cases[] = {
      {desc(D::ELEMENT, {"n"}), desc(D::SET, {"n"}), true},
      {desc(D::ELEMENT, {"n"}), desc(D::SET, {"A"}), true},
      {desc(D::ELEMENT, {"n"}), desc(D::SET, {"B"}), false},
      {desc(D::ELEMENT, {"n"}), desc(D::SET, {"Z"}), false},
      {desc(D::ELEMENT, {"n"}), desc(D::SET, {"P"}), false},
      {desc(D::ELEMENT, {"s"}), desc(D::SET, {"B"}), true},
      {desc(D::ELEMENT, {"s"}), desc(D::SET, {"A"}), false},
      {desc(D::ELEMENT, {"d"}), desc(D::SET, {"d"}), true},
      {desc(D::ELEMENT, {"A"}), desc(D::SET, {"A"}), true},
      {desc(D::ELEMENT, {"A"}), desc(D::SET, {"n"}), false},
      {desc(D::ELEMENT, {"n", "s"}), desc(D::SET, {"A", "B"}), true},
      {desc(D::ELEMENT, {"n", "s"}), desc(D::SET, {"B", "A"}), false},
      {desc(D::ELEMENT, {"n", "s"}), desc(D::SET, {"A"}), false},
      {desc(D::ELEMENT, {"<n,n>"}), desc(D::SET, {"<A,A>"}), true},
      {desc(D::ELEMENT, {"<n,n>"}), desc(D::SET, {"<A,B>"}), false},
      {desc(D::ELEMENT, {"<n,n>"}), desc(D::SET, {"A"}), false},
      {desc(D::ELEMENT, {"n", "<n,s>"}), desc(D::SET, {"A", "<A,B>"}), true},
      {desc(D::ELEMENT, {"n"}), constrained, true},
      {desc(D::ELEMENT, {}), desc(D::SET, {}), true},
      {desc(D::ELEMENT, {}), desc(D::SET, {"n"}), false},
      {desc(D::GUARD, {}), desc(D::SET, {}), false},
      {desc(D::UNSPECIFIED, {"n"}), desc(D::SET, {"n"}), false},
      {list, desc(D::SET, {"n"}), false},
      {desc(D::SET, {"n"}), desc(D::SET, {"n"}), false},
      {desc(D::ELEMENT, {"n"}), desc(D::ELEMENT, {"n"}), false},
      {desc(D::ELEMENT, {"n"}), desc(D::INVALID, {"n"}), false},
  };
  for (const auto& c : cases) {
    // Both descriptors go into the trace because the rows have no label of their own.
    SCOPED_TRACE(c.element.toString() + " in " + c.set.toString());
    EXPECT_EQ(vesk::colexpr::elementOf(c.element, c.set, env), c.fits);
  }
}

TEST(Descriptor, PrintedForms) {
  D list = desc(D::LIST, {});
  list.list = {desc(D::ELEMENT, {"n"}), desc(D::ELEMENT, {"s"})};
  D nested = desc(D::LIST, {});
  // A list inside a list prints without extra brackets, so the two elements and the guard come out
  // as one chain, e<n>++e<s>++guard.
  nested.list = {list, desc(D::GUARD, {})};
  D text = desc(D::SET, {"n"});
  text.text = "{1..3}";
  text.constraint = "(x>1)";

  // The printed form depends on the kind, the types and, for a LIST, its members; the text and
  // constraint of a set are left out. The cast kinds 4, 8 and -1 have no form of their own and
  // must give "error" instead of failing.
  const std::pair<D, const char*> cases[] = {
      {D(), "unspecified"},
      {desc(D::SET, {"n"}), "s<n>"},
      {desc(D::CONSTRAINED_SET, {"A", "B"}), "s<A,B>"},
      {desc(D::SET, {}), "s<>"},
      {desc(D::ELEMENT, {"n", "<n,s>"}), "e<n,<n,s>>"},
      {desc(D::GUARD, {"n"}), "guard"},
      {desc(D::INVALID, {}), "invalid"},
      {list, "e<n>++e<s>"},
      {nested, "e<n>++e<s>++guard"},
      {desc(D::LIST, {}), ""},
      {desc(static_cast<D::TType>(4), {"n"}), "error"},
      {desc(static_cast<D::TType>(8), {}), "error"},
      {desc(static_cast<D::TType>(-1), {}), "error"},
      {text, "s<n>"},
  };
  for (const auto& [d, printed] : cases) {
    EXPECT_EQ(d.toString(), printed);
    // The stream operator has to agree with toString for the same descriptor.
    std::ostringstream os;
    os << d;
    EXPECT_EQ(os.str(), printed);
  }
}

TEST(Descriptor, EqualityAndCopies) {
  D a = desc(D::SET, {"n"});
  D b = a;
  b.text = "A";
  b.constraint = "(x>1)";
  b.list.push_back(desc(D::GUARD, {}));
  // Equality looks at the kind and the type list. The text, constraint and nested list of b were
  // changed just above, and it still equals a.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, desc(D::ELEMENT, {"n"}));
  EXPECT_NE(a, desc(D::SET, {"s"}));
  EXPECT_NE(a, desc(D::SET, {"n", "n"}));
  EXPECT_NE(a, desc(D::CONSTRAINED_SET, {"n"}));
  EXPECT_EQ(D(D::ELEMENT, "s"), desc(D::ELEMENT, {"s"}));

  // A copy is deep; a move leaves its source empty.
  D copy = b;
  // The nested descriptor is altered in the copy; the one in b must keep its empty type list.
  copy.list.front().types.add("x");
  EXPECT_TRUE(b.list.front().types.empty());
  D moved;
  // Assigning to an existing object exercises move assignment, not the move constructor. The
  // source is then inspected on purpose, since the class promises a reset to UNSPECIFIED with no
  // contents left.
  moved = std::move(b);
  EXPECT_EQ(moved.toString(), "s<n>");
  EXPECT_EQ(moved.constraint, "(x>1)");
  EXPECT_EQ(moved.list.size(), 1u);
  EXPECT_EQ(b.type, D::UNSPECIFIED);
  EXPECT_TRUE(b.types.empty() && b.list.empty() && b.text.empty() && b.constraint.empty());
}

// Adding a list to a list depends on its length: an empty one changes nothing, a list of one is
// merged as a plain entry, and a longer one becomes a single nested entry. Adding <a> to <x> gives
// <x,a>, while adding <a,b> gives <x,<a,b>> with size 2.
TEST(Descriptor, TypeListsNestLongerLists) {
  type_list_repr<std::string> x;
  EXPECT_TRUE(x.empty());
  EXPECT_EQ(x.toString(), "<>");
  x.add("x");
  type_list_repr<std::string> one;
  one.add("a");
  type_list_repr<std::string> two = one;
  two.add("b");

  type_list_repr<std::string> flat = x;
  flat.add(one);
  EXPECT_EQ(flat.toString(), "<x,a>");
  type_list_repr<std::string> nested = x;
  nested.add(two);
  EXPECT_EQ(nested.size(), 2u);
  EXPECT_EQ(nested.toString(), "<x,<a,b>>");
  // The list is added to itself, so add must take the old contents before it grows; the result
  // nests <x,<a,b>> once and does not recurse.
  nested.add(nested);
  EXPECT_EQ(nested.toString(), "<x,<a,b>,<x,<a,b>>>");
  type_list_repr<std::string> same = x;
  same.add(type_list_repr<std::string>());
  EXPECT_EQ(same, x);
  EXPECT_NE(flat, nested);
  EXPECT_EQ(nested.front(), "x");
  std::ostringstream os;
  os << two;
  EXPECT_EQ(os.str(), "<a,b>");
  nested.clear();
  EXPECT_TRUE(nested.empty());
}

}  // namespace
