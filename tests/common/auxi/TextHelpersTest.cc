/*
 * Covers small text helpers: character classes and the need for quotes, ordering without regard to
 * case, making identifiers, quoting, and splitting at separators. Each test feeds short texts to
 * one group of helpers and compares the results. `normalizeString` changes its argument in place
 * and `tokenize` appends to the vector it is given, so the tests prepare those objects first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/auxi/TextHelpers.h"

namespace {

using namespace vesk::aux;

TEST(TextTests, Classification) {
  // An empty text is no number, yet it passes as alphanumeric and needs no quotes. In each row
  // `quot` is the opposite of `extAlnum`.
  const struct {
    const char* text;
    bool uint, alnum, extAlnum, quot;
  } cases[] = {
      {"", false, true, true, false},     {"0123", true, true, true, false},    {"+1", false, false, false, true},
      {"1 ", false, false, false, true},  {"abC9", false, true, true, false},   {"a_b", false, false, true, true},
      {"a-b", false, false, false, true}, {"\"x\"", false, false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isUInt(c.text), c.uint) << c.text;
    EXPECT_EQ(isAlnum(c.text), c.alnum) << c.text;
    EXPECT_EQ(isExtAlnum(c.text), c.extAlnum) << c.text;
    EXPECT_EQ(needsQuot(c.text), c.quot) << c.text;
  }
  EXPECT_TRUE(isextalnum('_'));
  EXPECT_TRUE(isextalnum('Z'));
  EXPECT_FALSE(isextalnum('.'));
  // Bytes outside ASCII are never taken as name characters.
  EXPECT_TRUE(needsQuot("\xc3\xa4"));
}

TEST(CaseILess, IgnoresCaseAndOrdersPrefixesFirst) {
  EXPECT_TRUE(caseILess("abc", "ABD"));
  EXPECT_FALSE(caseILess("ABD", "abc"));
  // Texts that differ only in case must be less in neither direction; otherwise the function would
  // not be a valid ordering for sorted containers.
  EXPECT_FALSE(caseILess("ABC", "abc"));
  EXPECT_FALSE(caseILess("abc", "ABC"));
  EXPECT_TRUE(caseILess("ab", "ABC"));
  EXPECT_FALSE(caseILess("ABC", "ab"));
  EXPECT_FALSE(caseILess("", ""));
  EXPECT_TRUE(caseILess("", "a"));
}

TEST(NormalizeString, MakesIdentifiers) {
  // Each character that does not fit becomes one underscore, so "]." turns into two. A leading
  // digit is kept and gets an underscore in front, as in "9" to "_9".
  const std::pair<std::string, std::string> cases[] = {{"1a-b", "_1a_b"},        {"a_b", "a_b"}, {"", ""},
                                                       {"p[1].x y", "p_1__x_y"}, {"_1", "_1"},   {"9", "_9"}};
  for (const auto& [in, out] : cases) {
    std::string s = in;
    normalizeString(s);
    EXPECT_EQ(s, out) << in;
  }
}

TEST(MkQuotedString, EscapesOnlyUnescapedQuotes) {
  // A quote that already has its own backslash is left alone: a\"b only gains the outer quotes.
  // What counts is whether the backslash is itself escaped, not merely that one stands before the
  // quote.
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"ab", "\"ab\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\\"b", "\"a\\\"b\""},
      {"a\\\\\"", "\"a\\\\\\\"\""},  // an escaped backslash, then a bare quote
      {"a\\nb", "\"a\\nb\""},
      // A final lone backslash is doubled so that it cannot escape the closing quote.
      {"a\\", "\"a\\\\\""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(mkQuotedString(in), out) << in;
}

TEST(Tokenize, AppendsNonEmptyRuns) {
  // The vector starts with an entry to show that `tokenize` adds to it and does not clear it.
  std::vector<std::string> tokens{"kept"};
  tokenize(",,a,b,,c,", tokens, ",");
  EXPECT_EQ(tokens, (std::vector<std::string>{"kept", "a", "b", "c"}));

  std::vector<std::string> mixed;
  // Each character of the last argument is a separator by itself, and a run of them, such as " ;
  // ", splits only once.
  tokenize(" x;y ; z", mixed, " ;");
  EXPECT_EQ(mixed, (std::vector<std::string>{"x", "y", "z"}));

  std::vector<std::string> none;
  tokenize(",,,", none, ",");
  tokenize("", none, ",");
  EXPECT_TRUE(none.empty());

  std::vector<std::string> whole;
  // Without separators the whole text is one token.
  tokenize("abc", whole, "");
  EXPECT_EQ(whole, (std::vector<std::string>{"abc"}));
}

}  // namespace
