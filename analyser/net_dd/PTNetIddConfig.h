// The net configuration of the interval package: action lists from arcs,
// the sets of markings that (do not) enable a transition, the diagram of one
// marking and the largest token counts of a set. Static functions only.
//
// The package must be set up with the dictionary of genDict (from the same
// place ordering) before makeDD, and before makeAL when the variables are to
// follow the dictionary.
#pragma once

#include <cstdint>
#include <memory>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net_dd/PTNetDDConfig.h"
#include "common/dd/AL.h"
#include "common/idd/ALEl.h"
#include "common/idd/Diff.h"
#include "common/idd/FireAL.h"
#include "common/idd/FireFixpAL.h"
#include "common/idd/FireUnioAL.h"
#include "common/idd/Idd.h"
#include "common/idd/Intsec.h"
#include "common/idd/Shape.h"
#include "common/idd/StateNr.h"
#include "common/idd/Unio.h"
#include "common/ulist/UList.h"

namespace kelvor::ptnet {
class PTNetBasicMarking;
}

namespace kelvor::ptnet_idd {

class PTNetIddConfig : public kelvor::ptnet_dd::PTNetDDConfig {
 public:
  using DD = vesk::idd::Idd;
  using ALEl = vesk::idd::ALEl;
  using AL = vesk::dd::AL<ALEl>;

  // One element per place of the transition, in ascending position of the
  // ordering. A transition that can never fire, or has no arcs, gets the
  // empty list.
  static std::unique_ptr<AL> makeAL(const kelvor::ptnet::Trans* t, const PlaceOrdering& plOrder);
  static std::unique_ptr<AL> makeRevAL(const AL& al);
  // The list also covering the ascending variables vars (left alone there).
  static std::unique_ptr<AL> makeExtAL(const AL& al, const vesk::ulist::UList& vars);
  static std::unique_ptr<vesk::ulist::UList> makeVarList(const AL& al);

  static DD setEnabled(const AL& al);
  static DD setNotEnabled(const AL& al);

  // The one marking, every count multiplied by factor; a variable that names
  // no place of the net gets 0.
  static DD makeDD(const kelvor::ptnet::PTNetBasicMarking& m, const kelvor::ptnet::PTNet& net, uint32_t factor);

  // Whether the transition has an output arc; a missing transition (a
  // pseudo-transition of a derived model) counts as bounded.
  static bool isRevBounded(const kelvor::ptnet::Trans* t);
  // Whether firing the list gives some variable several values: the reverse
  // list of a reset yields every count of its place.
  static bool assignsSeveral(const AL& al) {
    for (uint32_t i = 0; i < al.size(); ++i)
      if (al[i].assignsSeveral()) return true;
    return false;
  }

  // Same effect: same length and, element by element, the same fields; the
  // ids do not count, the flag does.
  static bool equalAL(const AL& a, const AL& b);
};

// The largest token count of every place over s (all ones for oo); places
// no variable names keep their initial tokens.
std::unique_ptr<kelvor::ptnet::PTNetBasicMarking> makeMaxMarking(const vesk::idd::Idd& s,
                                                                 const kelvor::ptnet::PTNet& net);

}  // namespace kelvor::ptnet_idd
