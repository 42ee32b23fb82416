#include "analyser/net/ptnet_order/QuelmWeight.h"

#include <set>
#include <string>

#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Interrupt.h"
#include "common/exc/LogIt.h"

namespace kelvor::ptnet {

namespace {

// Weight of places that nothing ties down; they fill the last positions.
constexpr float kUntied = 4294967296.0f;

// Counts every mention of each place name in every rate function, matches
// overlapping (a name also matches inside a longer one).
void countMentions(const std::vector<Trans*>& transitions, const std::vector<Place*>& places,
                   std::vector<float>& usage) {
  for (const Trans* t : transitions) {
    const std::string& text = t->getFunction();
    if (text.empty()) continue;
    for (size_t i = 0; i < places.size(); ++i) {
      const std::string& name = places[i]->getName();
      if (name.empty()) continue;
      for (size_t k = text.find(name); k != std::string::npos; k = text.find(name, k + 1)) usage[i] += 1.0f;
    }
  }
}

// Reset and modifier arcs may carry the weight 0; dividing by it would give
// the place an infinite weight, so such an arc counts like weight 1.
float arcWeight(uint32_t w) { return w == 0 ? 1.0f : static_cast<float>(w); }

// The places that share a transition with p, p included, each once. Each
// transition is walked once, however many arcs join it to p: copies of one
// arc made this quadratic in the arcs.
void neighbours(const PTNet& net, const Place* p, std::vector<uint32_t>& stamp, std::vector<uint32_t>& transStamp,
                uint32_t mark, std::vector<uint32_t>& out) {
  auto add = [&](const Place* q) {
    if (stamp[q->getIdx()] == mark) return;
    stamp[q->getIdx()] = mark;
    out.push_back(q->getIdx());
  };
  auto addAround = [&](const Trans* t) {
    if (transStamp[t->getIdx()] == mark) return;
    transStamp[t->getIdx()] = mark;
    if (auto pre = net.getPreArcs(t))
      for (const PTArc* a : *pre) add(a->getPlace());
    if (auto post = net.getPostArcs(t))
      for (const TPArc* a : *post) add(a->getPlace());
  };
  add(p);
  if (auto post = net.getPostArcs(p))
    for (const PTArc* a : *post) addAround(a->getTrans());
  if (auto pre = net.getPreArcs(p))
    for (const TPArc* a : *pre) addAround(a->getTrans());
}

}  // namespace

// The weights are kept in an ordered set, largest first and the lowest index
// among equal ones; after each step only the weights that can have changed
// are computed again (all of them for a weight function that is not local).
PlaceOrderingPtr genGenWeightOrder(const PTNet& net, WeightFunction& wf) {
  const uint32_t n = net.getNrPlaces();
  const auto& places = net.getPlaces();
  auto ordering = std::make_unique<PlaceOrdering>(n);
  std::vector<bool> assigned(n, false);
  std::vector<float> weights(n, 0.0f);
  // Neither a weight at or below 0 nor one that is not a number ever wins.
  auto candidate = [&](uint32_t i) { return weights[i] > 0.0f; };
  auto before = [&](uint32_t i, uint32_t j) { return weights[i] > weights[j] || (weights[i] == weights[j] && i < j); };
  std::set<uint32_t, decltype(before)> ranked(before);
  std::vector<uint32_t> stamp(n, 0);
  std::vector<uint32_t> transStamp(net.getNrTrans(), 0);
  std::vector<uint32_t> changed;
  uint32_t lowestFree = 0;
  const bool local = wf.local();
  const bool logging = vesk::aux::loglevel() > 2;
  auto reweigh = [&](uint32_t i) {
    if (assigned[i]) return;
    if (candidate(i)) ranked.erase(i);
    weights[i] = wf.calcWeight(i);
    if (candidate(i)) ranked.insert(i);
  };
  for (uint32_t i = 0; i < n; ++i) reweigh(i);
  for (uint32_t s = 0; s < n; ++s) {
    VESK_POLL_INTERRUPT();
    if (logging) {
      vesk::aux::logIt(vesk::aux::logDEBUG, true) << "--------------";
      for (uint32_t i = 0; i < n; ++i)
        if (!assigned[i]) vesk::aux::logIt(vesk::aux::logDEBUG, true) << "wv[" << i << "]= " << weights[i];
    }
    while (assigned[lowestFree]) ++lowestFree;
    const uint32_t chosen = ranked.empty() ? lowestFree : *ranked.begin();
    if (logging)
      vesk::aux::logIt(vesk::aux::logDEBUG, true) << "use place " << chosen << " " << places[chosen]->getName();
    const uint32_t position = n - 1 - s;
    ordering->assign(position, places[chosen]);
    if (candidate(chosen)) ranked.erase(chosen);
    assigned[chosen] = true;
    weights[chosen] = 0.0f;
    wf.onAssigned(position, chosen);
    if (!local) {
      for (uint32_t i = 0; i < n; ++i) reweigh(i);
      continue;
    }
    changed.clear();
    neighbours(net, places[chosen], stamp, transStamp, s + 1, changed);
    for (uint32_t i : changed) reweigh(i);
  }
  return ordering;
}

PlaceOrderingPtr genQuelmPlOrder(const PTNet& net) {
  QuelmWeight wf(net);
  return genGenWeightOrder(net, wf);
}

PlaceOrderingPtr genQuelmPlOrder2(const PTNet& net, const PTNetMarking& m0) {
  QuelmWeight2 wf(net, m0);
  return genGenWeightOrder(net, wf);
}

// ---------------------------------------------------------------------------

QuelmCounts::QuelmCounts(const PTNet& net)
    : net(net),
      transitions(net.getTrans()),
      places(net.getPlaces()),
      assigned(net.getNrPlaces(), false),
      preAssigned(net.getNrTrans(), 0),
      postAssigned(net.getNrTrans(), 0),
      usage(net.getNrPlaces(), 1.0f) {}

void QuelmCounts::onAssigned(unsigned, unsigned placeIndex) {
  const Place* p = places[placeIndex];
  assigned[placeIndex] = true;
  if (auto post = net.getPostArcs(p))
    for (const PTArc* a : *post) ++preAssigned[a->getTrans()->getIdx()];
  if (auto pre = net.getPreArcs(p))
    for (const TPArc* a : *pre) ++postAssigned[a->getTrans()->getIdx()];
}

// ---------------------------------------------------------------------------

QuelmWeight::QuelmWeight(const PTNet& net) : QuelmCounts(net) {
  if (orderOption("Porder-numeric", true)) countMentions(transitions, places, usage);
}

// The float/double mix below decides ties and is kept as it is: the terms
// 0.1/a, 0.2/b and 2*u*B/b are double-precision, the others single.
float QuelmWeight::calcWeight(unsigned placeIndex) {
  const Place* p = places[placeIndex];
  if (p->isFixed()) return kUntied;
  const float u = usage[placeIndex];
  float acc = 0;
  uint32_t k = 0;
  if (auto pre = net.getPreArcs(p)) {
    for (const TPArc* arc : *pre) {
      const Trans* t = arc->getTrans();
      const uint32_t a = net.getNrPreArcs(t), b = net.getNrPostArcs(t);
      if (a == 0 || b == 0) continue;
      const uint32_t A = preAssigned[t->getIdx()], B = postAssigned[t->getIdx()];
      if (A > 0)
        acc += A * u / a;
      else
        acc += 0.1 / a;
      acc += 2.0 * u * B / b;
      ++k;
    }
  }
  if (auto post = net.getPostArcs(p)) {
    for (const PTArc* arc : *post) {
      const Trans* t = arc->getTrans();
      const uint32_t a = net.getNrPreArcs(t), b = net.getNrPostArcs(t);
      if (a == 0 || b == 0) continue;
      const uint32_t A = preAssigned[t->getIdx()], B = postAssigned[t->getIdx()];
      acc += (A + 1) / a;  // integer quotient
      if (B > 0)
        acc += 2.0 * u * B / b;
      else
        acc += 0.2 / b;
      ++k;
      if (arc->getArcType() == PTArc::readArc) acc += 2.0 * u * B / b;
    }
  }
  return k > 0 ? acc / k : kUntied;
}

// ---------------------------------------------------------------------------

QuelmWeight2::QuelmWeight2(const PTNet& net, const PTNetMarking& m0)
    : QuelmCounts(net),
      marking(m0),
      considerArcWeights(orderOption("Porder-arc-weights", true)),
      markingShare(net.getNrTrans(), 0.0f) {
  if (orderOption("Porder-initial", false)) {
    for (const Place* p : places) totalTokens += static_cast<float>(marking.getNrTokens(p));
    if (totalTokens > 0) {
      for (const Trans* t : transitions) {
        float s = 0;
        if (auto pre = net.getPreArcs(t))
          for (const PTArc* a : *pre) s += static_cast<float>(marking.getNrTokens(a->getPlace()));
        if (auto post = net.getPostArcs(t))
          for (const TPArc* a : *post) s += static_cast<float>(marking.getNrTokens(a->getPlace()));
        markingShare[t->getIdx()] = s / totalTokens;
      }
    }
  }
  computeUsageInRateFkt();
}

void QuelmWeight2::computeUsageInRateFkt() {
  if (!orderOption("Porder-numeric", true)) return;
  for (float& u : usage) u = 2.0f;
  countMentions(transitions, places, usage);
}

// Here 2*u*B is rounded to single precision before the division by b.
float QuelmWeight2::calcWeight(unsigned placeIndex) {
  const Place* p = places[placeIndex];
  if (p->isFixed()) return kUntied;
  const float u = usage[placeIndex];
  float acc = 0;
  uint32_t k = 0;
  if (auto pre = net.getPreArcs(p)) {
    for (const TPArc* arc : *pre) {
      const Trans* t = arc->getTrans();
      const uint32_t a = net.getNrPreArcs(t), b = net.getNrPostArcs(t);
      const uint32_t A = preAssigned[t->getIdx()], B = postAssigned[t->getIdx()];
      if (a > 0) {
        if (A > 0)
          acc += A * u / a;
        else
          acc += 0.1 / a;
      }
      if (b > 0) {
        if (B > 0) {
          const float product = 2.0 * u * B;
          acc += product / b;
        } else {
          acc += 0.2 / b;
        }
      }
      if (considerArcWeights) {
        const float w = arcWeight(arc->getWeight());
        acc -= (w - 1.0f) / w;
      }
      acc += markingShare[t->getIdx()];
      ++k;
    }
  }
  if (auto post = net.getPostArcs(p)) {
    for (const PTArc* arc : *post) {
      const Trans* t = arc->getTrans();
      const uint32_t a = net.getNrPreArcs(t), b = net.getNrPostArcs(t);
      const uint32_t A = preAssigned[t->getIdx()], B = postAssigned[t->getIdx()];
      if (a > 0) acc += (A + 1.0f) / a;
      if (b > 0) {
        if (B > 0) {
          const float product = 2.0 * u * B;
          acc += product / b;
        } else {
          acc += 0.2 / b;
        }
        if (arc->getArcType() == PTArc::readArc) {
          const float product = 2.0 * u * B;
          acc += product / b;
        }
      }
      if (considerArcWeights) {
        const float w = arcWeight(arc->getWeight());
        acc -= 2.0f * (w - 1.0f) / w;
      }
      acc += markingShare[t->getIdx()];
      ++k;
    }
  }
  return k > 0 ? acc / k : kUntied;
}

}  // namespace kelvor::ptnet
