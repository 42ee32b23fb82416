// The values of the contest place bounds. The contest reader registers one
// function per place-bound expression, named "place_bound(" the places
// separated by "," ")", with the value 0; computePlacesBounds sets each to
// the largest token count of its place, or the largest token sum of its
// places over one marking, on the reachability set.
#pragma once

#include <string>

namespace vesk::functions {
class AbstractFunctionBuilder;
}

namespace kelvor::mcc {

// Gives every place-bound entry of the function registry fReg() its value
// on rs. DD is the diagram handle (vesk::idd::Idd or vesk::zbdd::Zbdd); the
// package must be set up over the dictionary of the places. An unknown
// place name raises the dictionary's exception.
template <class DD>
void computePlacesBounds(const DD& rs, vesk::functions::AbstractFunctionBuilder& builder);

// Whether a registry name is a place-bound name, and whether its value has
// been computed in this run.
bool isPlaceBoundName(const std::string& name);
bool placeBoundComputed(const std::string& name);

}  // namespace kelvor::mcc
