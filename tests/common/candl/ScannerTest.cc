/*
 * Checks the CANDL scanner alone, without the parser. The helper scan feeds a string to candl_lex
 * as an in-memory file and turns the token codes into readable strings, which the tests compare
 * with expected lists. The scanner communicates through globals for line, column and token text,
 * so scan sets the position before it starts and reads the values right after each token. The
 * calls must run in the order candl_begin, candl_lex until it returns 0 or an error, then
 * candl_end.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/candl/candl_globals.h"
#include "common/candl/candl_grammar.hh"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"

namespace {

using Tokens = std::vector<std::string>;

// Maps token codes to printable names. Tokens made of a single character are left out, as their
// code is the character itself and scan prints it directly. The keyword test also derives its
// input from this table, so a KW_ name has to match its word in lower case.
const std::map<int, std::string>& kindNames() {
  static const std::map<int, std::string> names = {
      {KW_COLPN, "KW_COLPN"},
      {KW_COLXPN, "KW_COLXPN"},
      {KW_COLSPN, "KW_COLSPN"},
      {KW_COLGSPN, "KW_COLGSPN"},
      {KW_COLXSPN, "KW_COLXSPN"},
      {KW_COLCPN, "KW_COLCPN"},
      {KW_COLHPN, "KW_COLHPN"},
      {KW_COLTPN, "KW_COLTPN"},
      {KW_INT, "KW_INT"},
      {KW_DOUBLE, "KW_DOUBLE"},
      {KW_STRING, "KW_STRING"},
      {KW_ENUM, "KW_ENUM"},
      {KW_FUNCTIONS, "KW_FUNCTIONS"},
      {KW_CONSTANTS, "KW_CONSTANTS"},
      {KW_GROUP, "KW_GROUP"},
      {KW_VARIABLES, "KW_VARIABLES"},
      {KW_VALUESETS, "KW_VALUESETS"},
      {KW_COLORSETS, "KW_COLORSETS"},
      {KW_COLORFUNCTIONS, "KW_COLORFUNCTIONS"},
      {KW_PLACES, "KW_PLACES"},
      {KW_OBSERVERS, "KW_OBSERVERS"},
      {KW_TRANSITIONS, "KW_TRANSITIONS"},
      {KW_STOCHASTIC, "KW_STOCHASTIC"},
      {KW_DETERMINISTIC, "KW_DETERMINISTIC"},
      {KW_IMMEDIATE, "KW_IMMEDIATE"},
      {KW_SCHEDULED, "KW_SCHEDULED"},
      {KW_CONTINUOUS, "KW_CONTINUOUS"},
      {KW_DISCRETE, "KW_DISCRETE"},
      {KW_COARSE, "KW_COARSE"},
      {KW_PLACE, "KW_PLACE"},
      {KW_TRANSITION, "KW_TRANSITION"},
      {OP_LEQ, "OP_LEQ"},
      {OP_GEQ, "OP_GEQ"},
      {OP_EQ, "OP_EQ"},
      {OP_NEQ, "OP_NEQ"},
      {OP_ARROW, "OP_ARROW"},
      {OP_AND, "OP_AND"},
      {OP_OR, "OP_OR"},
      {KW_ACYCLIC, "KW_ACYCLIC"},
      {KW_FIX, "KW_FIX"},
      {KW_REV, "KW_REV"},
      {TOK_IDENTIFIER, "ID"},
      {TOK_NUMBER, "NUM"},
      {TOK_STRING, "STR"},
  };
  return names;
}

// One entry per token: its kind ("ID", "NUM", "STR", a kind name or the
// character), the text handed over for identifiers, numbers and strings, and
// with positions also the line and column behind the token. A failure ends
// the list with "failed: " and its message.
Tokens scan(const std::string& text, bool positions = false) {
  // Both counters are globals that keep the values of the previous scan, so positions would be off
  // without this.
  candl_column = 0;
  candl_LineNr = 1;
  // The explicit length lets NUL bytes in the text reach the scanner. The cast is acceptable
  // because the stream is opened for reading only and does not write to the buffer.
  FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  candl_begin(file, "mem");
  Tokens tokens;
  for (int code; (code = candl_lex()) != 0;) {
    // A failure arrives as a token code first; candl_raise_failure then throws the exception that
    // belongs to it. Leaving the loop with break still passes through the clean-up below.
    if (code == CANDL_error) {
      try {
        candl_raise_failure();
      } catch (const vesk::exc::Exc& e) {
        tokens.push_back("failed: " + e.getMsg());
      }
      break;
    }
    std::string t;
    const auto named = kindNames().find(code);
    if (named == kindNames().end()) {
      t = std::string(1, static_cast<char>(code));
    } else {
      t = named->second;
      // The text is read only for these three kinds, the ones whose exact spelling matters to the
      // expected lists.
      if (code == TOK_IDENTIFIER || code == TOK_NUMBER || code == TOK_STRING) t += " " + candl_lval.text->text;
    }
    if (positions) t += "@" + std::to_string(candl_LineNr) + ":" + std::to_string(candl_column);
    tokens.push_back(t);
  }
  // The scanner is finished before its stream is closed; the stream was opened here and is closed
  // here.
  candl_end();
  std::fclose(file);
  return tokens;
}

// The digit appended to each keyword shows that the longest match wins: "place" is a keyword,
// "place2" one identifier and not a keyword followed by a number.
TEST(CandlScanner, EveryKeywordHasItsKindAndLongerWordsAreIdentifiers) {
  for (const auto& [code, name] : kindNames()) {
    // Operators, identifiers, numbers and strings have no word to derive from their name and are
    // skipped.
    if (name.rfind("KW_", 0) != 0) continue;
    std::string lexeme = name.substr(3);
    for (char& c : lexeme) c = static_cast<char>(std::tolower(c));
    EXPECT_EQ(scan(lexeme), Tokens{name}) << lexeme;
    EXPECT_EQ(scan(lexeme + "2"), Tokens{"ID " + lexeme + "2"}) << lexeme;
  }
}

TEST(CandlScanner, Tokens) {
  // Characters without a meaning, such as "$" or bytes above 127, vanish but still separate
  // tokens. A quoted text containing a space is no string, so "a b" in quotes yields two
  // identifiers and "" yields nothing. Comments do not nest, and an unterminated one swallows the
  // rest of the input without an error.
  const std::vector<std::pair<std::string, Tokens>> cases = {
      {"place places placesX Place colorset", {"KW_PLACE", "KW_PLACES", "ID placesX", "ID Place", "ID colorset"}},
      {"_x1 1x", {"ID _x1", "NUM 1", "ID x"}},
      {"007 0 12e3 1.5E-3 .5 5. 5.e2 1e+7",
       {"NUM 007", "NUM 0", "NUM 12e3", "NUM 1.5E-3", "NUM .5", "NUM 5.", "NUM 5.e2", "NUM 1e+7"}},
      // The longest match falls back to the end of the longest number seen.
      {"1.e", {"NUM 1.", "ID e"}},
      {"1e+x", {"NUM 1", "ID e", "+", "ID x"}},
      {"e5 -5", {"ID e5", "-", "NUM 5"}},
      {"1..2", {"NUM 1.", "NUM .2"}},
      {"2`a", {"NUM 2", "`", "ID a"}},
      {"\"a-b(1)[x]:_\" \"a b\" \"\" x", {"STR \"a-b(1)[x]:_\"", "ID a", "ID b", "ID x"}},
      {"<= < = -> - > == != && || |||",
       {"OP_LEQ", "<", "=", "OP_ARROW", "-", ">", "OP_EQ", "OP_NEQ", "OP_AND", "OP_OR", "OP_OR", "|"}},
      {";{},:=()[].&!~-+*/%<>^|?@#`", {";", "{", "}", ",", ":", "=", "(", ")", "[", "]", ".", "&", "!", "~",
                                       "-", "+", "*", "/", "%", "<", ">", "^", "|", "?", "@", "#", "`"}},
      {"a/*x*/b /* /* */ c /* a **/ d // e */ f\ng", {"ID a", "ID b", "ID c", "ID d", "ID g"}},
      {"$a'b\\in\x80\xffz", {"ID a", "ID b", "ID in", "ID z"}},
      {"a /* unterminated\n b", {"ID a"}},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(scan(text), tokens) << text;
}

