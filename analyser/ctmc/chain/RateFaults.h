// Rates no analysis can use: a rate, weight or reward that is not a number,
// infinite, or negative where nothing negative has a meaning. No result
// computed from one has a value, so every road refuses it, naming what has
// the value and the marking, in the same words.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"

namespace kelvor::ctmc {

// "ON = 1, OFF = 2" in the order given, places without tokens left out;
// "with no tokens" without any.
std::string markingText(const std::vector<std::pair<std::string, unsigned>>& marking);

// "<what> <fault> in the marking <marking><when>", what being, say, "the
// rate of transition off" and when " at time 0.5" or empty.
std::string rateFaultText(const std::string& what, const std::string& fault,
                          const std::vector<std::pair<std::string, unsigned>>& marking, const std::string& when);

// Raises vesk::exc::Exc with rateFaultText for the first faulty value met:
// the rate of a stochastic transition in a tangible state that enables it
// (also a positive rate too small for its reciprocal to be a double), the
// weight of an immediate one in a vanishing state, the share a random
// switch gives it (none when the weights there add up to 0), and the value
// of a reward structure where it earns (negative values allowed). Only the
// markings of within count: where immediate transitions preempt the
// others, the chain's first reachable set holds markings no run reaches.
// Only the places a function reads are gone through value by value.
void refuseFaultyRates(FiniteCTMCModel& chain, const vesk::idd::Idd& within);

}  // namespace kelvor::ctmc
