#include "common/idd/FireRange.h"

#include <string>

#include "common/exc/Exc.h"

namespace vesk::idd {

namespace {

[[noreturn]] void beyondInf() {
  throw vesk::exc::Exc(VESK_HERE, "token count beyond " + std::to_string(ALEl::kInf) + " in firing");
}

// Writes bound b moved by s at p. A bound that lands at or below 0 closes an
// interval of negative values only: its child (the value written last) goes.
inline uint32_t* putShifted(uint32_t* p, uint32_t b, int64_t s) {
  const int64_t v = static_cast<int64_t>(b) + s;
  if (v <= 0) return p - 1;
  if (v > static_cast<int64_t>(ALEl::kInf)) beyondInf();
  *p = static_cast<uint32_t>(v);
  return p + 1;
}

}  // namespace

bool pushFireRange(ScratchFrame& f, const Node& n, const ALEl& e) {
  const uint32_t lo = e.lo;
  const uint32_t hi = e.hi;
  if (hi <= lo) return false;
  auto c = n.children.begin();
  auto b = n.bounds.begin();
  // Skip the intervals that end at or below lo.
  while (!b.atEnd() && *b <= lo) {
    ++b;
    ++c;
  }
  // lo lies in the last interval, which is never fired.
  if (b.atEnd()) return false;

  // At most two values in front, a child and a bound per interval, the
  // closing bound and 0.
  uint32_t* p = f.reserve(2 * static_cast<std::size_t>(n.bounds.size()) + 8);
  const int64_t s = e.type == ALEl::SHIFT ? e.shift : 0;
  if (s > 0) {
    *p++ = 0;
    *p++ = static_cast<uint32_t>(s);
  }
  if (lo > 0) {
    *p++ = 0;
    p = putShifted(p, lo, s);
  }
  *p++ = *c;
  for (;;) {
    if (*b >= hi) {
      p = putShifted(p, hi, s);
      break;
    }
    const uint32_t bound = *b;
    ++b;
    ++c;
    p = putShifted(p, bound, s);
    // The next interval is the last one: not fired.
    if (b.atEnd()) break;
    *p++ = *c;
  }
  *p++ = 0;
  f.commit(p);
  return true;
}

}  // namespace vesk::idd
