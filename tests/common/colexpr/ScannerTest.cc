// The colour-expression scanner's tokens, read one by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/colexpr/ColexprGrammar.hh"
#include "common/colexpr/Parser.h"
#include "common/colexpr/Symbol.h"

// Declared at global scope on purpose: inside the unnamed namespace this would name a different
// function, and the scanner's own would not be found. Each call returns one token code, and 0 ends
// the text.
int colexpr_lex();

namespace {

using vesk::colexpr::Symbol;

// A token as "NAME", "NAME:text" or "NAME:kind"; a character token as itself.
std::string render(int code) {
  // Both helpers read colexpr_lval, which belongs to the token scanned last. render must therefore
  // run before the next colexpr_lex call.
  const auto text = [](const char* name) { return std::string(name) + ":" + colexpr_lval.text; };
  const auto kind = [](const char* name) { return std::string(name) + ":" + Symbol::name(colexpr_lval.num); };
  switch (code) {
    case CE_IDENTIFIER: return text("ID");
    case CE_INTEGER: return text("INT");
    case CE_DOUBLE: return text("DBL");
    case CE_STRING_LITERAL: return text("STR");
    // One code covers several operators here, so the kind tells them apart. It also shows which
    // spellings mean the same: "&" and "&&" both give "AND:&&", "=" and "==" both give "REL:==".
    case CE_RANGE: return kind("RANGE");
    case CE_IMPL: return kind("IMPL");
    case CE_AND: return kind("AND");
    case CE_OR: return kind("OR");
    case CE_REL: return kind("REL");
    case CE_NOT: return kind("NOT");
    case CE_IN: return kind("IN");
    case CE_ALL: return "ALL";
    case CE_DOT: return "DOT";
    case CE_DOTSET: return "DOTSET";
    case CE_AUTO: return "AUTO";
    case CE_NUMBER: return "NUMBER";
    case CE_ENUM: return "ENUM";
    case CE_STRING: return "STRING";
    case CE_TRUE: return "TRUE";
    case CE_FALSE: return "FALSE";
    case CE_PLUSPLUS: return "PLUSPLUS";
    case CE_MINUSMINUS: return "MINUSMINUS";
    case CE_EMPTY_ARGS: return "EMPTY_ARGS";
    // Codes from 1 to 255 are the characters themselves, so 43 gives "+". A larger code without a
    // case above comes out as "?" and its number, which makes the comparison fail visibly instead
    // of dropping the token.
    default: return code > 0 && code < 256 ? std::string(1, static_cast<char>(code)) : "?" + std::to_string(code);
  }
}

// Collects tokens until the scanner returns 0, rendering each one at once while its value is still
// current.
std::vector<std::string> tokens(const std::string& text) {
  // The pointer stays valid for the whole scan, because text outlives the call to
  // finishStringParse.
  vesk::colexpr::prepareStringParse(text.c_str());
  std::vector<std::string> out;
  while (const int code = colexpr_lex()) out.push_back(render(code));
  vesk::colexpr::finishStringParse();
  return out;
}

using T = std::vector<std::string>;

// Many rows pin down that the longest match wins. "x<-1" holds the arrow "<-" and not a comparison
// with -1, which needs the blank in "x < -1". "<-->" splits into "<-" and "->", and "1..3" is a
// range although "1.5" is one number.
TEST(ColexprScanner, Tokens) {
  const struct {
    std::string text;
    T tokens;
  } cases[] = {
      // Keywords, and the identifiers that only look like them.
      {"all dot auto number enum string", {"ALL", "DOT", "AUTO", "NUMBER", "ENUM", "STRING"}},
      {"Dot DOT DoT dOt dOT doT", {"DOTSET", "DOTSET", "DOTSET", "ID:dOt", "ID:dOT", "ID:doT"}},
      {"true TrUe FALSE fAlSe", {"TRUE", "TRUE", "FALSE", "FALSE"}},
      {"All AUTO Enum", {"ID:All", "ID:AUTO", "ID:Enum"}},
      {"allx dot_ true1 _a9", {"ID:allx", "ID:dot_", "ID:true1", "ID:_a9"}},
      // Numbers.
      {"007 0 10", {"INT:007", "INT:0", "INT:10"}},
      {"0x", {"INT:0", "ID:x"}},
      {"1. 2", {"INT:1", ".", "INT:2"}},
      {"1..3", {"INT:1", "RANGE:Symbol::SUBRANGE", "INT:3"}},
      {"1.5.5", {"DBL:1.5", "DBL:.5"}},
      {"2e3 2E+3 1.5e-2 .5", {"DBL:2e3", "DBL:2E+3", "DBL:1.5e-2", "DBL:.5"}},
      {"-1", {"-", "INT:1"}},
      // String literals, and quotes around what no literal holds.
      {"\"a-b:(c)[d]_9\"", {"STR:a-b:(c)[d]_9"}},
      {"\"a b\"", {"ID:a", "ID:b"}},
      {"\"a.b\"", {"ID:a", ".", "ID:b"}},
      {"\"\"", {}},
      {"'a'", {"ID:a"}},
      // Operators.
      {"<-> <- -> & && | ||", {"IMPL:<->", "IMPL:<-", "IMPL:->", "AND:&&", "AND:&&", "OR:||", "OR:||"}},
      {"<= >= != <> == = > <", {"REL:<=", "REL:>=", "REL:!=", "REL:!=", "REL:==", "REL:==", "REL:>", "REL:<"}},
      {"! ~ \\in", {"NOT:!", "NOT:!", "IN:Symbol::ELEM"}},
      {"<-->", {"IMPL:<-", "IMPL:->"}},
      {"<=>", {"REL:<=", "REL:>"}},
      {"!==", {"REL:!=", "REL:=="}},
      {"x<-1", {"ID:x", "IMPL:<-", "INT:1"}},
      {"x < -1", {"ID:x", "REL:<", "-", "INT:1"}},
      {"x--1", {"ID:x", "MINUSMINUS", "INT:1"}},
      {"a++b", {"ID:a", "PLUSPLUS", "ID:b"}},
      {"; { } , : [ ] . - + * / % ^ ? @ # ` ( a )",
       {";", "{", "}", ",", ":", "[", "]", ".", "-", "+", "*", "/", "%", "^", "?", "@", "#", "`", "(", "ID:a", ")"}},
      // Empty argument lists: blanks only, no line end.
      {"f()", {"ID:f", "EMPTY_ARGS"}},
      {"f( \t\v)", {"ID:f", "EMPTY_ARGS"}},
      {"f(\n)", {"ID:f", "(", ")"}},
      // Comments, blanks and dropped characters.
      {"a /* b \n * c ** / */ d", {"ID:a", "ID:d"}},
      {"a // b */ c\nd", {"ID:a", "ID:d"}},
      {"a // b\rc\fd", {"ID:a", "ID:c", "ID:d"}},
      {"a /* b", {"ID:a"}},
      {"a /* b **", {"ID:a"}},
      {"a $ \\ \x01 \xc3\xa9 b", {"ID:a", "ID:b"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
}

TEST(ColexprScanner, EveryTextStartsOutsideComments) {
  EXPECT_EQ(tokens("a /* open"), T{"ID:a"});
  // The parentheses keep the commas in the braces from being taken as separators of macro
  // arguments.
  EXPECT_EQ(tokens("b */ c"), (T{"ID:b", "*", "/", "ID:c"}));
}

// Covers finishing with no input, preparing twice in a row and finishing twice.
TEST(ColexprScanner, FinishingTwiceOrWithoutInputIsHarmless) {
  vesk::colexpr::finishStringParse();
  vesk::colexpr::prepareStringParse("a");
  vesk::colexpr::prepareStringParse("b c");
  // The second prepare has replaced "a". Reading stops after one token, so the next finish also
  // meets input that is not used up.
  EXPECT_EQ(render(colexpr_lex()), "ID:b");
  vesk::colexpr::finishStringParse();
  vesk::colexpr::finishStringParse();
}

}  // namespace
