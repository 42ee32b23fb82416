/*
 * Union, intersection and difference by descending both diagrams together, with results cached by
 * operand pair. At each step the smaller level decides; the operand without a node there has that
 * variable 0. The public forms check their operands and wrap the recursion in withRetry_, with the
 * operands' handles keeping their nodes alive.
 */
#include "common/zbdd/SetOps.h"

#include "common/exc/Interrupt.h"

namespace vesk::zbdd {

namespace {
using vesk::dd::OpCode;
}  // namespace

uint32_t Zbdd::unio_(uint32_t a, uint32_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  if (a == b) return a;
  // Ordering the operands lets both orders of a call share one cache entry.
  const uint32_t d = a < b ? a : b;
  const uint32_t f = a < b ? b : a;
  uint32_t r;
  if (basicOpCache_->lookup(OpCode::Union, d, f, r)) return r;
  if (poll_.due()) VESK_POLL_INTERRUPT();
  const Node nd = nodes_[d];
  const Node nf = nodes_[f];
  if (nd.level < nf.level) {
    // All markings of f have this variable 0, so they join the low side alone. For {0} and {1}:
    // the low child becomes the node of {1}, high stays 1.
    r = insert_(nd.level, unio_(nd.low, f), nd.high);
  } else if (nd.level == nf.level) {
    const uint32_t lo = unio_(nd.low, nf.low);
    // lo is computed in its own statement because C++ leaves the order of argument evaluation
    // open; so nodes are created in a fixed order.
    r = insert_(nd.level, lo, unio_(nd.high, nf.high));
  } else {
    r = insert_(nf.level, unio_(d, nf.low), nf.high);
  }
  basicOpCache_->storeAbsorbing(OpCode::Union, d, f, r);
  return r;
}

uint32_t Zbdd::intsec_(uint32_t a, uint32_t b) {
  if (a == 0 || b == 0) return 0;
  if (a == b) return a;
  const uint32_t e = a < b ? a : b;
  const uint32_t d = a < b ? b : a;
  uint32_t r;
  if (basicOpCache_->lookup(OpCode::Intersection, e, d, r)) return r;
  if (poll_.due()) VESK_POLL_INTERRUPT();
  const Node ne = nodes_[e];
  const Node nd = nodes_[d];
  if (ne.level < nd.level) {
    // Markings with this variable set cannot be in d, so high is dropped and no node is made.
    r = intsec_(ne.low, d);
  } else if (ne.level == nd.level) {
    const uint32_t lo = intsec_(ne.low, nd.low);
    r = insert_(ne.level, lo, intsec_(ne.high, nd.high));
  } else {
    r = intsec_(e, nd.low);
  }
  basicOpCache_->storeAbsorbing(OpCode::Intersection, e, d, r);
  return r;
}

uint32_t Zbdd::diff_(uint32_t a, uint32_t b) {
  if (a == 0) return 0;
  if (b == 0) return a;
  if (a == b) return 0;
  uint32_t r;
  // Not symmetric, so the key keeps the operands in order.
  if (basicOpCache_->lookup(OpCode::Difference, a, b, r)) return r;
  if (poll_.due()) VESK_POLL_INTERRUPT();
  const Node na = nodes_[a];
  const Node nb = nodes_[b];
  if (na.level < nb.level) {
    // b has no marking with this variable set, so high is kept whole.
    r = insert_(na.level, diff_(na.low, b), na.high);
  } else if (na.level == nb.level) {
    const uint32_t lo = diff_(na.low, nb.low);
    r = insert_(na.level, lo, diff_(na.high, nb.high));
  } else {
    r = diff_(a, nb.low);
  }
  basicOpCache_->store(OpCode::Difference, a, b, r);
  return r;
}

Zbdd unio(const Zbdd& a, const Zbdd& b) {
  Zbdd::checkOperand_(a);
  Zbdd::checkOperand_(b);
  return Zbdd(Zbdd::withRetry_([&] { return Zbdd::unio_(a.getRoot(), b.getRoot()); }));
}

Zbdd intsec(const Zbdd& a, const Zbdd& b) {
  Zbdd::checkOperand_(a);
  Zbdd::checkOperand_(b);
  return Zbdd(Zbdd::withRetry_([&] { return Zbdd::intsec_(a.getRoot(), b.getRoot()); }));
}

Zbdd diff(const Zbdd& a, const Zbdd& b) {
  Zbdd::checkOperand_(a);
  Zbdd::checkOperand_(b);
  return Zbdd(Zbdd::withRetry_([&] { return Zbdd::diff_(a.getRoot(), b.getRoot()); }));
}

Zbdd neg(const Zbdd& a) {
  Zbdd::checkOperand_(a);
  // The complement is taken within all markings over the dictionary's variables: with two
  // variables, neg of {0} has three. The handle keeps this set alive if diff has to collect.
  const Zbdd all(Zbdd::ALL);
  return diff(all, a);
}

}  // namespace vesk::zbdd
