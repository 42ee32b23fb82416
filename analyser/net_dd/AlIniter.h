// Folds the arcs of one transition per place and turns each place's summary
// into the action-list element of the interval package.
#pragma once

#include "analyser/auxi/Ordering.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet/WeightsAccu.h"
#include "common/dd/DDDictionary.h"
#include "common/idd/ALEl.h"

namespace kelvor::ptnet_idd {

class AlIniter : public kelvor::ptnet::WeightsAccu<kelvor::ptnet::Place> {
 public:
  using PlaceOrdering = kelvor::aux::Ordering<const kelvor::ptnet::Place*>;

  // Takes the interval package's dictionary (null when it has none).
  AlIniter();

  // The element of p from its folded arcs: enabled on [max(pre, read),
  // inhibitor); a reset arc assigns post, otherwise the value shifts by
  // post - pre. The variable is the dictionary's, else p's position.
  void initAl(vesk::idd::ALEl& el, const kelvor::ptnet::Place* p, const PlaceOrdering& plOrder);

 private:
  const vesk::dd::DDDictionary* dict_;
};

}  // namespace kelvor::ptnet_idd
