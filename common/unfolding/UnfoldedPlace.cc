#include "common/unfolding/UnfoldedPlace.h"

#include <algorithm>

#include "common/auxi/AlphaNum.h"

namespace vesk::unfolding {

bool natural_less::operator()(const std::string& a, const std::string& b) const {
  // The comparison starts afresh outside a run of digits, so the common
  // text may be skipped up to the last run of digits in it.
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t k = 0;
  while (k < n && a[k] == b[k]) ++k;
  if (k == a.size() && k == b.size()) return false;
  while (k > 0 && zimq::impl::alphanum_isdigit(a[k - 1])) --k;
  const int c = zimq::impl::alphanum_impl(a.c_str() + k, b.c_str() + k);
  // Names equal in natural order ("a01", "a1") are told apart bytewise.
  return c < 0 || (c == 0 && a < b);
}

bool UnfoldedPlaces::emplace(const std::string& name, UnfoldedPlace place) {
  if (map_.count(name) != 0 || !place.place || place.place->name_ != name) return false;
  const std::string_view key(place.place->name_);
  order_.push_back(&*map_.emplace(key, std::move(place)).first);
  return true;
}

void UnfoldedPlaces::sortNaturally(std::vector<const value_type*>& entries) {
  const natural_less less;
  std::sort(entries.begin(), entries.end(), [&less](const value_type* a, const value_type* b) {
    return less(a->second.place->name_, b->second.place->name_);
  });
}

}  // namespace vesk::unfolding
