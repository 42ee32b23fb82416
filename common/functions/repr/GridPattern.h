// Reads the two cell coordinates out of a grid place name such as cell_12_3:
// the first underscore run, number, underscore run, number from the left.
#pragma once

#include <cstdint>
#include <string>

namespace vesk::functions {

class GridPattern {
 public:
  // True when the name carries two coordinates; x and y then hold them,
  // otherwise they keep their old values.
  bool operator()(const std::string& name);

  int state = 0;
  uint64_t x = 0;
  uint64_t y = 0;
};

}  // namespace vesk::functions
