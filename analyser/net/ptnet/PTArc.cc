/*
 * Adds a type to the ends and weight that the base class keeps, and writes the arc as one line of
 * the listing. The info output and the stream operator both forward to apnnOutput, so a format
 * change there reaches all three.
 */
#include "analyser/net/ptnet/PTArc.h"

#include <ostream>
#include <utility>

#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"

namespace kelvor::ptnet {

PTArc::PTArc(std::string id, std::string placeId, std::string transId, ArcType type, uint32_t weight)
    : ArcEnds(std::move(id), std::move(placeId), std::move(transId), weight), type_(type) {}

// Equal arcs have no word of their own and fall to the default.
const char* arcTypeWord(PTArc::ArcType type) {
  switch (type) {
    case PTArc::ordinaryArc: return "ordinary";
    case PTArc::inhibitorArc: return "inhibitor";
    case PTArc::readArc: return "readarc";
    case PTArc::resetArc: return "resetarc";
    default: return "unknown";
  }
}

std::ostream& PTArc::apnnOutput(std::ostream& os) const {
  return os << "\\arc{" << id_ << "}{\\from{" << placeName() << "} \\to{" << transName() << "} \\weight{" << weight_
            << "} \\type{" << arcTypeWord(type_) << "}}\n";
}

std::ostream& PTArc::infoOutput(std::ostream& os) const { return apnnOutput(os); }

std::ostream& operator<<(std::ostream& os, const PTArc& a) { return a.apnnOutput(os); }

}  // namespace kelvor::ptnet
