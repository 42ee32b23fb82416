#include "analyser/net/ptnet_order/SimplePlOrders.h"

#include <algorithm>
#include <vector>

#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/OrderRandom.h"
#include "common/auxi/AlphaNum.h"

namespace kelvor::ptnet {

namespace {

struct PlaceLexCmp {
  // std::string compares its bytes as unsigned characters.
  bool operator()(const Place* a, const Place* b) const { return a->getName() < b->getName(); }
};

struct PlaceAlphaNumCmp {
  bool operator()(const Place* a, const Place* b) const { return zimq::alphanum_comp(a->getName(), b->getName()) < 0; }
};

PlaceOrderingPtr fromList(const std::vector<Place*>& places) {
  auto ordering = std::make_unique<PlaceOrdering>(static_cast<uint32_t>(places.size()));
  for (uint32_t i = 0; i < places.size(); ++i) ordering->assign(i, places[i]);
  return ordering;
}

}  // namespace

PlaceOrderingPtr genPlainPlOrder(const PTNet& net) { return fromList(net.getPlaces()); }

PlaceOrderingPtr genRandomPlOrder(const PTNet& net) {
  std::vector<Place*> places = net.getPlaces();
  shuffleForOrder(places);
  return fromList(places);
}

PlaceOrderingPtr genLexPlOrder(const PTNet& net) {
  std::vector<Place*> places = net.getPlaces();
  std::sort(places.begin(), places.end(), PlaceLexCmp());
  return fromList(places);
}

PlaceOrderingPtr genAlphaNumPlOrder(const PTNet& net) {
  std::vector<Place*> places = net.getPlaces();
  std::sort(places.begin(), places.end(), PlaceAlphaNumCmp());
  return fromList(places);
}

}  // namespace kelvor::ptnet
