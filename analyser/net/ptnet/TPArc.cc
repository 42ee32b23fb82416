#include "analyser/net/ptnet/TPArc.h"

#include <ostream>
#include <utility>

#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"

namespace kelvor::ptnet {

TPArc::TPArc(std::string id, std::string transId, std::string placeId, uint32_t weight)
    : ArcEnds(std::move(id), std::move(placeId), std::move(transId), weight) {}

std::ostream& TPArc::apnnOutput(std::ostream& os) const {
  return os << "\\arc{" << id_ << "}{\\from{" << transName() << "} \\to{" << placeName() << "} \\weight{" << weight_
            << "}}\n";
}

std::ostream& TPArc::infoOutput(std::ostream& os) const { return apnnOutput(os); }

std::ostream& operator<<(std::ostream& os, const TPArc& a) { return a.apnnOutput(os); }

}  // namespace kelvor::ptnet
