// The names a formula read for a net may use: its places in atoms and in
// the functions of comparisons, its transitions in IS_FIREABLE. A formula
// over other names could only fail when it is checked, long after the file
// was read and without saying where.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/formula/ILFormula.h"

namespace vesk::functions {
class Function;
class FunctionRegistry;
}  // namespace vesk::functions

namespace vesk::formula {

class NetNames {
 public:
  NetNames(std::vector<std::string> places, std::vector<std::string> transitions);
  // The names of the elements (pointers to places and transitions).
  template <class Places, class Transitions>
  static NetNames of(const Places& places, const Transitions& transitions) {
    std::vector<std::string> p, t;
    for (const auto* place : places) p.push_back(place->getName());
    for (const auto* transition : transitions) t.push_back(transition->getName());
    return NetNames(std::move(p), std::move(t));
  }

  bool isPlace(const std::string& name) const;
  bool isTransition(const std::string& name) const;
  // In byte order: what place patterns are matched against.
  const std::vector<std::string>& places() const { return places_; }

 private:
  std::vector<std::string> places_;
  std::vector<std::string> transitions_;
};

// Raise ParseExc "Unknown names: " and the names, separated by ", ", when
// the list is not empty.
void refuseUnknownNames(const std::vector<std::string>& unknown);

// The names f reads that are no places, once the registry's functions and
// constants are put in and its place patterns matched against the places;
// ParseExc when a pattern matches no place. f itself stays as it is.
std::vector<std::string> unknownPlacesRead(const vesk::functions::Function& f, const NetNames& names,
                                           const vesk::functions::FunctionRegistry& registry);

// The place names of the atoms of f that are no places, in walk order.
std::vector<std::string> unknownPlacesOf(const vesk::il::ILFormula& f, const NetNames& names);

}  // namespace vesk::formula
