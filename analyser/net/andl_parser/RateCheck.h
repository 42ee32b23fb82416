// The check of a transition's rate text while the net is read: a rate that
// does not parse, or names what is no place, would otherwise be found only
// after the state space, or never for a qualitative analysis.
#pragma once

#include <string>
#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace vesk::functions {
class FunctionParser;
}

namespace kelvor::net {

// Why the rate text cannot be used, or empty: it must parse, its place
// patterns must match some of placeNames (the net's place names, sorted),
// and with the registered functions and constants put in, every name left
// must be a place of the net (or the simulation's _SimStart and _SimEnd).
// An empty text is no rate and passes.
std::string rateFault(const std::string& text, const kelvor::ptnet::PTNet& net,
                      const std::vector<std::string>& placeNames, vesk::functions::FunctionParser& parser);

// The message without the source position and the blanks around it.
std::string plainMessage(const std::string& message);

}  // namespace kelvor::net
