/*
 * Classifies, compares, cleans, quotes and splits short texts byte by byte. Some tests follow the
 * C locale functions and others fixed ASCII ranges, so they can disagree on bytes from 128 on.
 */
#include "common/auxi/TextHelpers.h"

#include <cctype>

namespace vesk::aux {

namespace {

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

bool isUInt(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// An empty text passes here and in isExtAlnum, unlike in isUInt.
bool isAlnum(const std::string& text) {
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool isextalnum(char c) { return c == '_' || std::isalnum(static_cast<unsigned char>(c)); }

bool isExtAlnum(const std::string& text) {
  for (char c : text) {
    if (!isextalnum(c)) return false;
  }
  return true;
}

// An underscore asks for quotes although isExtAlnum accepts it; an empty text does not ask for
// them.
bool needsQuot(const std::string& text) {
  for (char c : text) {
    if (!isAsciiAlnum(c)) return true;
  }
  return false;
}

// Texts that differ only in case are equivalent, and a prefix comes before the longer text.
bool caseILess(const std::string& a, const std::string& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = std::toupper(static_cast<unsigned char>(a[i]));
    const int cb = std::toupper(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

void normalizeString(std::string& text) {
  for (char& c : text) {
    if (!isextalnum(c)) c = '_';
  }
  // A leading digit gets an underscore put before it: "2-x" becomes "_2_x".
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) text.insert(0, 1, '_');
}

std::string mkQuotedString(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      out += c;
      // A backslash and its next character are copied as a pair, so a quote that is already
      // escaped does not get a second backslash.
      if (i + 1 < text.size()) {
        out += text[++i];
      } else {
        // A final lone backslash would escape the closing quote.
        out += '\\';
      }
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

// Tokens already in the vector stay. With "," as separator, ",a,,b" adds "a" and "b".
void tokenize(const std::string& text, std::vector<std::string>& tokens, const std::string& separators) {
  std::size_t pos = text.find_first_not_of(separators);
  while (pos != std::string::npos) {
    const std::size_t end = text.find_first_of(separators, pos);
    tokens.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    pos = end == std::string::npos ? end : text.find_first_not_of(separators, end);
  }
}

}  // namespace vesk::aux
