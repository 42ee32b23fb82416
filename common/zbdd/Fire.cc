/*
 * Computes the image of a set of markings under one transition by walking the diagram and the
 * action list side by side, which needs the list in variable order. The public functions check
 * operand and list first, then run the recursion under withRetry_. Uniting the image with another
 * set is left to unio.
 */
#include "common/zbdd/Fire.h"

#include <string>

#include "common/exc/Interrupt.h"
#include "common/zbdd/SetOps.h"

namespace vesk::zbdd {

uint32_t Zbdd::fireAL_(uint32_t n, const ALEl* e) {
  if (n == 0) return 0;
  if (e->var_ == ~0u) return n;
  uint32_t r;
  // The result depends on the whole rest of the list but the key holds just n and id_, so entries
  // with equal ids must have equal tails.
  if (fireOpCache_->lookup(vesk::dd::OpCode::Fire, n, 0, e->id_, r)) return r;
  if (poll_.due()) VESK_POLL_INTERRUPT();
  const Node nd = nodes_[n];
  if (nd.level < e->var_) {
    const uint32_t lo = fireAL_(nd.low, e);
    r = insert_(nd.level, lo, fireAL_(nd.high, e));
  } else if (nd.level == e->var_) {
    const uint32_t h = e->may0_ ? fireAL_(nd.low, e + 1) : 0;
    const uint32_t l = e->may1_ ? fireAL_(nd.high, e + 1) : 0;
    if (h == 0 && l == 0) return 0;
    if (e->type_ == ALEl::NOP) {
      r = insert_(e->var_, h, l);
    } else if (e->set0_) {
      const uint32_t u = unio_(h, l);
      r = e->set1_ ? insert_(e->var_, u, u) : u;
    } else if (e->set1_) {
      // l is not 0 only if a marking with a token here also passes the rest of the list; one
      // blocked by a later entry raises nothing.
      if (l != 0) throw vesk::exc::BoundedExc(VESK_HERE, "net is not 1-bounded!");
      r = insert_(e->var_, 0, h);
    } else {
      // A SET that allows no value afterwards reaches nothing.
      r = 0;
    }
  } else {
    // The variable is 0 in every marking below n.
    if (!e->may0_) return 0;
    r = fireAL_(n, e + 1);
    if (e->type_ == ALEl::SET) {
      if (e->set1_) {
        r = insert_(e->var_, e->set0_ ? r : 0, r);
      } else if (!e->set0_) {
        r = 0;
      }
    }
  }
  fireOpCache_->store(vesk::dd::OpCode::Fire, n, 0, e->id_, r);
  return r;
}

Zbdd fireAL(const Zbdd& s, const ActionList* al) {
  Zbdd::checkOperand_(s);
  if (al == nullptr) throw vesk::exc::Exc(VESK_HERE, "fireAL: no action list");
  for (uint32_t i = 0; i < al->size(); ++i) {
    if ((*al)[i].var_ >= Zbdd::getVarNr()) {
      throw vesk::exc::Exc(VESK_HERE, "fireAL: no variable " + std::to_string((*al)[i].var_));
    }
  }
  // For a non-empty set the recursion steps on with e + 1 until it meets var_ ~0u, so this entry
  // must exist.
  if ((*al)[al->size()].var_ != ~0u) throw vesk::exc::Exc(VESK_HERE, "fireAL: action list without its end");
  return Zbdd(Zbdd::withRetry_([&] { return Zbdd::fireAL_(s.getRoot(), al->getRep()); }));
}

Zbdd fireUnioAL(const Zbdd& a, const Zbdd& b, const ActionList* al) {
  Zbdd::checkOperand_(b);
  const Zbdd img = fireAL(a, al);
  return unio(b, img);
}

Zbdd fireFixpAL(const Zbdd& s, const ActionList* al) {
  const Zbdd img = fireAL(s, al);
  return unio(s, img);
}

}  // namespace vesk::zbdd
