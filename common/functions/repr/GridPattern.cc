/*
 * Scans the name once with a small state machine that notes where the two numbers begin and end,
 * and converts them only after the whole pattern is found. A character that breaks the pattern
 * sends the scan back to state 0, so a_1b_2_3 gives 2 and 3.
 */
#include "common/functions/repr/GridPattern.h"

#include <limits>

namespace vesk::functions {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number too large for 64 bits carries no usable coordinate.
bool readNumber(const std::string& s, size_t begin, size_t end, uint64_t& out) {
  uint64_t v = 0;
  for (size_t i = begin; i < end; ++i) {
    const auto d = static_cast<uint64_t>(s[i] - '0');
    // Tests before multiplying, so v cannot wrap: after 1844674407370955161 a digit 5 still fits,
    // a 6 does not.
    if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

}  // namespace

bool GridPattern::operator()(const std::string& name) {
  state = 0;
  size_t firstBegin = 0, firstEnd = 0, secondBegin = 0, secondEnd = name.size();
  for (size_t i = 0; i < name.size() && state != 5; ++i) {
    const char c = name[i];
    switch (state) {
      case 0: state = c == '_' ? 1 : 0; break;
      case 1:
        if (isDigit(c)) {
          state = 2;
          firstBegin = i;
        } else if (c != '_') {
          state = 0;
        }
        break;
      case 2:
        if (c == '_') {
          state = 3;
          firstEnd = i;
        } else if (!isDigit(c)) {
          state = 0;
        }
        break;
      case 3:
        if (isDigit(c)) {
          state = 4;
          secondBegin = i;
        } else if (c != '_') {
          state = 0;
        }
        break;
      case 4:
        if (!isDigit(c)) {
          state = 5;
          secondEnd = i;
        }
        break;
      default: break;
    }
  }
  // The second number may run to the end of the name; secondEnd then keeps its initial value, the
  // name's length.
  if (state == 4) state = 5;
  if (state != 5) return false;
  // Read into locals, so x and y stay unchanged when only the second number is too large.
  uint64_t nx = 0, ny = 0;
  if (!readNumber(name, firstBegin, firstEnd, nx) || !readNumber(name, secondBegin, secondEnd, ny)) return false;
  x = nx;
  y = ny;
  return true;
}

}  // namespace vesk::functions
