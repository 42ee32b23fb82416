/*
 * Checks how a colon-separated list of plain names and @{regex}@ patterns selects keys of a table,
 * and which items are reported as unmatched. Names follow the order of the items, and the matches
 * of one pattern follow the key order of the map.
 */
#include "analyser/auxi/ExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include "analyser/auxi/Values.h"

namespace {

using kelvor::aux::ExpressionEvaluator;
using kelvor::aux::extractNames;
using Table = std::map<std::string, std::string>;
using Names = std::vector<std::string>;

TEST(ExpressionEvaluator, SelectsNamesAndPatternsInItemOrder) {
  const Table table = {{"Ra", "1"}, {"Rb", "2"}, {"A", "3"}};
  struct Case {
    std::string list;
    Names names;
    Names unmatched;
  };
  const std::vector<Case> cases = {
      {"A:@{R.*}@:Z", {"A", "Ra", "Rb"}, {"Z"}},
      {"@{R.*}@:A", {"Ra", "Rb", "A"}, {}},
      {"::A:::Ra:", {"A", "Ra"}, {}},                          // empty items vanish
      {"A:A:@{[AR]a?}@", {"A", "A", "A", "Ra"}, {}},           // duplicates stay
      {"@{R}@", {}, {}},                                       // whole names only
      {"@{x}@:@{}:{R.*}@:@{@", {}, {"@{}", "{R.*}@", "@{@"}},  // split at ":" first
      {"", {}, {}},
      {"a:ra", {}, {"a", "ra"}},  // names are case-sensitive
  };
  for (const auto& c : cases) {
    // The keys are sorted A, Ra, Rb, so [AR]a? adds A and Ra. A well-formed pattern without a
    // match is not reported as unmatched, while a plain name is.
    ExpressionEvaluator ev(table, c.list);
    EXPECT_EQ(ev.getNames(), c.names) << c.list;
    EXPECT_EQ(ev.getUnmatched(), c.unmatched) << c.list;
  }
}

TEST(ExpressionEvaluator, EmptyPatternSelectsOnlyTheEmptyName) {
  const Table table = {{"", "0"}, {"a", "1"}};
  ExpressionEvaluator ev(table, "@{}@");
  EXPECT_EQ(ev.getNames(), Names{""});
}

TEST(ExpressionEvaluator, ExtractNamesKeysByTablePosition) {
  const Table table = {{"a", "x"}, {"b", "y"}, {"c", "z"}, {"cc", "w"}};
  const auto found = extractNames(table, "[ac]");
  // Position 1 is missing because b does not match; cc is left out because the pattern must cover
  // the whole name.
  const std::map<uint64_t, std::string> expected = {{0, "a"}, {2, "c"}};
  EXPECT_EQ(found, expected);
  EXPECT_EQ(kelvor::aux::values(found), (Names{"a", "c"}));
  EXPECT_EQ(kelvor::aux::values(table), (Names{"x", "y", "z", "w"}));
}

TEST(ExpressionEvaluator, InvalidPatternRaisesRegexError) {
  const Table table = {{"a", "1"}};
  // The unclosed group makes the regex malformed, and the Boost exception reaches the caller as it
  // is.
  EXPECT_THROW(ExpressionEvaluator(table, "a:@{(}@"), boost::regex_error);
}

}  // namespace
