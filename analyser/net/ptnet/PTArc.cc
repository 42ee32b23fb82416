#include "analyser/net/ptnet/PTArc.h"

#include <ostream>
#include <utility>

#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"

namespace kelvor::ptnet {

PTArc::PTArc(std::string id, std::string placeId, std::string transId, ArcType type, uint32_t weight)
    : id_(std::move(id)), placeId_(std::move(placeId)), transId_(std::move(transId)), type_(type), weight_(weight) {}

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
  const std::string& from = place_ ? place_->getId() : placeId_;
  const std::string& to = trans_ ? trans_->getId() : transId_;
  return os << "\\arc{" << id_ << "}{\\from{" << from << "} \\to{" << to << "} \\weight{" << weight_ << "} \\type{"
            << arcTypeWord(type_) << "}}\n";
}

std::ostream& PTArc::infoOutput(std::ostream& os) const { return apnnOutput(os); }

std::ostream& operator<<(std::ostream& os, const PTArc& a) { return a.apnnOutput(os); }

}  // namespace kelvor::ptnet
