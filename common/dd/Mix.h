// The hash mixes behind every unique-table and operation-cache slot. All
// arithmetic is unsigned 32-bit with wrap-around; callers AND the result
// with the table's mask.
#pragma once

#include <cstdint>

namespace vesk::dd {

inline uint32_t tableMask(uint32_t bits) { return bits >= 32 ? ~0u : (1u << bits) - 1u; }

// Pair mix P(x, y); `bits` is that of the table the slot is for.
inline uint32_t pairMix(uint32_t x, uint32_t y, uint32_t bits) {
  const uint32_t s1 = (bits >> 1) & 31u;
  const uint32_t s2 = (bits >> 2) & 31u;
  x ^= 0x55555555u;
  return (x << s1) + (x >> s1) + (y << s2) + (y >> s2);
}

// Unary mix U(x).
inline uint32_t unaryMix(uint32_t x) {
  uint32_t v = (x << 3) + ((x >> 2) & 0x07FFFFFFu);
  v ^= v << 4;
  v += v >> 17;
  v ^= v << 25;
  v += v >> 6;
  return v;
}

// Fire mix F(n, m, id, k): node, second node (0 when none), action-list
// element id and operation code.
inline uint32_t fireMix(uint32_t n, uint32_t m, uint32_t id, uint32_t k) {
  uint32_t c = n ^ (n << 16) ^ (m << 11);
  c += c >> 11;
  uint32_t v = c + (id << 5) + k;
  v ^= v << 3;
  v += v >> 5;
  v ^= v << 4;
  v += v >> 17;
  v ^= v << 25;
  v += v >> 6;
  return v;
}

}  // namespace vesk::dd
