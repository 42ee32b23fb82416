#include "common/idd/FireAL.h"

#include "common/exc/Interrupt.h"
#include "common/idd/FireRange.h"
#include "common/idd/Intsec.h"

namespace vesk::idd {

namespace {
constexpr uint32_t kSentinel = ~0u;
}

uint32_t Idd::fireAL_(uint32_t a, const ALEl* e) {
  if (a == EMPTY) return EMPTY;
  if (e->var == kSentinel) return a;
  const Node& n = nodes_[a];
  const uint32_t level = n.level;
  // Also the terminal 1 while elements remain: the variable is unconstrained.
  if (a == ALL || level > e->var) throw vesk::exc::Exc(VESK_HERE, "unbounded place met in fireAL\n");
  if (poll_.due()) VESK_POLL_INTERRUPT();

  if (level < e->var) {
    // Above the element's variable: the level stays as it is.
    vesk::dd::FireOpCache& cache = *fireOpCache_;
    using vesk::dd::OpCode;
    uint32_t r;
    if (cache.lookup(OpCode::Fire, a, 0, e->id, r)) return r;
    r = fireChildren_(a, e);
    cache.store(OpCode::Fire, a, 0, e->id, r);
    return r;
  }

  // At the element's own level; not cached.
  ScratchFrame f;
  if (!pushFireRange(f, n, *e)) return EMPTY;
  const uint32_t size = f.size();
  // Past the last element every child fires to itself.
  const bool last = e[1].var == kSentinel;
  if (e->type == ALEl::ASSIGN) {
    // Every enabled value becomes every value of [alo, ahi).
    uint32_t g = EMPTY;
    for (uint32_t k = 0; k < size; k += 2) {
      const uint32_t c = f.data()[k];
      if (c == EMPTY) continue;
      const uint32_t fired = last ? c : fireAL_(c, e + 1);
      g = unio_(g, fired);
    }
    if (g == EMPTY || e->ahi <= e->alo) return EMPTY;
    ScratchFrame h;
    if (e->alo > 0) {
      h.push(EMPTY);
      h.push(e->alo);
    }
    h.push(g);
    // An assigned interval [alo, oo) has no upper bound.
    if (e->ahi != ALEl::kInf) {
      h.push(e->ahi);
      h.push(EMPTY);
    }
    return insert_(level, h.data(), (h.size() - 1) / 2);
  }
  if (!last) fireRangeChildren_(f.data(), size, e);
  return insert_(level, f.data(), (size - 1) / 2);
}

uint32_t Idd::fireChildren_(uint32_t a, const ALEl* e) {
  const Node& n = nodes_[a];
  vesk::dd::FireOpCache& cache = *fireOpCache_;
  for (auto c = n.children.begin(); !c.atEnd(); ++c) {
    if (*c != EMPTY) cache.prefetch(vesk::dd::OpCode::Fire, *c, 0, e->id);
  }
  ScratchFrame f;
  auto c = n.children.begin();
  for (auto b = n.bounds.begin();; ++b) {
    f.push(*c == EMPTY ? EMPTY : fireAL_(*c, e));
    if (b.atEnd()) break;
    f.push(*b);
    ++c;
  }
  return insert_(n.level, f.data(), n.bounds.size(), a, EMPTY, &n.bounds);
}

void Idd::fireRangeChildren_(uint32_t* v, uint32_t size, const ALEl* e) {
  for (uint32_t k = 0; k < size; k += 2) {
    if (v[k] != EMPTY) v[k] = fireAL_(v[k], e + 1);
  }
}

Idd fireAL(const Idd& s, const ActionList* al) {
  Idd::checkOperand_(s);
  const ALEl* e = al->getRep();
  return Idd(Idd::withRetry_([&] { return Idd::fireAL_(s.getRoot(), e); }));
}

Idd fireStatesLim(const Idd& s, const Idd& lim, const ActionList* al) {
  const Idd image = fireAL(s, al);
  return intsec(image, lim);
}

}  // namespace vesk::idd
