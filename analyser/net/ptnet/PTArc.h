// An arc from a place to a transition, with its type.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

class PTArc {
 public:
  // Equal arcs never reach a net: the APNN reader splits them into a read
  // and an inhibitor arc.
  enum ArcType : uint32_t {
    ordinaryArc = 0,
    inhibitorArc = 1,
    readArc = 2,
    resetArc = 3,
    equalArc = 4,
    modifierArc = 5,
  };

  PTArc(std::string id, std::string placeId, std::string transId, ArcType type, uint32_t weight);

  const std::string& getId() const { return id_; }
  const std::string& getPlaceId() const { return placeId_; }
  const std::string& getTransId() const { return transId_; }
  ArcType getArcType() const { return type_; }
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

  std::ostream& apnnOutput(std::ostream& os) const;
  std::ostream& infoOutput(std::ostream& os) const;

 private:
  PTNet* net_ = nullptr;
  std::string id_;
  std::string placeId_;
  std::string transId_;
  ArcType type_;
  uint32_t weight_;
  Place* place_ = nullptr;
  Trans* trans_ = nullptr;
};

template <>
inline Place* PTArc::get<Place>() const {
  return place_;
}
template <>
inline Trans* PTArc::get<Trans>() const {
  return trans_;
}

// The listing word of a type: "unknown" for equal, modifier and other values.
const char* arcTypeWord(PTArc::ArcType type);

std::ostream& operator<<(std::ostream& os, const PTArc& a);

}  // namespace kelvor::ptnet
