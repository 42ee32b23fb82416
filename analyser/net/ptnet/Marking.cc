/*
 * Keeps token counts in a map that is filled once, from the places the net has at construction.
 * Reading or writing never adds an entry, so a place added to the net later raises an exception.
 * The keys are plain pointers, and the listing reads names and indices through them, so the places
 * must outlive the marking's use.
 */
#include "analyser/net/ptnet/Marking.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "analyser/net/ptnet/NetOrder.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Exc.h"

namespace kelvor::ptnet {

PTNetMarking::~PTNetMarking() = default;

std::ostream& operator<<(std::ostream& os, const PTNetMarking& m) {
  m.output(os);
  return os;
}

PTNetBasicMarking::PTNetBasicMarking(const PTNet& net) {
  for (const Place* p : net.getPlaces()) tokens_[p] = p->getTokens();
}

uint32_t PTNetBasicMarking::getNrTokens(const Place* p) const {
  auto it = tokens_.find(p);
  if (it == tokens_.end()) throw vesk::exc::Exc(VESK_HERE, "Can not get the marking for the place " + p->getName());
  return it->second;
}

void PTNetBasicMarking::setNrTokens(const Place* p, uint32_t n) {
  auto it = tokens_.find(p);
  if (it == tokens_.end()) throw vesk::exc::Exc(VESK_HERE, "Can not set the marking for the place " + p->getName());
  it->second = n;
}

void PTNetBasicMarking::output(std::ostream& os) const {
  // Net order rather than address order, so the listing is reproducible.
  std::vector<std::pair<const Place*, uint32_t>> entries(tokens_.begin(), tokens_.end());
  // The map itself is sorted by pointer, hence the copy into a vector that can be sorted by net
  // position.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return NetOrderLess<Place>()(a.first, b.first); });
  for (const auto& [p, n] : entries)
    os << p->getName() << " (" << p->getId() << ")"
       << " : " << n << "\n";
}

}  // namespace kelvor::ptnet
