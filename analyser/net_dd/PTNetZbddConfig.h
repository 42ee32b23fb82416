// The net configuration of the zero-suppressed package, for 1-bounded nets:
// action lists from arcs, the sets of markings that (do not) enable a
// transition, the diagram of one marking and the places a set can mark.
// Static functions only.
//
// Variable i is the place at position i of the place ordering. The package
// must be set up with the dictionary of genDict (from the same ordering)
// before makeDD.
#pragma once

#include <cstdint>
#include <memory>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net_dd/PTNetDDConfig.h"
#include "common/dd/AL.h"
#include "common/zbdd/ALEl.h"
#include "common/zbdd/Fire.h"
#include "common/zbdd/Queries.h"
#include "common/zbdd/SetOps.h"
#include "common/zbdd/Zbdd.h"

namespace kelvor::ptnet {
class PTNetBasicMarking;
}

namespace kelvor::ptnet_zbdd {

class PTNetZbddConfig : public kelvor::ptnet_dd::PTNetDDConfig {
 public:
  using DD = vesk::zbdd::Zbdd;
  using ALEl = vesk::zbdd::ALEl;
  using AL = vesk::dd::AL<ALEl>;

  // One element per place of the transition, in ascending position of the
  // ordering. A transition that can never fire, or has no arcs, gets the
  // empty list. An arc weight above 1 raises BoundedExc.
  static std::unique_ptr<AL> makeAL(const kelvor::ptnet::Trans* t, const PlaceOrdering& plOrder);
  static std::unique_ptr<AL> makeRevAL(const AL& al);

  static DD setEnabled(const AL& al);
  static DD setNotEnabled(const AL& al);

  // The one marking. Every count is multiplied by factor; a place that
  // would then hold more than one token raises BoundedExc. A variable that
  // names no place of the net is unmarked.
  static DD makeDD(const kelvor::ptnet::PTNetBasicMarking& m, const kelvor::ptnet::PTNet& net, uint32_t factor);

  // Firing backwards never puts a second token on a place.
  static bool isRevBounded(const kelvor::ptnet::Trans*) { return true; }
  static bool assignsSeveral(const AL&) { return false; }

  // Same effect: same length and, element by element, the same fields; the
  // ids do not count.
  static bool equalAL(const AL& a, const AL& b);
};

// Per place 1 when some marking of s marks it, else 0; places no variable
// names keep their initial tokens.
std::unique_ptr<kelvor::ptnet::PTNetBasicMarking> makeMaxMarking(const vesk::zbdd::Zbdd& s,
                                                                 const kelvor::ptnet::PTNet& net);

}  // namespace kelvor::ptnet_zbdd
