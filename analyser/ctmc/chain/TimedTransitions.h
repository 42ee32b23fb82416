// Deterministic and scheduled transitions fire after a fixed delay or at a
// fixed time. A Markov chain has only exponential delays, so what works on
// the chain, or on a uniformisation of its rates, would leave them out or
// take their delays for rates: such analyses refuse a net that has them.
// Immediate transitions fire as soon as they are enabled; a simulation that
// knows rates only would take their weights for rates or never fire them.
#pragma once

#include <string>

#include "analyser/ctmc/chain/MarkovModel.h"

namespace kelvor::ctmc {

// The names of the deterministic and scheduled transitions that can fire,
// in index order, joined by ", "; empty when there are none.
std::string timedTransitionNames(const MarkovModel& model);

// Raises vesk::exc::Exc when the model has such transitions: "<what> cannot
// hold the fixed delays of the deterministic or scheduled transitions
// <names>: <instead>".
void refuseTimedTransitions(const MarkovModel& model, const std::string& what, const std::string& instead);

// The names of the immediate transitions that can fire, as above.
std::string immediateTransitionNames(const MarkovModel& model);

// Raises vesk::exc::Exc when the model has such transitions: "<what> cannot
// fire the immediate transitions <names> without delay: <instead>".
void refuseImmediateTransitions(const MarkovModel& model, const std::string& what, const std::string& instead);

}  // namespace kelvor::ctmc
