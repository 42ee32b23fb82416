// The net model as the analyses use it: the container with its elements.
#pragma once

#include "analyser/net/ptnet/Net.h"
#include "analyser/net/ptnet/PTArc.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/TPArc.h"
#include "analyser/net/ptnet/Trans.h"

namespace kelvor::net {
extern template class Net<kelvor::ptnet::Place, kelvor::ptnet::Trans, kelvor::ptnet::PTArc, kelvor::ptnet::TPArc>;
}  // namespace kelvor::net
