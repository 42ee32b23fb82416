// An arc from a transition to a place.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "analyser/net/ptnet/ArcEnds.h"

namespace kelvor::ptnet {

class TPArc : public ArcEnds {
 public:
  // The source (the transition) comes first.
  TPArc(std::string id, std::string transId, std::string placeId, uint32_t weight);

  std::ostream& apnnOutput(std::ostream& os) const;
  std::ostream& infoOutput(std::ostream& os) const;
};

std::ostream& operator<<(std::ostream& os, const TPArc& a);

}  // namespace kelvor::ptnet
