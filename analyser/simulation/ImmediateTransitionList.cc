/*
 * Holds the weights in a map ordered by transition number, with a running sum beside it that
 * inserting and removing adjust. Both ways of choosing take the chosen transition out, so it has
 * to be inserted again to take part in a later choice.
 */
#include "analyser/simulation/ImmediateTransitionList.h"

#include <cstdlib>
#include <iterator>

namespace kelvor::simulation {

ImmediateTransitionList::ImmediateTransitionList() : randomEngine(static_cast<uint32_t>(std::rand())) {}

ImmediateTransitionList::~ImmediateTransitionList() = default;

void ImmediateTransitionList::InsertImmediateTransition(long t, double w) {
  if (!(w > 0)) {
    RemoveElem(t);
    return;
  }
  auto [it, inserted] = weights.emplace(t, w);
  if (!inserted) {
    weightSum -= it->second;
    it->second = w;
  }
  weightSum += w;
}

void ImmediateTransitionList::RemoveElem(long t) {
  const auto it = weights.find(t);
  if (it == weights.end()) return;
  weightSum -= it->second;
  weights.erase(it);
  // An empty list has sum exactly 0, which also drops any rounding error gathered so far.
  if (weights.empty()) weightSum = 0;
}

void ImmediateTransitionList::Clear() {
  weightSum = 0;
  weights.clear();
}

long ImmediateTransitionList::take(std::map<long, double>::iterator it) {
  const long t = it->first;
  weightSum -= it->second;
  weights.erase(it);
  if (weights.empty()) weightSum = 0;
  return t;
}

long ImmediateTransitionList::ChooseTransitionByWeight() {
  const double r = weightSum * uniform01(randomEngine);
  double running = 0;
  for (auto it = weights.begin(); it != weights.end(); ++it) {
    // With weights 1 and 3 and a draw of 0.5, r is 2: the first running sum 1 is too small, and 4
    // selects the second.
    running += it->second;
    if (r < running) return take(it);
  }
  return -1;
}

long ImmediateTransitionList::ChooseTransitionByUniformDistribution() {
  const uint32_t draw = randomEngine();
  if (weights.empty()) return -1;
  auto it = weights.begin();
  std::advance(it, draw % weights.size());
  return take(it);
}

}  // namespace kelvor::simulation
