#include "analyser/net/ptnet/TPArc.h"

#include <ostream>
#include <utility>

#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"

namespace kelvor::ptnet {

TPArc::TPArc(std::string id, std::string transId, std::string placeId, uint32_t weight)
    : id_(std::move(id)), placeId_(std::move(placeId)), transId_(std::move(transId)), weight_(weight) {}

std::ostream& TPArc::apnnOutput(std::ostream& os) const {
  const std::string& from = trans_ ? trans_->getId() : transId_;
  const std::string& to = place_ ? place_->getId() : placeId_;
  return os << "\\arc{" << id_ << "}{\\from{" << from << "} \\to{" << to << "} \\weight{" << weight_ << "}}\n";
}

std::ostream& TPArc::infoOutput(std::ostream& os) const { return apnnOutput(os); }

std::ostream& operator<<(std::ostream& os, const TPArc& a) { return a.apnnOutput(os); }

}  // namespace kelvor::ptnet
