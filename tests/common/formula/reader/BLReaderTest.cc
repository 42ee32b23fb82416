// The boolean state-formula reader: trees compared through the printer,
// lexical corners and every error.
#include <gtest/gtest.h>

#include <string>

#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/formula/reader/BLParser.h"
#include "support/TempDir.h"

namespace {

// The text passes as a C string and so ends at its first null byte; input containing one has to
// come from a file.
std::string read(const std::string& text) { return vesk::bl::parseBLStr(text.c_str()).getRep()->toString(); }

// Turns a parse error into its message so that a table can compare it. Only ParseExc is caught; an
// interrupt or another error passes through to the caller.
std::string parseError(const std::string& text) {
  try {
    read(text);
  } catch (const vesk::exc::ParseExc& e) {
    return e.getMsg();
  }
  return "no error";
}

struct Case {
  const char* text;
  const char* expected;
};

}  // namespace

TEST(BLReader, BuildsTreesWithTheirBinding) {
  // The cases pin the binding: && is tighter than ||, "<-" tighter than "->", and "<->" tighter
  // than "<-". "+" and "*" are further spellings of || and &&. Conjunctions print without
  // brackets, so their grouping does not show in the text.
  const Case cases[] = {
      {"a || b && c", "(a || b && c)"},     {"a + b * c", "(a || b && c)"},
      {"! a && b", "! (a) && b"},           {"~ (a && b)", "! (a && b)"},
      {"a -> b -> c", "((a -> b) -> c)"},   {"a -> b <- c", "(a -> (b <- c))"},
      {"a <-> b <- c", "((a <-> b) <- c)"}, {"3 && _x && True1", "3 && \"_x\" && True1"},
      {"TRUE || false", "(true || false)"}, {"\"p-1\" && \"a\\\"b\"", "\"p-1\" && \"a\\\"b\""},
      {"/* c\n */ a // note", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.expected) << c.text;
}

TEST(BLReader, SyntaxErrors) {
  // At the end of the input there is no token to quote, so the text after "near" is empty. The
  // line is the one the offending token stands on, counting blank lines.
  const Case cases[] = {
      {"", "syntax error (near `') on the line 1\n"},
      {"/* only */ // a comment", "syntax error (near `') on the line 1\n"},
      {"a b", "syntax error (near `b') on the line 1\n"},
      {"a &&\n\n)", "syntax error (near `)') on the line 3\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(parseError(c.text), c.expected) << c.text;
  // Each open bracket occupies the parser stack, which fills up before the first closing bracket
  // is reached.
  EXPECT_EQ(parseError(std::string(20000, '(') + "a" + std::string(20000, ')')),
            "memory exhausted (near `(') on the line 1\n");
}

TEST(BLReader, CharactersOfNoTokenGoToStandardOutput) {
  testing::internal::CaptureStdout();
  // The lone "&" is echoed and dropped, so the parser sees "a b" and complains about b.
  const std::string message = parseError("a & b");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "&");
  EXPECT_EQ(message, "syntax error (near `b') on the line 1\n");
  testing::internal::CaptureStdout();
  // None of these characters forms a token here, so what remains for the parser is the single name
  // a.
  const std::string tree = read("a | - < / ' \r");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "|-</'\r");
  EXPECT_EQ(tree, "a");
}

TEST(BLReader, ScannerAndFileErrorsRaise) {
  const Case cases[] = {
      {"\"\"", "empty string (line: 1)"},
      {"a &&\n\"b\n", "unterminated string (line: 2)"},
      {"\"b", "EOF in string (line: 1)"},
      {"a /*", "EOF in comment (line: 1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseError(c.text), c.expected) << c.text;
    // Repeated after each failure: a string or comment left open, or a line count carried over,
    // would change this message or its line number.
    EXPECT_EQ(parseError("a\n b"), "syntax error (near `b') on the line 2\n");
  }
  kelvor::test::TempDir dir;
  const std::string missing = dir.file("missing.bl");
  try {
    vesk::bl::parseBLFile(missing.c_str());
    ADD_FAILURE();
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Could not open the file " + missing);
  }
  const std::string nul = dir.file("nul.bl");
  // The length of 5 is given because the string constructor would otherwise stop at the null byte
  // inside the quotes.
  kelvor::test::writeFile(nul, std::string("\"a\0b\"", 5));
  EXPECT_THROW(vesk::bl::parseBLFile(nul.c_str()), vesk::exc::ParseExc);
  const std::string good = dir.file("good.bl");
  kelvor::test::writeFile(good, "a &&\n! b\n");
  EXPECT_EQ(vesk::bl::parseBLFile(good.c_str()).getRep()->toString(), "a && ! (b)");
}

// Chains of any length read in a parser stack of constant depth and print
// without recursion; negations nest, each a parser state.
TEST(BLReader, LongChainsAndDeepNests) {
  constexpr int kTerms = 100000;
  std::string text = "p0";
  // Left grouping puts all the opening brackets in front. Three terms would give "((p0 || p1) ||
  // p2)", that is kTerms - 1 brackets.
  std::string tree = std::string(kTerms - 1, '(') + "p0";
  for (int i = 1; i < kTerms; ++i) {
    text += " + p" + std::to_string(i);
    tree += " || p" + std::to_string(i) + ")";
  }
  EXPECT_EQ(read(text), tree);
  std::string negations;
  for (int i = 0; i < 9000; ++i) negations += "! (";
  // 9000 nested negations still fit into the parser stack, while the 10000 of the next check
  // exhaust it.
  EXPECT_EQ(read(std::string(9000, '~') + "p"), negations + "p" + std::string(9000, ')'));
  EXPECT_EQ(parseError(std::string(10000, '!') + "p"), "memory exhausted (near `!') on the line 1\n");
}

TEST(BLReader, CtrlCEndsAParseAndADirectoryIsNoFile) {
  PROG_WAS_INTERRUPTED = true;
  EXPECT_THROW(read("a && b"), vesk::exc::InterruptExc);
  // The flag is global and outlives the parse, so it is cleared before the next read.
  PROG_WAS_INTERRUPTED = false;
  EXPECT_EQ(read("/* the scanner starts anew */ a"), "a");
  kelvor::test::TempDir dir;
  try {
    // A directory can be opened, but reading from it fails, so the error comes from the scanner
    // and not from the check for a missing file.
    vesk::bl::parseBLFile(dir.path().c_str());
    ADD_FAILURE();
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_EQ(e.getMsg(), "BL: input in flex scanner failed while reading " + dir.path().string() + "\n");
  }
  // The failed read must not leave the scanner attached to its old input.
  EXPECT_EQ(read("b"), "b");
}
