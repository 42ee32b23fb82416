#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "common/andl/Net.h"

namespace vesk::unfolding {

// A plain place with the number of unfolded arcs that name it; only places
// that some arc names reach the plain net.
struct UnfoldedPlace {
  int arcCount = 0;
  std::shared_ptr<andl::Place> place;
};

// The natural order of zimq::alphanum_less, which compares the names of
// one coloured place's plain places over and over along their common
// beginning; this one starts after it.
struct natural_less {
  bool operator()(const std::string& a, const std::string& b) const;
};

// Every plain place by its name, in natural order: the order of the plain
// net. Arcs look a place up once per colour they name and keep it.
class UnfoldedPlaces {
 public:
  using Map = std::map<std::string, UnfoldedPlace, natural_less>;

  // Null when there is no place of that name.
  UnfoldedPlace* find(const std::string& name) {
    const auto it = map_.find(name);
    return it == map_.end() ? nullptr : &it->second;
  }
  const UnfoldedPlace* find(const std::string& name) const {
    const auto it = map_.find(name);
    return it == map_.end() ? nullptr : &it->second;
  }
  bool contains(const std::string& name) const { return map_.count(name) != 0; }

  // Enters the place unless its name is taken; whether it was entered.
  bool emplace(const std::string& name, UnfoldedPlace place) { return map_.emplace(name, std::move(place)).second; }

  Map::const_iterator begin() const { return map_.begin(); }
  Map::const_iterator end() const { return map_.end(); }
  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }

 private:
  Map map_;
};

}  // namespace vesk::unfolding
