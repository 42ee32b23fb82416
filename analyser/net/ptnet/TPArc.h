// An arc from a transition to a place.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

class TPArc {
 public:
  // The source (the transition) comes first.
  TPArc(std::string id, std::string transId, std::string placeId, uint32_t weight);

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
  template <class T>
  T* get() const;
  PTNet* getNet() const { return net_; }
  void setNet(PTNet* net) { net_ = net; }

  std::ostream& apnnOutput(std::ostream& os) const;
  std::ostream& infoOutput(std::ostream& os) const;

 private:
  PTNet* net_ = nullptr;
  std::string id_;
  std::string placeId_;
  std::string transId_;
  uint32_t weight_;
  Place* place_ = nullptr;
  Trans* trans_ = nullptr;
};

template <>
inline Place* TPArc::get<Place>() const {
  return place_;
}
template <>
inline Trans* TPArc::get<Trans>() const {
  return trans_;
}

std::ostream& operator<<(std::ostream& os, const TPArc& a);

}  // namespace kelvor::ptnet
