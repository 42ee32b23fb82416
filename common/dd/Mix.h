// The hash mixes behind the unique-table and operation-cache slots. Callers
// AND the result with the table's mask; nodeWordsSlot gives the slot itself.
//
// The tables use only as many low bits as their current size needs, so the
// slot mixes (keyMix, NodeHash) carry every bit of every key word into the
// low bits, and nodeWordsSlot takes the top bits of its sum. The 32-bit
// mixes P, U and F are kept as the classic definitions.
#pragma once

#include <cstdint>

namespace vesk::dd {

inline uint32_t tableMask(uint32_t bits) { return bits >= 32 ? ~0u : (1u << bits) - 1u; }

// Multiply-xorshift finaliser: every input bit reaches the low 32 bits.
inline uint32_t finish64(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<uint32_t>(h);
}

// Slot mix of an operation-cache key of up to four words.
inline uint32_t keyMix(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
  return finish64(a * 0x9E3779B97F4A7C15ull + b * 0xC2B2AE3D27D4EB4Full + c * 0x165667B19E3779F9ull +
                  d * 0xD6E8FEB86659FD93ull);
}

// The words of an interval node that its unique-table slot reads: c0 b1 c1,
// the bound and child of the middle interval m = (n + 1) / 2, and c(n-1) bn
// cn, for n bounds.
struct NodeWords {
  uint32_t c0, b1, c1, bm, cm, cp, bn, cn;
};

// Slot of a unique-table node in a table of 2^bits slots, over its level,
// its number of bounds and a fixed few of its words, so that a wide node
// costs no more than a narrow one. Every word has a multiplier of its own;
// the products do not wait on each other and their sum's top bits, which
// every bit of every word reaches, are the slot. So the slot, and with it
// the chain head's load, is ready a few cycles after the words.
inline uint32_t nodeWordsSlot(uint32_t level, uint32_t n, const NodeWords& w, uint32_t bits) {
  const uint64_t h = (level | uint64_t{n} << 32) * 0x9E3779B97F4A7C15ull + w.c0 * 0xC2B2AE3D27D4EB4Full +
                     w.b1 * 0x165667B19E3779F9ull + w.c1 * 0xD6E8FEB86659FD93ull + w.bm * 0xFF51AFD7ED558CCDull +
                     w.cm * 0xC4CEB9FE1A85EC53ull + w.cp * 0x94D049BB133111EBull + w.bn * 0xBF58476D1CE4E5B9ull +
                     w.cn * 0x2545F4914F6CDD1Dull;
  return bits == 0 ? 0 : static_cast<uint32_t>(h >> (64 - (bits & 63u)));
}

// Slot mix of a whole list of words, fed one word at a time.
class NodeHash {
 public:
  // The level is a word like the others: folding it into the seed would let
  // level XOR first child cancel out.
  explicit NodeHash(uint32_t level) { add(level); }
  void add(uint32_t w) {
    h_ = (h_ ^ w) * 0xD6E8FEB86659FD93ull;
    h_ ^= h_ >> 29;
  }
  uint32_t value() const { return finish64(h_); }

 private:
  uint64_t h_ = 0x9E3779B97F4A7C15ull;
};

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
