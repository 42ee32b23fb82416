#include "common/auxi/Pattern.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <stdexcept>

namespace vesk::aux {

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The end of the brace repeat {n}, {n,} or {n,m} that starts at i, or i.
std::size_t braceRepeatEnd(const std::string& s, std::size_t i) {
  std::size_t j = i + 1;
  const std::size_t digits = j;
  while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
  if (j == digits) return i;
  if (j < s.size() && s[j] == ',') {
    ++j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
  }
  return j < s.size() && s[j] == '}' ? j + 1 : i;
}

// The end of the character class that starts at i ('['), or the text's end.
std::size_t classEnd(const std::string& s, std::size_t i) {
  std::size_t j = i + 1;
  if (j < s.size() && s[j] == '^') ++j;
  if (j < s.size() && s[j] == ']') ++j;  // a leading ] is a member
  while (j < s.size() && s[j] != ']') j += s[j] == '\\' ? 2 : 1;
  return j < s.size() ? j + 1 : s.size();
}

// After a possessive repeat ending before i: the position of a character
// that follows one or more comments, where the parser would loop, or npos.
// Blanks before the first comment are skipped as under the x modifier,
// which may be on; a blank after a comment is where the parser loops
// without it.
std::size_t loopAfterRepeat(const std::string& s, std::size_t i) {
  bool comment = false;
  for (;;) {
    std::size_t j = i;
    while (j < s.size() && isSpace(s[j])) ++j;
    if (comment && j > i) return i;
    i = j;
    if (s.compare(i, 3, "(?#") != 0) break;
    const std::size_t close = s.find(')', i + 3);
    if (close == std::string::npos) return std::string::npos;
    i = close + 1;
    comment = true;
  }
  if (!comment || i >= s.size()) return std::string::npos;
  switch (s[i]) {
    case '*':
    case '+':
    case '?':
    case '{':
    case '(': return std::string::npos;
    default: return i;
  }
}

std::size_t parserLoop(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t end = i + 1;
    if (s[i] == '\\') {
      if (s.compare(i, 2, "\\Q") == 0) {
        const std::size_t quoteEnd = s.find("\\E", i + 2);
        if (quoteEnd == std::string::npos) return std::string::npos;
        i = quoteEnd + 2;
        continue;
      }
      i += 2;
      continue;
    }
    if (s[i] == '[') {
      i = classEnd(s, i);
      continue;
    }
    if (s[i] == '{') end = std::max(braceRepeatEnd(s, i), end);
    const bool repeat = s[i] == '*' || s[i] == '+' || s[i] == '?' || end > i + 1;
    if (repeat && end < s.size() && s[end] == '+') {
      const std::size_t loop = loopAfterRepeat(s, end + 1);
      if (loop != std::string::npos) return loop;
    }
    i = end;
  }
  return std::string::npos;
}

}  // namespace

boost::regex compilePattern(const std::string& text) {
  const std::size_t at = parserLoop(text);
  if (at != std::string::npos)
    throw boost::regex_error("a comment (?#...) after a possessive repeat is followed by '" + std::string(1, text[at]) +
                                 "' at position " + std::to_string(at) +
                                 ", which the regular-expression library cannot read: remove the comment in '" + text +
                                 "'",
                             boost::regex_constants::error_badrepeat, static_cast<std::ptrdiff_t>(at));
  return boost::regex(text);
}

bool matchesPattern(const std::string& name, const boost::regex& pattern) {
  try {
    return boost::regex_match(name, pattern);
  } catch (const boost::regex_error&) {
    throw;
  } catch (const std::runtime_error& e) {
    throw boost::regex_error("the pattern '" + pattern.str() + "' cannot be matched against the name " + name + " (" +
                                 e.what() + ")",
                             boost::regex_constants::error_complexity);
  }
}

}  // namespace vesk::aux
