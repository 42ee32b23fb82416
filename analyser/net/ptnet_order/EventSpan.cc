#include "analyser/net/ptnet_order/EventSpan.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <sstream>

#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/Hypergraph.h"
#include "analyser/net/ptnet_order/StdoutWrite.h"
#include "common/exc/MedianOfEmptyListException.h"

namespace kelvor::ptnet {

double medianOf(std::vector<unsigned long>& positions) {
  const size_t k = positions.size();
  if (k == 0) throw vesk::aux::median_of_empty_list_exception();
  auto middle = positions.begin() + static_cast<std::ptrdiff_t>(k / 2);
  std::nth_element(positions.begin(), middle, positions.end());
  const double upper = static_cast<double>(*middle);
  if (k % 2 == 1) return upper;
  // The lower middle is the largest element before the upper one.
  const double lower = static_cast<double>(*std::max_element(positions.begin(), middle));
  return (lower + upper) * 0.5;
}

namespace {

struct Event {
  uint64_t lo;
  uint64_t hi;
  double sum;
  size_t size;
  std::vector<unsigned long> positions;
};

// The positions of the places of t; false for a transition without arcs.
bool eventOf(const PTNet& net, const Trans* t, const PlaceOrdering& ordering, Event& e) {
  if (net.getNrPreArcs(t) + net.getNrPostArcs(t) == 0) return false;
  const auto places = net.getSetOfTrPlaces(t);
  const uint64_t n = net.getNrPlaces();
  e.lo = n - 1;
  e.hi = 0;
  e.sum = 0.0;
  e.size = places.size();
  e.positions.clear();
  e.positions.reserve(places.size());
  for (const Place* p : places) {
    const uint64_t x = ordering.getIdx(p);
    e.lo = std::min(e.lo, x);
    e.hi = std::max(e.hi, x);
    e.sum += static_cast<double>(x);
    e.positions.push_back(x);
  }
  return true;
}

// 0/0 for nets without places or transitions; x86 would print the NaN of
// the division as "-nan".
double quotient(double sum, double divisor) {
  return divisor == 0.0 ? std::numeric_limits<double>::quiet_NaN() : sum / divisor;
}

double positionWeight(double x, double n, int exponent) {
  if (exponent == 0) return 1.0;
  const double w = 2.0 * (x / n);
  return exponent == 1 ? w : w * w;
}

}  // namespace

double calcEventSpan(const PTNet& net, const PlaceOrdering& ordering) {
  double sum = 0.0;
  Event e;
  for (const Trans* t : net.getTrans()) {
    if (!eventOf(net, t, ordering, e)) continue;
    sum += static_cast<double>(e.hi - e.lo + 1);
  }
  return quotient(sum, static_cast<double>(net.getNrTrans()) * static_cast<double>(net.getNrPlaces()));
}

double calcWeightedEventSpan(const PTNet& net, const PlaceOrdering& ordering) {
  // sums[e][r]: exponent e, reference point min, max, mean, median.
  double sums[3][4] = {};
  const double n = static_cast<double>(net.getNrPlaces());
  Event e;
  for (const Trans* t : net.getTrans()) {
    if (!eventOf(net, t, ordering, e)) continue;
    const double span = static_cast<double>(e.hi - e.lo + 1);
    const double refs[4] = {static_cast<double>(e.lo), static_cast<double>(e.hi), e.sum / static_cast<double>(e.size),
                            medianOf(e.positions)};
    for (int x = 0; x < 3; ++x)
      for (int r = 0; r < 4; ++r) sums[x][r] += span * positionWeight(refs[r], n, x);
  }
  const double mn = static_cast<double>(net.getNrTrans()) * n;
  for (auto& row : sums)
    for (double& v : row) v = quotient(v, mn);

  std::ostringstream table;
  table.copyfmt(std::cout);
  table << "\nweighted event span\n"
        << "m,min,max,mean,median"
        << "\n";
  for (int x = 0; x < 3; ++x)
    table << x << "," << sums[x][0] << "," << sums[x][1] << "," << sums[x][2] << "," << sums[x][3] << "\n";
  writeStdout(table.str());
  return sums[1][0];
}

double weightedEventSpan(const Hypergraph& hyperedges, const std::vector<unsigned long>& positions) {
  const double N = static_cast<double>(positions.size());
  double sum = 0.0;
  std::vector<unsigned long> members;
  for (const Hyperedge& edge : hyperedges) {
    if (edge.empty()) continue;
    members.clear();
    members.reserve(edge.size());
    unsigned long lo = positions.size() - 1;
    unsigned long hi = 0;
    for (const node& m : edge) {
      const unsigned long x = positions[m.index];
      lo = std::min(lo, x);
      hi = std::max(hi, x);
      members.push_back(x);
    }
    const double w = 2.0 * medianOf(members) / N;
    sum += w * w * static_cast<double>(hi - lo + 1);
  }
  return quotient(sum, static_cast<double>(hyperedges.size()) * N);
}

}  // namespace kelvor::ptnet
