// The recursion shared by the two-operand set operations (package-internal).
#pragma once

#include "common/exc/Interrupt.h"
#include "common/idd/Idd.h"
#include "common/idd/Scratch.h"

namespace vesk::idd {

// Builds the node of op over the inner nodes p and q. On the same level the
// partitions of both are merged and op runs on each pair of children; else
// the upper node alone is expanded against the other operand, keeping the
// operand order.
template <class Op>
uint32_t applyBinary_(uint32_t p, uint32_t q, Op op) {
  if (Idd::poll_.due()) VESK_POLL_INTERRUPT();
  const Node& np = Idd::nodes_[p];
  const Node& nq = Idd::nodes_[q];
  ScratchFrame f;
  if (np.level == nq.level) {
    auto pc = np.children.begin();
    auto pb = np.bounds.begin();
    auto qc = nq.children.begin();
    auto qb = nq.bounds.begin();
    for (;;) {
      f.push(op(*pc, *qc));
      const bool pEnd = pb.atEnd();
      const bool qEnd = qb.atEnd();
      if (pEnd && qEnd) break;
      uint32_t m;
      if (pEnd) {
        m = *qb;
      } else if (qEnd) {
        m = *pb;
      } else {
        m = *pb < *qb ? *pb : *qb;
      }
      f.push(m);
      if (!pEnd && *pb == m) {
        ++pb;
        ++pc;
      }
      if (!qEnd && *qb == m) {
        ++qb;
        ++qc;
      }
    }
    return Idd::insert_(np.level, f.data(), (f.size() - 1) / 2, p, q, mergedBounds(np, nq, (f.size() - 1) / 2));
  }
  const bool pUpper = np.level < nq.level;
  const Node& up = pUpper ? np : nq;
  auto c = up.children.begin();
  for (auto b = up.bounds.begin();; ++b) {
    f.push(pUpper ? op(*c, q) : op(p, *c));
    if (b.atEnd()) break;
    f.push(*b);
    ++c;
  }
  return Idd::insert_(up.level, f.data(), up.bounds.size(), p, q, &up.bounds);
}

// A commutative operation of two inner nodes: its result for the pair in
// order (the smaller node first) from the cache, else made by op and
// stored.
template <class Op>
uint32_t applyCommutative_(vesk::dd::OpCode code, uint32_t a, uint32_t b, Op op) {
  const uint32_t x = a < b ? a : b;
  const uint32_t y = a < b ? b : a;
  vesk::dd::BasicOpCache& cache = *Idd::basicOpCache_;
  uint32_t r;
  if (cache.lookup(code, x, y, r)) return r;
  r = applyBinary_(x, y, op);
  cache.storeAbsorbing(code, x, y, r);
  return r;
}

}  // namespace vesk::idd
