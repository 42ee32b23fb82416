#include "analyser/net/ptnet/Trans.h"

#include <ostream>
#include <utility>

namespace kelvor::ptnet {

Trans::Trans(std::string id, std::string name, std::string function, uint32_t prefix)
    : id_(std::move(id)), name_(std::move(name)), function_(std::move(function)), prefix_(prefix) {}

std::ostream& Trans::apnnOutput(std::ostream& os) const {
  return os << "\\transition{" << id_ << "}{\\name{" << name_ << "} \\function{" << function_ << "}}\n";
}

std::ostream& Trans::infoOutput(std::ostream& os) const { return os << name_ << " (" << id_ << ")"; }

std::ostream& Trans::nameOutput(std::ostream& os) const { return os << name_; }

std::ostream& operator<<(std::ostream& os, const Trans& t) { return t.apnnOutput(os); }

}  // namespace kelvor::ptnet
