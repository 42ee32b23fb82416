#pragma once

#include <memory>

#include "common/andl/Net.h"

namespace vesk::unfolding {

// A plain place with the number of unfolded arcs that name it; only places
// that some arc names reach the plain net.
struct UnfoldedPlace {
  int arcCount = 0;
  std::shared_ptr<andl::Place> place;
};

}  // namespace vesk::unfolding
