/*
 * Turns the transitions of a net into orderings. The simple orders pass the list, as read,
 * shuffled or sorted, to orderOf. The two greedy orders play a token flow on yes/no marks:
 * starting from the places marked in m0, they place a transition once its ordinary and read
 * pre-places are marked and then mark its post-places, and no mark is taken back during a run.
 * What they cannot place is appended by fillRest, so every transition gets a position. The
 * saturation order instead sorts by place positions from a finished place ordering.
 */
#include "analyser/net/ptnet_order/TransOrders.h"

#include <algorithm>

#include "analyser/net/ptnet/Firing.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/ListOrders.h"
#include "common/exc/Interrupt.h"

namespace kelvor::ptnet {

namespace {

// The sort key of one transition: its index in net order and the positions at the two ends of its
// sorted set of places.
struct TrLevels {
  uint32_t index;
  uint32_t top;
  uint32_t bottom;
};

// Larger bottom first, then larger top, then lower index: bottom 3, top 5 goes before bottom 2,
// top 9. The index settles full ties, which std::sort alone would leave in an unspecified order.
struct LevCmp {
  bool operator()(const TrLevels& a, const TrLevels& b) const {
    if (a.bottom != b.bottom) return a.bottom > b.bottom;
    if (a.top != b.top) return a.top > b.top;
    return a.index < b.index;
  }
};

// Only these two arc types demand a marked pre-place; an arc of another type never holds a
// transition back in the greedy orders.
bool readsOrConsumes(const PTArc* a) {
  return a->getArcType() == PTArc::ordinaryArc || a->getArcType() == PTArc::readArc;
}

// One token or seven give the same mark. Arc weights play no part in the greedy orders.
void markFrom(std::map<const Place*, bool>& marked, const PTNet& net, const PTNetMarking& m0) {
  for (const Place* p : net.getPlaces()) marked[p] = m0.getNrTokens(p) > 0;
}

// The unplaced transitions follow in net order.
void fillRest(TransOrdering& ordering, const std::vector<Trans*>& transitions, std::vector<bool>& placed, uint32_t& p) {
  // p goes on from the last greedy position, so there are no gaps: with three of five transitions
  // placed, the rest get positions 3 and 4. Excluded transitions land here as well.
  for (uint32_t k = 0; k < transitions.size(); ++k) {
    if (placed[k]) continue;
    ordering.assign(p++, transitions[k]);
    placed[k] = true;
  }
}

}  // namespace

bool isExcludedFromOrder(const Trans& t) { return t.isDead() || canNeverFire(t); }

TransOrderingPtr genPlainTrOrder(const PTNet& net) { return orderOf<TransOrdering>(net.getTrans()); }

TransOrderingPtr genRandomTrOrder(const PTNet& net) { return orderOf<TransOrdering>(shuffled(net.getTrans())); }

TransOrderingPtr genLexTrOrder(const PTNet& net) { return orderOf<TransOrdering>(sorted(net.getTrans(), ByName())); }

TransOrderingPtr genAlphaNumTrOrder(const PTNet& net) {
  return orderOf<TransOrdering>(sorted(net.getTrans(), ByAlphaNum()));
}

TransOrderingPtr genQuelmTrOrder(const PTNet& net, const PTNetMarking& m0) {
  QuelmTrOrder order;
  return order.genOrder(net, m0);
}

TransOrderingPtr genQuelmTrOrder2(const PTNet& net, const PTNetMarking& m0) {
  QuelmTrOrder2 order;
  return order.genOrder(net, m0);
}

// ---------------------------------------------------------------------------

TransOrderingPtr QuelmTrOrder::genOrder(const PTNet& net, const PTNetMarking& m0) {
  net_ = &net;
  const auto& transitions = net.getTrans();
  const uint32_t n = net.getNrTrans();
  auto ordering = std::make_unique<TransOrdering>(n);
  uint32_t p = 0;
  std::vector<bool> excluded(n), placed(n, false);
  for (uint32_t k = 0; k < n; ++k) excluded[k] = isExcludedFromOrder(*transitions[k]);
  markFrom(marked_, net, m0);
  bool changed = true;
  // A pass that marks no new place has tested all open transitions against the final marks, so
  // another one would place nothing. Marks are only added, hence the loop ends.
  while (changed) {
    VESK_POLL_INTERRUPT();
    changed = false;
    // Marks set by transition k already count for the later ones in this pass. If t0 and t2 need a
    // place that t1 marks, the result is t1, t2 and, one pass later, t0.
    for (uint32_t k = 0; k < n; ++k) {
      if (placed[k] || excluded[k] || !allPrePlMarked(transitions[k])) continue;
      ordering->assign(p++, transitions[k]);
      placed[k] = true;
      if (markPostPlaces(transitions[k])) changed = true;
    }
  }
  fillRest(*ordering, transitions, placed, p);
  // The keys are places of this net and must not linger when the object is used for another one.
  marked_.clear();
  return ordering;
}

bool QuelmTrOrder::allPrePlMarked(const Trans* t) {
  const auto* pre = net_->getPreArcs(t);
  if (pre == nullptr) return true;
  for (const PTArc* a : *pre)
    if (readsOrConsumes(a) && !marked_[a->getPlace()]) return false;
  return true;
}

bool QuelmTrOrder::markPostPlaces(const Trans* t) {
  bool changed = false;
  if (auto post = net_->getPostArcs(t)) {
    for (const TPArc* a : *post) {
      bool& flag = marked_[a->getPlace()];
      if (!flag) changed = true;
      flag = true;
    }
  }
  return changed;
}

// ---------------------------------------------------------------------------

TransOrderingPtr QuelmTrOrder2::genOrder(const PTNet& net, const PTNetMarking& m0) {
  net_ = &net;
  transitions_ = &net.getTrans();
  places_ = &net.getPlaces();
  nrTrans_ = net.getNrTrans();
  nrPlaces_ = net.getNrPlaces();
  const auto& transitions = *transitions_;
  auto ordering = std::make_unique<TransOrdering>(nrTrans_);
  uint32_t p = 0;
  counts_.assign(nrTrans_, 0);
  passed_.assign(nrTrans_, false);
  std::vector<bool> excluded(nrTrans_), placed(nrTrans_, false);
  for (uint32_t k = 0; k < nrTrans_; ++k) excluded[k] = isExcludedFromOrder(*transitions[k]);
  markFrom(marked_, net, m0);
  for (;;) {
    VESK_POLL_INTERRUPT();
    passFlag_ = false;
    std::fill(passed_.begin(), passed_.end(), false);
    for (uint32_t i = 0; i < nrTrans_; ++i)
      if (!placed[i] && !excluded[i]) testAllPrePlMarked(i);
    if (!passFlag_) break;
    const unsigned f = findIdxOfMax();
    // A placed transition is not tested again, but findIdxOfMax scans all counts. Without the
    // reset its old count could win again and it would get a second position.
    placed[f] = true;
    counts_[f] = 0;
    ordering->assign(p++, transitions[f]);
    markPostPlaces(f);
  }
  fillRest(*ordering, transitions, placed, p);
  marked_.clear();
  return ordering;
}

// Counts the pre arcs of every type, so two ordinary arcs and one inhibitor arc score 3. An
// unmarked pre-place found halfway discards the partial count, as findIdxOfMax takes any positive
// count for a passing transition.
void QuelmTrOrder2::testAllPrePlMarked(unsigned i) {
  counts_[i] = 0;
  if (auto pre = net_->getPreArcs((*transitions_)[i])) {
    for (const PTArc* a : *pre) {
      if (readsOrConsumes(a) && !marked_[a->getPlace()]) {
        counts_[i] = 0;
        return;
      }
      ++counts_[i];
    }
  }
  passed_[i] = true;
  passFlag_ = true;
}

// A transition without pre arcs passes with the count 0, like every
// transition that did not pass; so the choice is made among the passing
// ones only, and those without pre arcs come after all that have some.
unsigned QuelmTrOrder2::findIdxOfMax() {
  uint32_t best = 0;
  unsigned idx = 0;
  for (unsigned i = 0; i < nrTrans_; ++i) {
    if (counts_[i] > best) {
      best = counts_[i];
      idx = i;
    }
  }
  if (best > 0) return idx;
  for (unsigned i = 0; i < nrTrans_; ++i)
    if (passed_[i]) return i;
  return idx;
}

void QuelmTrOrder2::markPostPlaces(unsigned i) {
  if (auto post = net_->getPostArcs((*transitions_)[i]))
    for (const TPArc* a : *post) marked_[a->getPlace()] = true;
}

// ---------------------------------------------------------------------------

TransOrderingPtr genSaturationTrOrder(const PTNet& net, const PlaceOrdering& placeOrdering) {
  const auto& transitions = net.getTrans();
  std::vector<TrLevels> levels;
  levels.reserve(transitions.size());
  const kelvor::aux::OrderElCmp<Place const*> byPosition(placeOrdering);
  for (uint32_t i = 0; i < transitions.size(); ++i) {
    const Trans* t = transitions[i];
    // These need no place positions, and an unconnected transition has an empty set that must not
    // be dereferenced. The key 0, 0 sorts them to the end, by index among others with the same
    // key.
    if (isExcludedFromOrder(*t) || net.getNrPreArcs(t) + net.getNrPostArcs(t) == 0) {
      levels.push_back(TrLevels{i, 0, 0});
      continue;
    }
    const auto places = net.getSetOfTrPlaces(t, byPosition);
    levels.push_back(TrLevels{i, placeOrdering.getIdx(*places.rbegin()), placeOrdering.getIdx(*places.begin())});
  }
  std::sort(levels.begin(), levels.end(), LevCmp());
  auto ordering = std::make_unique<TransOrdering>(static_cast<uint32_t>(transitions.size()));
  for (uint32_t j = 0; j < levels.size(); ++j) ordering->assign(j, transitions[levels[j].index]);
  return ordering;
}

}  // namespace kelvor::ptnet
