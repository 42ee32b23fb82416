#include <gtest/gtest.h>

#include <string>

#include <boost/regex.hpp>

#include "common/auxi/Pattern.h"

namespace {

using vesk::aux::compilePattern;

// Texts on which the library's parser would never return: refused, naming
// the character it would stop at.
TEST(Pattern, ACommentAfterAPossessiveRepeatIsRefusedBeforeTheParserLoops) {
  const struct {
    const char* text;
    const char* at;
  } cases[] = {
      {"a*+(?#c)b", "'b' at position 8"},
      {"a++(?#c)(?#d)b", "'b' at position 13"},
      {"a{2}+(?#c)b", "'b' at position 10"},
      {"a?+(?#c) b", "' ' at position 8"},
      {"(?x:a*+ (?#c) b)", "' ' at position 13"},
      {"p[0-9]{1,}+(?#x)q", "'q' at position 16"},
      {"[+(M= ) {]++(?#1) {", "' ' at position 17"},
  };
  for (const auto& c : cases) {
    try {
      (void)compilePattern(c.text);
      ADD_FAILURE() << c.text;
    } catch (const boost::regex_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.at), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
  }
}

// Near misses compile as boost compiles them: nothing else is refused.
TEST(Pattern, OtherTextsAreTheLibrarysPatterns) {
  for (const char* text :
       {"a*+(?#c)", "a*+(?#c)(b)", "a*(?#c)b", "\\*+(?#c)b", "[*+](?#c)b", "x}+(?#c)b", "\\Qa*+(?#c)b\\E", "a{2}+b",
        "cell_\\d+_\\d+", "p.*", "a{", "{0,", "x{y}+(?#c)", "\\b{\\z"}) {
    EXPECT_NO_THROW((void)compilePattern(text)) << text;
  }
  EXPECT_TRUE(boost::regex_match("p12", compilePattern("p[0-9]+")));
  EXPECT_THROW((void)compilePattern("("), boost::regex_error);
  EXPECT_THROW((void)compilePattern("a*+(?#c)*"), boost::regex_error);
}

// The library's own give-up while matching is an error of the pattern, so
// that every reader names it as it names a text that is no pattern.
TEST(Pattern, AMatchTheLibraryGivesUpIsAPatternError) {
  EXPECT_TRUE(vesk::aux::matchesPattern("cell_1_2", compilePattern("cell_\\d+_\\d+")));
  EXPECT_FALSE(vesk::aux::matchesPattern("cell_1", compilePattern("cell_\\d+_\\d+")));
  try {
    (void)vesk::aux::matchesPattern("abcdefghijklmnopqrstuv", compilePattern("((.*)*)*q"));
    ADD_FAILURE();
  } catch (const boost::regex_error& e) {
    EXPECT_NE(
        std::string(e.what()).find("the pattern '((.*)*)*q' cannot be matched against the name abcdefghijklmnopqrstuv"),
        std::string::npos)
        << e.what();
  }
}

}  // namespace
