// The two ordering types of the net and the helpers every heuristic shares.
#pragma once

#include <memory>

#include "analyser/auxi/Ordering.h"
#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

using PlaceOrdering = kelvor::aux::Ordering<Place const*>;
using TransOrdering = kelvor::aux::Ordering<Trans const*>;
using PlaceOrderingPtr = std::unique_ptr<PlaceOrdering>;
using TransOrderingPtr = std::unique_ptr<TransOrdering>;

// The boolean option of that name from the global registry, or the default
// when no registry is set or the option is not registered (tools and tests
// that run a heuristic without the driver's options).
bool orderOption(const char* name, bool defaultValue);

}  // namespace kelvor::ptnet
