#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// Every plain place by its name. Arcs look a place up once per colour they
// name and keep it, so lookups go by hash; the natural order is the plain
// net's only and is worked out at the end, for the places that reach it.
class UnfoldedPlaces {
 public:
  // Keyed by the plain place's own name, which nothing changes once made.
  using Map = std::unordered_map<std::string_view, UnfoldedPlace>;
  using value_type = Map::value_type;

  // In the order the places were entered.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = UnfoldedPlaces::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    explicit const_iterator(std::vector<pointer>::const_iterator at) : at_(at) {}
    reference operator*() const { return **at_; }
    pointer operator->() const { return *at_; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }
    bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

   private:
    std::vector<pointer>::const_iterator at_;
  };

  // Null when there is no place of that name.
  UnfoldedPlace* find(std::string_view name) {
    const auto it = map_.find(name);
    return it == map_.end() ? nullptr : &it->second;
  }
  const UnfoldedPlace* find(std::string_view name) const {
    const auto it = map_.find(name);
    return it == map_.end() ? nullptr : &it->second;
  }
  bool contains(std::string_view name) const { return map_.count(name) != 0; }

  // Enters the place, which must be given and carry that name, unless the
  // name is taken; whether it was entered.
  bool emplace(const std::string& name, UnfoldedPlace place);

  const_iterator begin() const { return const_iterator(order_.begin()); }
  const_iterator end() const { return const_iterator(order_.end()); }
  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }

  // The places `keep` holds for, in natural order of their names.
  template <class Keep>
  std::vector<const value_type*> naturalOrder(Keep keep) const {
    std::vector<const value_type*> chosen;
    for (const value_type* e : order_)
      if (keep(e->second)) chosen.push_back(e);
    sortNaturally(chosen);
    return chosen;
  }

 private:
  static void sortNaturally(std::vector<const value_type*>& entries);

  Map map_;
  std::vector<const value_type*> order_;
};

}  // namespace vesk::unfolding
