// Turns an interchange net (for instance an unfolded coloured net) into the
// net model.
#pragma once

#include <memory>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "common/andl/Net.h"

namespace vesk::functions {
class FunctionParser;
}

namespace kelvor::ptnet {

// A new net, empty for a null pointer; the caller owns it. Functions,
// constants, places and transitions are taken over in this order; value
// sets are not, so every constant takes its first value.
PTNet* createFromCommonNetRepr(vesk::functions::FunctionParser* parser, std::shared_ptr<vesk::andl::Net> net);

}  // namespace kelvor::ptnet
