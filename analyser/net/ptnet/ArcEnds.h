// What an arc between a place and a transition holds in either direction:
// its id, the ids of its ends and, once it is in a net, the ends
// themselves, and its weight.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

class ArcEnds {
 public:
  const std::string& getId() const { return id_; }
  const std::string& getPlaceId() const { return placeId_; }
  const std::string& getTransId() const { return transId_; }
  uint32_t getWeight() const { return weight_; }
  void setWeight(uint32_t weight) { weight_ = weight; }
  // Null until the arc is added to a net.
  Place* getPlace() const { return place_; }
  Trans* getTrans() const { return trans_; }
  void setPlace(Place* p) { place_ = p; }
  void setTrans(Trans* t) { trans_ = t; }
  // getPlace or getTrans, chosen by type.
  template <class T>
  T* get() const;
  PTNet* getNet() const { return net_; }
  void setNet(PTNet* net) { net_ = net; }

 protected:
  ArcEnds(std::string id, std::string placeId, std::string transId, uint32_t weight)
      : id_(std::move(id)), placeId_(std::move(placeId)), transId_(std::move(transId)), weight_(weight) {}

  // The ends' ids as the net knows them, else as the arc was made.
  const std::string& placeName() const;
  const std::string& transName() const;

  PTNet* net_ = nullptr;
  std::string id_;
  std::string placeId_;
  std::string transId_;
  uint32_t weight_;
  Place* place_ = nullptr;
  Trans* trans_ = nullptr;
};

template <>
inline Place* ArcEnds::get<Place>() const {
  return place_;
}
template <>
inline Trans* ArcEnds::get<Trans>() const {
  return trans_;
}

}  // namespace kelvor::ptnet
