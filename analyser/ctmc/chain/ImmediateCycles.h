// Immediate transitions that fire for ever: a vanishing marking from which
// no sequence of immediate firings reaches a tangible one never lets time
// move on, so no probability, reward or steady state has a value there.
// Every road refuses such a net with the same words.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "common/idd/Idd.h"

namespace kelvor::ctmc {

// The text of the error: the transitions' names (ten, then how many more),
// the marking as (place, tokens) in the order given (places without tokens
// left out), when (" at time 0.5", or empty), and the number of markings
// the immediate firings reach from it.
std::string immediateCycleText(const std::vector<std::string>& transitions,
                               const std::vector<std::pair<std::string, unsigned>>& marking,
                               const std::string& markings, const std::string& when);

// The vanishing states of the chain from which no immediate firings lead
// to a tangible state; empty for a chain without immediate transitions.
vesk::idd::Idd trappedVanishingStates(const FiniteCTMCModel& chain);

// Raises vesk::exc::Exc with immediateCycleText when the chain has such
// states. The marking named is one where the process first falls into
// them: the initial marking, or the target of a firing from outside.
void refuseImmediateCycles(const FiniteCTMCModel& chain);

}  // namespace kelvor::ctmc
