// The one random generator of the random place and transition orders: a
// Mersenne Twister in its default seed state, shared by the whole process
// and never reseeded, so a run's random orders are the same every time.
#pragma once

#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

// For i = 0 .. n-2 draws j from 0 .. n-1-i and swaps entries i and i+j.
void shuffleForOrder(std::vector<Place*>& elements);
void shuffleForOrder(std::vector<Trans*>& elements);

}  // namespace kelvor::ptnet
