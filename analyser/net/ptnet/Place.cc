#include "analyser/net/ptnet/Place.h"

#include <ostream>
#include <utility>

namespace kelvor::ptnet {

Place::Place(std::string id, std::string name, uint32_t tokens, bool fixed, uint32_t prefix)
    : id_(std::move(id)), name_(std::move(name)), tokens_(tokens), prefix_(prefix), fixed_(fixed) {}

std::ostream& Place::apnnOutput(std::ostream& os) const {
  return os << "\\place{" << id_ << "}{\\name{" << name_ << "} \\init{" << tokens_ << "}}\n";
}

std::ostream& Place::infoOutput(std::ostream& os) const { return os << name_ << " (" << id_ << ")"; }

std::ostream& Place::nameOutput(std::ostream& os) const { return os << name_; }

std::ostream& operator<<(std::ostream& os, const Place& p) { return p.apnnOutput(os); }

}  // namespace kelvor::ptnet
