#include "analyser/net/ptnet_order/SpanningTreeOrder.h"

#include <cfloat>
#include <map>
#include <utility>
#include <vector>

#include "analyser/auxi/IndexedPriorityQueue.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/SimplePlOrders.h"
#include "common/exc/Interrupt.h"

namespace kelvor::ptnet {

namespace {

using Edges = std::vector<std::pair<uint32_t, float>>;

// Vertex 0 stands for the world outside the consuming-only and
// producing-only transitions; the place of index i is vertex i + 1.
std::vector<Edges> buildEdges(const PTNet& net) {
  const uint32_t n = net.getNrPlaces();
  std::vector<std::map<uint32_t, float>> table(n + 1);
  auto vertex = [](const Place* p) { return p->getIdx() + 1; };
  // Reset and modifier arcs may have weight 0; its inverse would be
  // infinite and turn the totals into NaN, so it counts as 1.
  auto inverse = [](uint32_t w) { return 1.0 / static_cast<double>(w == 0 ? 1 : w); };
  for (const Trans* t : net.getTrans()) {
    const auto* pre = net.getPreArcs(t);
    const auto* post = net.getPostArcs(t);
    if (pre != nullptr && post != nullptr) {
      const double nrPre = static_cast<float>(pre->size());
      const double nrPost = static_cast<float>(post->size());
      for (const PTArc* a : *pre) {
        const float c = static_cast<float>(inverse(a->getWeight()) / nrPre);
        const uint32_t u = vertex(a->getPlace());
        for (const TPArc* b : *post) {
          const float s = static_cast<float>(inverse(b->getWeight()) / nrPost + c);
          const uint32_t v = vertex(b->getPlace());
          table[u][v] -= s;
          table[v][u] += s;
        }
      }
    } else if (pre != nullptr) {
      const float nrPre = static_cast<float>(pre->size());
      for (const PTArc* a : *pre) {
        const float x = static_cast<float>(a->getWeight()) / nrPre;
        const uint32_t u = vertex(a->getPlace());
        table[0][u] -= x;
        table[u][0] += x;
      }
    } else if (post != nullptr) {
      const float nrPost = static_cast<float>(post->size());
      for (const TPArc* b : *post) {
        const float x = static_cast<float>(b->getWeight()) / nrPost;
        const uint32_t v = vertex(b->getPlace());
        table[0][v] += x;
        table[v][0] -= x;
      }
    }
  }
  std::vector<Edges> edges(n + 1);
  for (uint32_t x = 0; x <= n; ++x) edges[x].assign(table[x].begin(), table[x].end());
  return edges;
}

}  // namespace

PlaceOrderingPtr genSpanningTreePlOrder(const PTNet& net, const PTNetMarking&) {
  const uint32_t n = net.getNrPlaces();
  const auto& places = net.getPlaces();
  const std::vector<Edges> edges = buildEdges(net);

  kelvor::aux::IndexedPriorityQueue<float, std::greater<float>> queue(n + 1, FLT_MAX);
  std::vector<bool> visited(n + 1, false);
  uint32_t first = 0;
  if (edges[0].empty()) {
    visited[0] = true;
    first = 1;
  }

  // Runs only record their vertex sequence; the ordering is built once.
  std::vector<uint32_t> run, kept;
  run.reserve(n);
  float bestTotal = FLT_MAX;
  bool haveKept = false;
  for (uint32_t s = first; s <= n; ++s) {
    VESK_POLL_INTERRUPT();
    queue.reset();
    for (uint32_t v = 1; v <= n; ++v) visited[v] = false;
    run.clear();
    float total = 0;
    queue.insert(s, 0.0f);
    while (!queue.empty()) {
      const uint32_t v = static_cast<uint32_t>(queue.front());
      if (v != 0 && !visited[v]) {
        run.push_back(v);
        total += queue.frontKey();
      }
      visited[v] = true;
      queue.delFront();
      for (const auto& [x, e] : edges[v]) {
        if (visited[x]) continue;
        if (queue.contains(x)) {
          if (queue.getKey(x) > e) queue.change(x, e);
        } else {
          queue.insert(x, e);
        }
      }
    }
    for (uint32_t v = 1; v <= n; ++v)
      if (!visited[v]) run.push_back(v);
    // Strict: on equal totals the earlier run stays; a NaN total never wins.
    if (total < bestTotal) {
      bestTotal = total;
      kept.swap(run);
      haveKept = true;
    }
  }
  // No run below the bound (no places, or totals that are not numbers):
  // the plain order, so that every place still gets its position.
  if (!haveKept) return genPlainPlOrder(net);
  auto ordering = std::make_unique<PlaceOrdering>(n);
  for (uint32_t j = 0; j < n; ++j) ordering->assign(j, places[kept[j] - 1]);
  return ordering;
}

}  // namespace kelvor::ptnet
