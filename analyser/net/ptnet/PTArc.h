// An arc from a place to a transition, with its type.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "analyser/net/ptnet/ArcEnds.h"

namespace kelvor::ptnet {

class PTArc : public ArcEnds {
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

  ArcType getArcType() const { return type_; }

  std::ostream& apnnOutput(std::ostream& os) const;
  std::ostream& infoOutput(std::ostream& os) const;

 private:
  ArcType type_;
};

// The listing word of a type: "unknown" for equal, modifier and other values.
const char* arcTypeWord(PTArc::ArcType type);

std::ostream& operator<<(std::ostream& os, const PTArc& a);

}  // namespace kelvor::ptnet
