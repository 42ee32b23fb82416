/*
 * Fixes the behaviour of the set of names: how a text with bracket generators expands, how names
 * are ordered and found, and how sets compare and combine. Text passed to the constructor is
 * interpreted, whereas insert() stores a name untouched. readsWhole() tells beforehand whether
 * reading a text would skip characters. As with the integer set, a cyclic flag decides whether
 * neighbours wrap around, and the last test follows it through operators, assignment and copy.
 */
#include "common/ds/StringSet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "common/exc/Exc.h"

namespace vesk::ds {
namespace {

TEST(StringSetTest, ReadsNamesAndGenerators) {
  // A bracket lists characters, and the part in parentheses gives the lengths to build from them:
  // (2) means exactly two, (1:2) one or two, in either order. So k[0-1](1:2) makes 2 + 4 = 6
  // names. Length 0 adds nothing to the name, which leaves n for n[ab](0), while a name that ends
  // up empty is dropped. Characters that do not fit, such as the dash in a-b or a leading digit,
  // are skipped.
  const std::pair<const char*, const char*> cases[] = {
      {"{a,b}", "{a,b}"},
      {"a,b", "{a,b}"},
      {"{a,,b}", "{a,b}"},
      {"{}", "{}"},
      {"", "{}"},
      {"{b,a,b}", "{a,b}"},
      {"plain", "{plain}"},
      {"{p[1-3]}", "{p1,p2,p3}"},
      {"{x[ab](2)}", "{xaa,xab,xba,xbb}"},
      {"{[ab](0:1)}", "{a,b}"},
      {"{k[0-1](1:2)}", "{k0,k00,k01,k1,k10,k11}"},
      {"{[a-b](2:1)}", "{a,aa,ab,b,ba,bb}"},
      {"{[a-b](:1)}", "{a,b}"},
      {"{[a-b][0-1]}", "{a0,a1,b0,b1}"},
      {"{[-a]}", "{-,a}"},
      {"{[a-]}", "{a}"},
      {"{[a-b-]}", "{-,a,b}"},
      {"{[aa]}", "{a}"},
      {"{a-b}", "{ab}"},
      {"{1x}", "{x}"},
      {"{123}", "{}"},
      {"{ a , b }", "{a,b}"},
      {"{p[1-2]_q[x-y]}", "{p1_qx,p1_qy,p2_qx,p2_qy}"},
      {"{[ab](0)}", "{}"},
      {"{n[ab](0)}", "{n}"},
      {"{[z-a]}", "{}"},
      {"{p[z-a](0:1)q}", "{pq}"},
      {"{[ab](2}", "{a,b}"},
      {"{c[0-2](3)}",
       "{c000,c001,c002,c010,c011,c012,c020,c021,c022,c100,c101,c102,c110,c111,c112,c120,c121,c122,"
       "c200,c201,c202,c210,c211,c212,c220,c221,c222}"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    const StringSet s{std::string(text)};
    EXPECT_EQ(s.toString(), expected);
    EXPECT_TRUE(s.isCyclic());
  }
  // A length too large for the integer conversion comes out as the standard library's exception.
  EXPECT_THROW(StringSet(std::string("{[ab](99999999999)}")), std::out_of_range);
}

// A text is read whole when no character of an item is skipped.
TEST(StringSetTest, ReadsWholeTellsSkippedCharacters) {
  // Spaces around an item and empty items do not count as skipped, but a space within a name does.
  // Unclosed braces, brackets and parentheses also give false.
  const std::pair<const char*, bool> cases[] = {
      {"{a,b}", true},      {"p[1-3]", true}, {"{ a , b }", true}, {"{p[1-2]_q[x-y]}", true},
      {"[a-c](1:2)", true}, {"", true},       {"{a,,b}", true},    {"{a-b}", false},
      {"{1x}", false},      {"{123}", false}, {"a b", false},      {"{[ab](2}", false},
      {"p[1-3", false},     {"{a", false},    {"a.b[1]", false},   {"x[ab](2)y", true},
  };
  for (const auto& [text, whole] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(StringSet::readsWhole(text), whole);
  }
}

TEST(StringSetTest, InsertTakesTheNameAsItIs) {
  StringSet s(std::string("{b}"));
  EXPECT_TRUE(s.insert("a-b"));
  // The brackets are not expanded; this is one name of six characters.
  EXPECT_TRUE(s.insert("p[1-2]"));
  EXPECT_TRUE(s.insert("1"));
  EXPECT_FALSE(s.insert("b"));
  // Names are sorted by character code, so the digit comes first and a-b before b.
  EXPECT_EQ(s.toString(), "{1,a-b,b,p[1-2]}");
  EXPECT_TRUE(s.member("a-b"));
  EXPECT_EQ(s.succ("a-b"), "b");
}

TEST(StringSetTest, NeighboursAndPositions) {
  StringSet s(std::string("{c,a,b}"));
  EXPECT_EQ(s.size(), 3u);
  EXPECT_EQ(s.min(), "a");
  EXPECT_EQ(s.max(), "c");
  EXPECT_TRUE(s.member("b"));
  EXPECT_FALSE(s.member("z"));
  EXPECT_EQ(s.succ("a"), "b");
  EXPECT_EQ(s.pred("b"), "a");
  EXPECT_EQ(s.succ("c"), "a");
  EXPECT_EQ(s.pred("a"), "c");
  // Unlike in the integer set, a name that is not a member has no neighbour on either side, even
  // when cyclic. The empty string is the answer for none.
  EXPECT_EQ(s.succ("z"), "");
  EXPECT_EQ(s.pred("z"), "");
  s.setCyclic(false);
  // Without wrapping, the last name has no successor and the first no predecessor.
  EXPECT_EQ(s.succ("c"), "");
  EXPECT_EQ(s.pred("a"), "");

  EXPECT_EQ(s[0], "a");
  EXPECT_EQ(s[2], "c");
  try {
    (void)s[3];
    // Index 3 is one past the last of three names and must throw.
    ADD_FAILURE() << "no error";
  } catch (const vesk::functions::DomainErrorException& e) {
    EXPECT_EQ(e.getMsg(), "Error: argument out of function's domain");
  }
  std::ostringstream os;
  os << s;
  EXPECT_EQ(os.str(), "{a,b,c}");
}

// Sets compare name by name in sorted order, like words in a dictionary. A set that is the
// beginning of another is the smaller, and {b} is above {a,z} because the first names decide, not
// the number of names.
TEST(StringSetTest, Comparisons) {
  const auto set = [](const char* t) { return StringSet(std::string(t)); };
  EXPECT_LT(set("{a,b}"), set("{a,c}"));
  EXPECT_LT(set("{a}"), set("{a,b}"));
  EXPECT_GT(set("{b}"), set("{a,z}"));
  EXPECT_LE(set("{a}"), set("{a}"));
  EXPECT_GE(set("{a}"), set("{a}"));
  EXPECT_FALSE(set("{b}") <= set("{a,z}"));
  EXPECT_EQ(set("{a,b}"), set("b,a"));
  EXPECT_NE(set("{a,b}"), set("{a}"));
}

TEST(StringSetTest, SetOperations) {
  const auto set = [](const char* t) { return StringSet(std::string(t)); };
  EXPECT_EQ((set("{a,b}") - set("{b,c}")).toString(), "{a}");
  EXPECT_EQ((set("{a,b}") * set("{b,c}")).toString(), "{b}");
  EXPECT_EQ((set("{a}") + set("{b}")).toString(), "{a,b}");
  EXPECT_EQ((set("{a}") + "{c}").toString(), "{a,c}");
  EXPECT_EQ((set("{a}") + std::string("b")).toString(), "{a,b}");
  EXPECT_EQ((set("{a,b}") * set("{}")).toString(), "{}");
  EXPECT_EQ((set("{a,b}") - set("{}")).toString(), "{a,b}");
  EXPECT_EQ((set("{a,b}") - set("{a,b}")).toString(), "{}");

  StringSet flat = set("{a,b}");
  flat.setCyclic(false);
  const StringSet cyc = set("{b,c}");
  // One flat operand on either side makes the result flat.
  EXPECT_FALSE((cyc + flat).isCyclic());
  EXPECT_FALSE((cyc * flat).isCyclic());
  EXPECT_FALSE((cyc - flat).isCyclic());
  EXPECT_FALSE((flat + cyc).isCyclic());

  // Quick cases keep the flag.
  StringSet same = set("{a,b}");
  // Both sides hold a and b, so the flat operand does not pass on its flag.
  same += flat;
  EXPECT_TRUE(same.isCyclic());
  same -= flat;
  EXPECT_TRUE(same.isCyclic());
  EXPECT_EQ(same.toString(), "{}");

  StringSet target;
  target.setCyclic(false);
  // The target takes the names but stays flat, although cyc is cyclic.
  target = cyc;
  EXPECT_FALSE(target.isCyclic());
  EXPECT_EQ(target.toString(), "{b,c}");
  // A copy starts with the flag of its source.
  StringSet copy(flat);
  EXPECT_FALSE(copy.isCyclic());
}

}  // namespace
}  // namespace vesk::ds
