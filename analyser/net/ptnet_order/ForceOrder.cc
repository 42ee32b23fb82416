#include "analyser/net/ptnet_order/ForceOrder.h"

#include <algorithm>
#include <cfloat>
#include <iostream>
#include <map>
#include <numeric>
#include <sstream>

#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/Hypergraph.h"
#include "analyser/net/ptnet_order/SimplePlOrders.h"
#include "analyser/net/ptnet_order/StdoutWrite.h"
#include "common/auxi/OutputRange.h"
#include "common/exc/Interrupt.h"
#include "common/exc/LogIt.h"
#include "common/functions/eval/Comparison.h"

namespace kelvor::ptnet {

void sort_by(std::vector<unsigned long>& positions, const std::vector<double>& values) {
  const size_t N = positions.size();
  std::vector<unsigned long> permutation(N);
  std::iota(permutation.begin(), permutation.end(), 0ul);
  auto key = [&](unsigned long i) { return values[i] > 0 ? values[i] : DBL_MAX; };
  // The tolerant comparison is not a strict weak order, which std::sort may
  // not be given; the merge sort is safe with it.
  std::stable_sort(permutation.begin(), permutation.end(),
                   [&](unsigned long a, unsigned long b) { return vesk::functions::L<double>::op(key(a), key(b)); });
  for (size_t r = 0; r < N; ++r) positions[permutation[r]] = r;
}

namespace {

double count1(uint32_t c) { return c == 0 ? 1.0 : static_cast<double>(c); }

double placeFactor(const PTNet& net, const Place* p) {
  if (p->isFixed()) return 0.0;
  return count1(net.getNrPostArcs(p)) / count1(net.getNrPreArcs(p));
}

double transFactor(const PTNet& net, const Trans* t) {
  if (t->isDead()) return 0.0;
  return count1(net.getNrPostArcs(t)) / count1(net.getNrPreArcs(t));
}

Hyperedge toEdge(const std::map<uint64_t, double>& members) {
  Hyperedge edge;
  edge.reserve(members.size());
  for (const auto& [index, weight] : members) edge.push_back(node{index, weight});
  return edge;
}

double mean(const Hyperedge& edge, const std::vector<double>& x) {
  double sum = 0.0, weights = 0.0;
  for (const node& m : edge) {
    sum += m.weight * x[m.index];
    weights += m.weight;
  }
  return weights == 0.0 ? 0.0 : sum / weights;
}

template <class V>
void logLine(const V& values) {
  std::ostringstream line;
  line.copyfmt(std::cout);
  vesk::aux::outputRange(line, values, ",", "", "\n");
  writeStdout(line.str());
}

// One half of an iteration: moves the nodes of one kind by the centres of
// the hyperedges they belong to, ranks them and measures the span.
double step(const Hypergraph& own, const Hypergraph& other, std::vector<unsigned long>& positions,
            std::vector<double>& centres, std::vector<double>& values, bool verbose) {
  std::vector<double> pos(positions.begin(), positions.end());
  for (size_t e = 0; e < other.size(); ++e) centres[e] = mean(other[e], pos);
  for (size_t i = 0; i < own.size(); ++i) values[i] = mean(own[i], centres);
  if (verbose) {
    logLine(positions);
    logLine(values);
  }
  sort_by(positions, values);
  if (verbose) logLine(positions);
  return weightedEventSpan(other, positions);
}

template <class Ord, class Elements>
void writeRanks(Ord& ordering, const Elements& elements, const std::vector<unsigned long>& positions) {
  for (size_t i = 0; i < elements.size(); ++i) ordering.assign(static_cast<uint32_t>(positions[i]), elements[i]);
}

}  // namespace

void genForceOrder::operator()(const PTNet& net, bool) {
  const uint32_t n = net.getNrPlaces(), m = net.getNrTrans();
  const auto& places = net.getPlaces();
  const auto& transitions = net.getTrans();
  placeOrdering = std::make_unique<PlaceOrdering>(n);
  transOrdering = std::make_unique<TransOrdering>(m);
  iterations = 0;

  // Without places or transitions no span is a number and no ranking would
  // be kept: both orderings stay as read.
  if (n == 0 || m == 0) {
    writeRanks(*placeOrdering, places, [&] {
      std::vector<unsigned long> v(n);
      std::iota(v.begin(), v.end(), 0ul);
      return v;
    }());
    writeRanks(*transOrdering, transitions, [&] {
      std::vector<unsigned long> v(m);
      std::iota(v.begin(), v.end(), 0ul);
      return v;
    }());
    return;
  }

  // placeLists[p]: the transitions of p; transLists[t]: the places of t.
  Hypergraph placeLists(n), transLists(m);
  {
    std::vector<double> pf(n), tf(m);
    for (const Place* p : places) pf[p->getIdx()] = placeFactor(net, p);
    for (const Trans* t : transitions) tf[t->getIdx()] = transFactor(net, t);
    for (const Place* p : places) {
      std::map<uint64_t, double> members;
      if (auto post = net.getPostArcs(p))
        for (const PTArc* a : *post) members[a->getTrans()->getIdx()] += a->getWeight() * tf[a->getTrans()->getIdx()];
      if (auto pre = net.getPreArcs(p))
        for (const TPArc* a : *pre)
          members[a->getTrans()->getIdx()] += 2.0 * a->getWeight() * tf[a->getTrans()->getIdx()];
      placeLists[p->getIdx()] = toEdge(members);
    }
    for (const Trans* t : transitions) {
      std::map<uint64_t, double> members;
      if (auto pre = net.getPreArcs(t))
        for (const PTArc* a : *pre) members[a->getPlace()->getIdx()] += a->getWeight() * pf[a->getPlace()->getIdx()];
      if (auto post = net.getPostArcs(t))
        for (const TPArc* a : *post)
          members[a->getPlace()->getIdx()] += 2.0 * a->getWeight() * pf[a->getPlace()->getIdx()];
      transLists[t->getIdx()] = toEdge(members);
    }
  }

  std::vector<unsigned long> placePos(n, 0), transPos(m, 0);
  std::vector<double> placeValues(n), transValues(m), transCentres(m), placeCentres(n);
  double minP = DBL_MAX, minT = DBL_MAX;
  double prevP = 1.0, prevT = 1.0, curP = 0.0, curT = 0.0;
  int patience = 10;
  bool placesKept = false, transKept = false;
  const bool verbose = vesk::aux::loglevel() > 3;
  for (unsigned iteration = 1; iteration <= 10000; ++iteration) {
    VESK_POLL_INTERRUPT();
    iterations = iteration;
    // Compares the spans of the two iterations before this one.
    if (vesk::functions::close(curP, prevP) && vesk::functions::close(curT, prevT))
      --patience;
    else
      patience = 10;
    prevP = curP;
    prevT = curT;

    curP = step(placeLists, transLists, placePos, transCentres, placeValues, verbose);
    if (verbose) vesk::aux::logIt(vesk::aux::logDEBUG1, true) << "wes places: " << curP;
    if (curP < minP) {
      writeRanks(*placeOrdering, places, placePos);
      placesKept = true;
      minP = curP;
    }

    curT = step(transLists, placeLists, transPos, placeCentres, transValues, verbose);
    if (verbose) vesk::aux::logIt(vesk::aux::logDEBUG1, true) << "wes trans: " << curT;
    if (curT < minT) {
      writeRanks(*transOrdering, transitions, transPos);
      transKept = true;
      minT = curT;
    }

    if (patience == 0) break;
  }
  if (vesk::aux::loglevel() > 2) {
    vesk::aux::logIt(vesk::aux::logDEBUG, true) << "minimum wes places: " << minP;
    vesk::aux::logIt(vesk::aux::logDEBUG, true) << "minimum wes trans: " << minT;
    vesk::aux::logIt(vesk::aux::logDEBUG, true) << "last wes places: " << curP;
    vesk::aux::logIt(vesk::aux::logDEBUG, true) << "last wes trans: " << curT;
  }
  // Spans are numbers here, so both are kept; the fall-back guards anyway.
  if (!placesKept) {
    placeOrdering = std::make_unique<PlaceOrdering>(n);
    for (uint32_t i = 0; i < n; ++i) placeOrdering->assign(i, places[i]);
  }
  if (!transKept) {
    transOrdering = std::make_unique<TransOrdering>(m);
    for (uint32_t i = 0; i < m; ++i) transOrdering->assign(i, transitions[i]);
  }
}

PlaceOrderingPtr genForcePlOrder(const PTNet& net) {
  genForceOrder force;
  force(net, false);
  return std::move(force.placeOrdering);
}

TransOrderingPtr genForceTrOrder(const PTNet& net) {
  genForceOrder force;
  force(net, false);
  return std::move(force.transOrdering);
}

}  // namespace kelvor::ptnet
