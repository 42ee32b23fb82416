/*
 * Decides whether a transition can fire and carries out the firing. Each free function feeds the
 * transition's arcs into an accumulator, which then judges the resulting weights place by place.
 * Firing takes pre and post arcs, the two checks only pre arcs. Since firing does not test
 * enabling, callers ask isEnabled on the same marking first.
 */
#include "analyser/net/ptnet/Firing.h"

#include <string>
#include <utility>
#include <vector>

#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Exc.h"

namespace kelvor::ptnet {

namespace {

// A transition outside any net has no arcs.
const std::vector<PTArc*>* preArcs(const Trans& t) { return t.getNet() ? t.getNet()->getPreArcs(&t) : nullptr; }
const std::vector<TPArc*>* postArcs(const Trans& t) { return t.getNet() ? t.getNet()->getPostArcs(&t) : nullptr; }

// A count has to reach pre and read yet stay below inhibitor. With pre 3 and inhibitor 3 no count
// does.
bool boundsConsistent(const WeightsAccu<Place>::Weights& w) { return w.inhibitor > w.pre && w.inhibitor > w.read; }

}  // namespace

bool EnChecker::checkEn(const PTNetMarking& m) const {
  for (const auto& [p, w] : *this) {
    if (!boundsConsistent(*w)) return false;
    const uint32_t a = m.getNrTokens(p);
    if (a < w->pre || a < w->read || a >= w->inhibitor) return false;
  }
  return true;
}

bool EmptChecker::checkEmpty() const {
  for (const auto& entry : *this)
    if (!boundsConsistent(*entry.second)) return true;
  return false;
}

bool Firing::doFire(PTNetMarking& m) const {
  std::vector<std::pair<const Place*, uint32_t>> next;
  next.reserve(size());
  for (const auto& [p, w] : *this) {
    // Skipped before the token check, so a fixed place never makes firing fail.
    if (p->isFixed()) continue;
    const uint32_t a = m.getNrTokens(p);
    if (a < w->pre) throw vesk::exc::Exc(VESK_HERE, "Not enough token on place " + p->getName());
    // Summed in 64 bits so that an overflow shows instead of wrapping. With 5 tokens, pre 2 and
    // post 4 the result is 7, or 4 with reset.
    const uint64_t n = static_cast<uint64_t>(w->reset ? 0 : a - w->pre) + w->post;
    if (n > 4294967295u) {
      throw vesk::exc::Exc(
          VESK_HERE, "Too many token on place " + p->getName() + ": " + std::to_string(n) + " exceeds 4294967295");
    }
    next.emplace_back(p, static_cast<uint32_t>(n));
  }
  for (const auto& [p, n] : next) m.setNrTokens(p, n);
  return true;
}

bool canNeverFire(const Trans& t) {
  auto pre = preArcs(t);
  if (pre == nullptr) return false;
  EmptChecker c;
  for (const PTArc* a : *pre) c(a);
  return c.checkEmpty();
}

bool isEnabled(const Trans& t, const PTNetMarking& m) {
  auto pre = preArcs(t);
  if (pre == nullptr) return true;
  EnChecker c;
  for (const PTArc* a : *pre) c(a);
  return c.checkEn(m);
}

void fire(const Trans& t, PTNetMarking& m) {
  Firing f;
  if (auto pre = preArcs(t))
    for (const PTArc* a : *pre) f(a);
  if (auto post = postArcs(t))
    for (const TPArc* a : *post) f(a);
  f.doFire(m);
}

}  // namespace kelvor::ptnet
