/*
 * Splits expression text into lexemes by longest match, and uses the split to tell whether two
 * texts keep their lexemes when joined. The loop takes a length from lexemeAt at each position and
 * moves on by it, so that length must be at least 1 even for text that yields nothing.
 */
#include "common/candl/ExpressionText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace vesk::candl {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }
bool isStringChar(char c) { return isLetter(c) || isDigit(c) || std::strchr("-:()[]", c) != nullptr; }

size_t digitsFrom(std::string_view s, size_t i) {
  size_t j = i;
  while (j < s.size() && isDigit(s[j])) ++j;
  return j - i;
}

// Length of an exponent ("e", an optional sign, digits) at i, else 0.
size_t exponentAt(std::string_view s, size_t i) {
  if (i >= s.size() || (s[i] != 'e' && s[i] != 'E')) return 0;
  size_t j = i + 1;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  const size_t d = digitsFrom(s, j);
  return d == 0 ? 0 : j + d - i;
}

// Longest number at i: digits, digits with an exponent, or digits, ".",
// digits and an optional exponent (a dot needs a digit after it).
size_t numberAt(std::string_view s, size_t i) {
  const size_t d = digitsFrom(s, i);
  size_t best = d;
  if (d > 0) best = std::max(best, d + exponentAt(s, i + d));
  const size_t dot = i + d;
  // In "1..5" no digit follows the first dot, so the number is "1" and ".." is left as an
  // operator. ".5" is a number without leading digits, and "3e" gives only "3".
  if (dot < s.size() && s[dot] == '.') {
    const size_t f = digitsFrom(s, dot + 1);
    if (f > 0) best = std::max(best, d + 1 + f + exponentAt(s, dot + 1 + f));
  }
  return best;
}

// The order is free, because lexemeAt tries each entry and keeps the longest match.
constexpr std::array<std::string_view, 14> kOperators = {
    "<->", "<-", "->", "&&", "||", "<=", ">=", "!=", "<>", "==", "++", "--", "..", "\\in"};
constexpr std::string_view kSingles = ";{},:()[].-+*/%^?@#`&|=<>!~";

// Length of the lexeme at i (longest match); skip is set for text that
// yields no lexeme.
size_t lexemeAt(std::string_view s, size_t i, bool& skip) {
  skip = false;
  const std::string_view rest = s.substr(i);
  // Comments count as lexemes, since skip stays false; one that is not closed runs to the end of
  // the text.
  if (rest.substr(0, 2) == "/*") {
    const size_t end = rest.find("*/", 2);
    return end == std::string_view::npos ? rest.size() : end + 2;
  }
  if (rest.substr(0, 2) == "//") {
    // The line end stays outside the comment and is skipped on the next call.
    const size_t end = rest.find_first_of("\n\r\f");
    return end == std::string_view::npos ? rest.size() : end;
  }
  const char c = s[i];
  if (isLetter(c)) {
    size_t j = i + 1;
    while (j < s.size() && (isLetter(s[j]) || isDigit(s[j]))) ++j;
    return j - i;
  }
  size_t best = numberAt(s, i);
  if (c == '"') {
    size_t j = i + 1;
    while (j < s.size() && isStringChar(s[j])) ++j;
    // A string needs at least one character and a closing quote. Otherwise the opening quote alone
    // is skipped and the rest is read as ordinary text.
    if (j > i + 1 && j < s.size() && s[j] == '"') best = j + 1 - i;
  }
  if (c == '(') {
    size_t j = i + 1;
    while (j < s.size() && isBlank(s[j])) ++j;
    // Parentheses with nothing but blanks between them form one lexeme, blanks included, so "( )"
    // and "()" compare as different.
    if (j < s.size() && s[j] == ')') best = std::max(best, j + 1 - i);
  }
  for (std::string_view op : kOperators) {
    if (rest.substr(0, op.size()) == op) best = std::max(best, op.size());
  }
  // Single characters are tried only when nothing longer matched: "->" never reaches this as "-".
  if (best == 0 && kSingles.find(c) != std::string_view::npos) best = 1;
  if (best == 0) {
    skip = true;
    if (isBlank(c)) {
      size_t j = i + 1;
      while (j < s.size() && isBlank(s[j])) ++j;
      return j - i;
    }
    // Line ends and characters that fit no rule are passed over one at a time.
    return 1;
  }
  return best;
}

}  // namespace

std::vector<std::string> colourExpressionLexemes(const std::string& text) {
  std::vector<std::string> lexemes;
  bool skip = false;
  for (size_t i = 0; i < text.size();) {
    const size_t n = lexemeAt(text, i, skip);
    if (!skip) lexemes.push_back(text.substr(i, n));
    i += n;
  }
  return lexemes;
}

// "a" and "b" join into the one lexeme "ab", and "<" and "-" into "<-", so both give true; "a" and
// "+" stay apart and give false.
bool readTogetherOtherwise(const std::string& left, const std::string& right) {
  std::vector<std::string> apart = colourExpressionLexemes(left);
  const std::vector<std::string> second = colourExpressionLexemes(right);
  apart.insert(apart.end(), second.begin(), second.end());
  return colourExpressionLexemes(left + right) != apart;
}

}  // namespace vesk::candl