TEST(CandlScanner, LinesAndColumns) {
  // The position is the one behind the token, so "cd" in "ab cd" is at 5. Tabs fill up to a
  // multiple of 8: after "abc" the column goes from 3 to 8 and "d" lands on 9, while after eight
  // characters a tab leads to 16. Skipped characters count no column, which puts b in the last row
  // at 2.
  const std::vector<std::pair<std::string, Tokens>> cases = {
      {"ab cd\nx", {"ID ab@1:2", "ID cd@1:5", "ID x@2:1"}},
      {"x // note\ny", {"ID x@1:1", "ID y@2:1"}},
      // A carriage return or form feed counts a line and, unlike a line feed, a column.
      {"a\r\nb\rc\fd", {"ID a@1:1", "ID b@3:1", "ID c@4:3", "ID d@5:5"}},
      // A comment counts lines (line feeds only) but no columns.
      {"a /* 1\r\n2\f\n3 */ b", {"ID a@1:1", "ID b@3:4"}},
      {"abc\td\tefgh\tx", {"ID abc@1:3", "ID d@1:9", "ID efgh@1:20", "ID x@1:25"}},
      {"abcdefgh\tx", {"ID abcdefgh@1:8", "ID x@1:17"}},
      {"a$\xc3\xa9\\b", {"ID a@1:1", "ID b@1:2"}},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(scan(text, true), tokens) << text;
}

TEST(CandlScanner, FailuresEndTheTokenStream) {
  // The length is given because a string built from the literal alone would stop at the NUL and be
  // empty.
  const std::string nul("\0", 1);
  // The message names the token before the NUL byte, and nothing behind the byte is scanned. The
  // columns differ by kind of comment: the block comment adds none, leaving 2, whereas "// " adds
  // its three characters and leads to 5.
  const std::vector<std::pair<std::string, Tokens>> cases = {
      {"a\nbc" + nul + "d",
       {"ID a", "ID bc", "failed: CANDL: NUL byte on the line 2 column 2 near \"bc\" while reading mem\n"}},
      {"a /* " + nul + " */",
       {"ID a", "failed: CANDL: NUL byte on the line 1 column 2 near \"a\" while reading mem\n"}},
      {"a // " + nul, {"ID a", "failed: CANDL: NUL byte on the line 1 column 5 near \"a\" while reading mem\n"}},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(scan(text), tokens) << text;
  // The flag is a global seen by the scanner, so it must be cleared again before later scans. scan
  // catches the exception itself, which ensures the line that clears it is reached. No token
  // precedes the failure.
  PROG_WAS_INTERRUPTED = true;
  const Tokens interrupted = scan("a b");
  PROG_WAS_INTERRUPTED = false;
  EXPECT_EQ(interrupted, Tokens{"failed: caught CTRL-C"});
}

}  // namespace
