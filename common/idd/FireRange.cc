#include "common/idd/FireRange.h"

#include <string>

#include "common/exc/Exc.h"

namespace vesk::idd {

namespace {

// Pushes bound b moved by s. A bound that lands at or below 0 closes an
// interval of negative values only: its child (the value pushed last) goes.
inline void pushShifted(ScratchFrame& f, uint32_t b, int64_t s) {
  const int64_t v = static_cast<int64_t>(b) + s;
  if (v <= 0) {
    f.pop();
    return;
  }
  if (v > static_cast<int64_t>(ALEl::kInf)) {
    throw vesk::exc::Exc(VESK_HERE, "token count beyond " + std::to_string(ALEl::kInf) + " in firing");
  }
  f.push(static_cast<uint32_t>(v));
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

  const int64_t s = e.type == ALEl::SHIFT ? e.shift : 0;
  if (s > 0) {
    f.push(0);
    f.push(static_cast<uint32_t>(s));
  }
  if (lo > 0) {
    f.push(0);
    pushShifted(f, lo, s);
  }
  f.push(*c);
  for (;;) {
    if (*b >= hi) {
      pushShifted(f, hi, s);
      break;
    }
    const uint32_t bound = *b;
    ++b;
    ++c;
    pushShifted(f, bound, s);
    // The next interval is the last one: not fired.
    if (b.atEnd()) break;
    f.push(*c);
  }
  f.push(0);
  return true;
}

}  // namespace vesk::idd
