/*
 * Unites b with the image of a by descending both diagrams together. Above the element's variable
 * the worker pairs children over the merged partition and keeps e; at that variable it pairs the
 * fired range of a with b and goes on with e + 1, until the sentinel leaves a plain union. Results
 * are cached under both roots and e->id.
 */
#include "common/idd/FireUnioAL.h"

#include "common/auxi/MkStr.h"
#include "common/exc/Interrupt.h"
#include "common/idd/FireRange.h"

namespace vesk::idd {

namespace {

constexpr uint32_t kSentinel = ~0u;

[[noreturn]] void unboundedUnio(const vesk::exc::Exc::FileLine& where, uint32_t var, uint32_t a, uint32_t b) {
  throw vesk::exc::Exc(where, vesk::aux::mkStr("unbounded place met in fireUnioAL:%u root1:%u root2:%u\n", var, a, b));
}

}  // namespace

uint32_t Idd::fireUnioAL_(uint32_t a, uint32_t b, const ALEl* e) {
  if (a == EMPTY) return b;
  // The list is used up, so a is its own image. This precedes the test for ALL, which is legal
  // here but an error while elements remain.
  if (e->var == kSentinel) return b == EMPTY || b == a ? a : unio_(a, b);
  if (a == ALL) unboundedUnio(VESK_HERE, e->var, ALL, b);

  vesk::dd::FireOpCache& cache = *fireOpCache_;
  using vesk::dd::OpCode;
  uint32_t r;
  if (cache.lookup(OpCode::FireUnion, a, b, e->id, r)) return r;
  if (poll_.due()) VESK_POLL_INTERRUPT();

  // These references survive the recursion: the node table never grows, and garbage is collected
  // only after the worker has given up.
  const Node& na = nodes_[a];
  const uint32_t level = na.level;
  if (level > e->var) throw vesk::exc::Exc(VESK_HERE, "unbounded place met in fireUnio");

  if (level < e->var) {
    ScratchFrame f;
    if (b == EMPTY) {
      r = fireChildren_(a, e);
    } else {
      const Node& nb = nodes_[b];
      if (b == ALL || nb.level != level) unboundedUnio(VESK_HERE, e->var, a, b);
      // Both on this level: walk the merged partition.
      if (a == b) {
        for (auto c = na.children.begin(); !c.atEnd(); ++c) cache.prefetch(OpCode::FireUnion, *c, *c, e->id);
      }
      // Each round takes the smaller open bound and advances whichever side ends there, both on a
      // tie. Bounds 2 5 and 3 merge to 2 3 5 with four children, so f holds 7 values and 3 bounds.
      auto ac = na.children.begin();
      auto ab = na.bounds.begin();
      auto bc = nb.children.begin();
      auto bb = nb.bounds.begin();
      for (;;) {
        const uint32_t child = *ac == EMPTY ? *bc : fireUnioAL_(*ac, *bc, e);
        f.push(child);
        const bool aEnd = ab.atEnd();
        const bool bEnd = bb.atEnd();
        if (aEnd && bEnd) break;
        const uint32_t m = aEnd ? *bb : bEnd ? *ab : (*ab < *bb ? *ab : *bb);
        f.push(m);
        if (!aEnd && *ab == m) {
          ++ab;
          ++ac;
        }
        if (!bEnd && *bb == m) {
          ++bb;
          ++bc;
        }
      }
      r = insert_(level, f.data(), (f.size() - 1) / 2, a, b, mergedBounds(na, nb, (f.size() - 1) / 2));
    }
  } else if (e->type == ALEl::ASSIGN) {
    // An ASSIGN gets no moved partition to merge with b, so its image is built whole and united
    // afterwards.
    const uint32_t image = fireAL_(a, e);
    return unio_(image, b);
  } else {
    // NOP or SHIFT at the element's level: C, the unfired children over the
    // (moved) restricted partition.
    ScratchFrame f;
    if (!pushFireRange(f, na, *e)) return b;
    // The number of bounds in f. Node bounds 3 5 with children x y 0, fired from lo = 1 without an
    // upper limit and shifted by 2, give 0 2 0 3 x 5 y 7 0: nine values, cm = 4.
    const uint32_t cm = (f.size() - 1) / 2;
    if (b != EMPTY && b != ALL && nodes_[b].level == level) {
      const Node& nb = nodes_[b];
      // The merged partition first, as x y per interval and the bound
      // between, so that the cache entries of all pairs load together.
      ScratchFrame p;
      uint32_t ci = 0;
      auto bc = nb.children.begin();
      auto bb = nb.bounds.begin();
      for (;;) {
        p.push(f.data()[2 * ci]);
        p.push(*bc);
        const bool cEnd = ci == cm;
        const bool bEnd = bb.atEnd();
        if (cEnd && bEnd) break;
        const uint32_t cb = cEnd ? 0 : f.data()[2 * ci + 1];
        const uint32_t m = cEnd ? *bb : bEnd ? cb : (cb < *bb ? cb : *bb);
        p.push(m);
        if (!cEnd && cb == m) ++ci;
        if (!bEnd && *bb == m) {
          ++bb;
          ++bc;
        }
      }
      const uint32_t size = p.size();
      // Past the last element the pairs are plain unions: nothing to load.
      if (e[1].var != kSentinel) {
        const uint32_t next = e[1].id;
        for (uint32_t k = 0; k < size; k += 3) {
          if (p.data()[k] != EMPTY) cache.prefetch(OpCode::FireUnion, p.data()[k], p.data()[k + 1], next);
        }
      }
      ScratchFrame g;
      for (uint32_t k = 0;; k += 3) {
        const uint32_t x = p.data()[k];
        const uint32_t y = p.data()[k + 1];
        // Where nothing is fired, b's child stays as it is; elsewhere this variable is settled and
        // the next element takes over.
        const uint32_t child = x != EMPTY ? fireUnioAL_(x, y, e + 1) : y;
        g.push(child);
        if (k + 2 >= size) break;
        g.push(p.data()[k + 2]);
      }
      r = insert_(level, g.data(), (g.size() - 1) / 2, a, b);
    } else {
      // Past the last element every child fires to itself.
      if (e[1].var != kSentinel) fireRangeChildren_(f.data(), 2 * cm + 1, e);
      r = insert_(level, f.data(), cm, a);
      // A second operand that skips this level is still part of the union.
      if (b != EMPTY) r = unio_(r, b);
    }
  }
  cache.store(OpCode::FireUnion, a, b, e->id, r);
  // Uniting the image of a with r again adds nothing, so firing a into the accumulated result is
  // answered from the cache.
  cache.store(OpCode::FireUnion, a, r, e->id, r);
  return r;
}

Idd fireUnioAL(const Idd& s, const Idd& r, const ActionList* al) {
  Idd::checkOperand_(s);
  Idd::checkOperand_(r);
  const ALEl* e = al->getRep();
  return Idd(Idd::withRetry_([&] { return Idd::fireUnioAL_(s.getRoot(), r.getRoot(), e); }));
}

}  // namespace vesk::idd
