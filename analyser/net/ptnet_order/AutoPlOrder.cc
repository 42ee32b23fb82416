#include "analyser/net/ptnet_order/AutoPlOrder.h"

#include <array>
#include <future>
#include <iostream>
#include <sstream>
#include <utility>

#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/EventSpan.h"
#include "analyser/net/ptnet_order/ForceOrder.h"
#include "analyser/net/ptnet_order/QuelmWeight.h"
#include "analyser/net/ptnet_order/SimplePlOrders.h"
#include "analyser/net/ptnet_order/SpanningTreeOrder.h"
#include "analyser/net/ptnet_order/StdoutWrite.h"

namespace kelvor::ptnet {

namespace {

using Candidate = std::pair<double, PlaceOrderingPtr>;

Candidate measured(const PTNet& net, PlaceOrderingPtr ordering) {
  const double span = calcWeightedEventSpan(net, *ordering);
  return Candidate(span, std::move(ordering));
}

std::string numberLine(double value, bool leadingBreak) {
  std::ostringstream line;
  line.copyfmt(std::cout);
  if (leadingBreak) line << "\n";
  line << value << "\n";
  return line.str();
}

}  // namespace

PlaceOrderingPtr genAutoPlOrder(const PTNet& net, const PTNetBasicMarking& m0) {
  PlaceOrderingPtr plain = genPlainPlOrder(net);
  double best = calcWeightedEventSpan(net, *plain);

  // Futures of std::async wait for their task when destroyed, so an
  // exception below still lets every started task end first.
  std::array<std::future<Candidate>, 4> tasks;
  tasks[0] = std::async(std::launch::async, [&net] {
    genForceOrder force;
    force(net, false);
    return measured(net, std::move(force.placeOrdering));
  });
  tasks[1] = std::async(std::launch::async, [&net, &m0] { return measured(net, genSpanningTreePlOrder(net, m0)); });
  tasks[2] = std::async(std::launch::async, [&net] { return measured(net, genQuelmPlOrder(net)); });
  tasks[3] = std::async(std::launch::async, [&net, &m0] {
    QuelmWeight2 weights(net, m0);
    return measured(net, genGenWeightOrder(net, weights));
  });

  writeStdout(numberLine(best, true));
  for (auto& task : tasks) {
    Candidate candidate = task.get();
    writeStdout(numberLine(candidate.first, false));
    // Strict: on equal spans the earlier one stays; NaN never wins.
    if (best > candidate.first) {
      for (const Place* p : net.getPlaces()) plain->assign(candidate.second->getIdx(p), p);
      best = candidate.first;
    }
  }
  return plain;
}

PlaceOrderingPtr genPlOrderUsingTro(const PTNet& net, const TransOrdering& trOrdering) {
  const uint32_t n = net.getNrPlaces();
  auto ordering = std::make_unique<PlaceOrdering>(n);
  std::vector<bool> taken(n, false);
  uint32_t next = n;  // one above the next free position
  auto take = [&](const Place* p) {
    if (taken[p->getIdx()]) return;
    taken[p->getIdx()] = true;
    ordering->assign(--next, p);
  };
  for (const Trans* t : trOrdering) {
    if (t == nullptr) continue;
    if (auto pre = net.getPreArcs(t))
      for (const PTArc* a : *pre) take(a->getPlace());
    if (auto post = net.getPostArcs(t))
      for (const TPArc* a : *post) take(a->getPlace());
  }
  for (const Place* p : net.getPlaces()) take(p);
  return ordering;
}

}  // namespace kelvor::ptnet
