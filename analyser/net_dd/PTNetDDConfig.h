// What both net configurations share: the variable dictionary made from the
// place ordering. Variable i is the place at position i.
#pragma once

#include <memory>

#include "analyser/auxi/Ordering.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "common/dd/BasicDictionary.h"
#include "common/dd/DDDictionary.h"

namespace kelvor::ptnet_dd {

class PTNetDDConfig {
 public:
  using PlaceOrdering = kelvor::aux::Ordering<const kelvor::ptnet::Place*>;

  // One variable per position, named after its place. Give it to the
  // package's init before building any diagram from the net.
  static std::unique_ptr<vesk::dd::BasicDictionary> genDict(const PlaceOrdering& plOrder);

  // Whether the ordering and the dictionary name the same places in the same
  // order; the first mismatch is reported on the error stream.
  static bool checkPoDict(const PlaceOrdering& plOrder, const vesk::dd::DDDictionary& dict);
};

}  // namespace kelvor::ptnet_dd
