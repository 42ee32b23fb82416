// The mapped values of a map, in key order.
#pragma once

#include <vector>

namespace kelvor::aux {

template <class Map>
std::vector<typename Map::mapped_type> values(const Map& map) {
  std::vector<typename Map::mapped_type> result;
  result.reserve(map.size());
  for (const auto& entry : map) result.push_back(entry.second);
  return result;
}

}  // namespace kelvor::aux
