/*
 * Reads a stream to its end one byte at a time, stopping with an error at the first byte that is
 * not text. The text gathered so far supplies the word for that message, and a running count
 * supplies the line.
 */
#include "common/auxi/TextInput.h"

#include <cstdio>

#include "common/exc/Exc.h"

namespace vesk::aux {

namespace {

bool isTextByte(unsigned char c) { return (c >= 0x20 && c != 0x7f) || (c >= '\t' && c <= '\r'); }

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The last word of text, the one a bad byte cuts or follows.
std::string lastWord(const std::string& text) {
  // Blanks at the end are passed over first, so after "p1 p2 \n" the word is "p2", even though it
  // stands on an earlier line.
  size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  size_t begin = end;
  while (begin > 0 && !isBlank(text[begin - 1])) --begin;
  return text.substr(begin, end - begin);
}

}  // namespace

std::string readText(std::istream& in, const std::string& what) {
  std::string text;
  unsigned line = 1;
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    int c = std::char_traits<char>::eof();
    try {
      c = buffer == nullptr ? c : buffer->sbumpc();
    } catch (...) {
      // c is still eof here, so the loop ends and the test of bad() after it reports the failure.
      in.setstate(std::ios::badbit);
    }
    if (c == std::char_traits<char>::eof()) break;
    const auto byte = static_cast<unsigned char>(c);
    if (!isTextByte(byte)) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02x", byte);
      const std::string word = lastWord(text);
      throw vesk::exc::Exc(VESK_HERE, std::string("Non-text byte ") + code +
                                          (word.empty() ? "" : " after \"" + word + "\"") + " on the line " +
                                          std::to_string(line) + " of " + what);
    }
    // Counted after the byte test, and for '\n' only: a lone '\r' starts no new line.
    if (byte == '\n') ++line;
    text += static_cast<char>(byte);
  }
  if (buffer == nullptr || in.bad()) throw vesk::exc::Exc(VESK_HERE, "Could not read " + what);
  return text;
}

}  // namespace vesk::aux
