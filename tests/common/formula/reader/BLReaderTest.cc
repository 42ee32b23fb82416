// The boolean state-formula reader: trees compared through the printer,
// lexical corners and every error.
#include <gtest/gtest.h>

#include <string>

#include "common/exc/Exc.h"
#include "common/formula/reader/BLParser.h"
#include "support/TempDir.h"

namespace {

std::string read(const std::string& text) { return vesk::bl::parseBLStr(text.c_str()).getRep()->toString(); }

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
  const Case cases[] = {
      {"a || b && c", "(a || b && c)"},
      {"a + b * c", "(a || b && c)"},
      {"! a && b", "! (a) && b"},
      {"~ (a && b)", "! (a && b)"},
      {"a -> b -> c", "((a -> b) -> c)"},
      {"a -> b <- c", "(a -> (b <- c))"},
      {"a <-> b <- c", "((a <-> b) <- c)"},
      {"3 && _x && True1", "3 && \"_x\" && True1"},
      {"TRUE || false", "(true || false)"},
      {"\"p-1\" && \"a\\\"b\"", "\"p-1\" && \"a\\\"b\""},
      {"/* c\n */ a // note", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.expected) << c.text;
}

TEST(BLReader, SyntaxErrors) {
  const Case cases[] = {
      {"", "syntax error (near `') on the line 1\n"},
      {"/* only */ // a comment", "syntax error (near `') on the line 1\n"},
      {"a b", "syntax error (near `b') on the line 1\n"},
      {"a &&\n\n)", "syntax error (near `)') on the line 3\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(parseError(c.text), c.expected) << c.text;
  EXPECT_EQ(parseError(std::string(20000, '(') + "a" + std::string(20000, ')')),
            "memory exhausted (near `(') on the line 1\n");
}

TEST(BLReader, CharactersOfNoTokenGoToStandardOutput) {
  testing::internal::CaptureStdout();
  const std::string message = parseError("a & b");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "&");
  EXPECT_EQ(message, "syntax error (near `b') on the line 1\n");
  testing::internal::CaptureStdout();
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
  kelvor::test::writeFile(nul, std::string("\"a\0b\"", 5));
  EXPECT_THROW(vesk::bl::parseBLFile(nul.c_str()), vesk::exc::ParseExc);
  const std::string good = dir.file("good.bl");
  kelvor::test::writeFile(good, "a &&\n! b\n");
  EXPECT_EQ(vesk::bl::parseBLFile(good.c_str()).getRep()->toString(), "a && ! (b)");
}
