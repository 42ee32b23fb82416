/*
 * Closes a set of markings under repeated firing of one action list. Levels above the list's first
 * variable are rebuilt child by child with cached results; at that variable's own level
 * fireUnioAL_ is applied again and again to its own result. The public function checks the operand
 * and runs the recursion under the retry wrapper.
 */
#include "common/idd/FireFixpAL.h"

#include "common/auxi/MkStr.h"
#include "common/exc/Interrupt.h"
#include "common/idd/Scratch.h"

namespace vesk::idd {

namespace {
constexpr uint32_t kSentinel = ~0u;
}

uint32_t Idd::fireFixpAL_(uint32_t a, const ALEl* e) {
  if (a == EMPTY) return EMPTY;
  if (e->var == kSentinel) return a;
  const Node& n = nodes_[a];
  const uint32_t level = n.level;
  if (a == ALL || level > e->var) {
    throw vesk::exc::Exc(VESK_HERE, vesk::aux::mkStr("unbounded place met in fireFixpAL: %u \n", e->var));
  }
  if (level == e->var) {
    // The local fixpoint; not cached.
    uint32_t s = a;
    // The loop ends when a round returns the very root it was given.
    for (;;) {
      const uint32_t next = fireUnioAL_(s, s, e);
      VESK_POLL_INTERRUPT();
      if (next == s) return s;
      s = next;
    }
  }
  vesk::dd::FireOpCache& cache = *fireOpCache_;
  using vesk::dd::OpCode;
  uint32_t r;
  if (cache.lookup(OpCode::FireFixpoint, a, a, e->id, r)) return r;
  ScratchFrame f;
  auto c = n.children.begin();
  // The list does not touch this level's variable, so each child is closed separately and the
  // bounds are kept.
  for (auto b = n.bounds.begin();; ++b) {
    const uint32_t fixp = fireFixpAL_(*c, e);
    f.push(fixp);
    if (b.atEnd()) break;
    f.push(*b);
    ++c;
  }
  r = insert_(level, f.data(), n.bounds.size(), EMPTY, EMPTY, &n.bounds);
  cache.store(OpCode::FireFixpoint, a, a, e->id, r);
  // The fixpoint is closed: its own fixpoint is itself.
  cache.store(OpCode::FireFixpoint, r, r, e->id, r);
  return r;
}

Idd fireFixpAL(const Idd& s, const ActionList* al) {
  Idd::checkOperand_(s);
  const ALEl* e = al->getRep();
  return Idd(Idd::withRetry_([&] { return Idd::fireFixpAL_(s.getRoot(), e); }));
}

}  // namespace vesk::idd
