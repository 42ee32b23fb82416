#include "analyser/net/ptnet/WeightsAccu.h"

#include <algorithm>

#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Exc.h"

namespace kelvor::ptnet {

namespace {

uint32_t checkedSum(uint32_t a, uint32_t w, const PTArc* pt, const TPArc* tp) {
  const uint64_t s = static_cast<uint64_t>(a) + w;
  if (s > 4294967295u) {
    const std::string id = pt ? pt->getId() : tp->getId();
    throw vesk::exc::Exc(VESK_HERE, "the summed arc weights exceed 4294967295 at the arc " + id);
  }
  return static_cast<uint32_t>(s);
}

}  // namespace

template <class Key>
typename WeightsAccu<Key>::WeightsPtr WeightsAccu<Key>::getWeights(const Key* key) {
  WeightsPtr& w = map_[key];
  if (!w) w = std::make_shared<Weights>();
  return w;
}

template <class Key>
void WeightsAccu<Key>::operator()(const PTArc* arc) {
  Weights& r = *getWeights(arc->template get<Key>());
  const uint32_t w = arc->getWeight();
  switch (arc->getArcType()) {
    case PTArc::ordinaryArc:
      r.pre = checkedSum(r.pre, w, arc, nullptr);
      r.modifierOnly = false;
      break;
    case PTArc::inhibitorArc:
      r.inhibitor = std::min(r.inhibitor, w);
      r.modifierOnly = false;
      break;
    case PTArc::readArc:
      r.read = std::max(r.read, w);
      r.modifierOnly = false;
      break;
    case PTArc::resetArc:
      r.reset = true;
      r.modifierOnly = false;
      break;
    case PTArc::modifierArc:
      if (r.untouched) r.modifierOnly = true;
      break;
    default:  // equal arcs are split by the reader
      break;
  }
  r.untouched = false;
}

template <class Key>
void WeightsAccu<Key>::operator()(const TPArc* arc) {
  Weights& r = *getWeights(arc->template get<Key>());
  r.post = checkedSum(r.post, arc->getWeight(), nullptr, arc);
}

template <class Key>
const typename WeightsAccu<Key>::Weights* WeightsAccu<Key>::find(const Key* key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : it->second.get();
}

template class WeightsAccu<Place>;
template class WeightsAccu<Trans>;

}  // namespace kelvor::ptnet
