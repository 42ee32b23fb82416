// The action list of a transition: its arcs folded per place, one element
// for each place it touches, in the order given.
#pragma once

#include <cstdint>
#include <memory>

#include "analyser/auxi/Ordering.h"
#include "analyser/net/ptnet/Firing.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Exc.h"

namespace kelvor::ptnet_dd {

// Initer folds the arcs (a WeightsAccu) and fills the element of a place;
// a transition that can never fire gets the empty list.
template <class AL, class Initer>
std::unique_ptr<AL> makeActionList(const kelvor::ptnet::Trans* t,
                                   const kelvor::aux::Ordering<const kelvor::ptnet::Place*>& plOrder) {
  if (t == nullptr || t->getNet() == nullptr)
    throw vesk::exc::Exc(VESK_HERE, "an action list needs a transition of a net");
  if (kelvor::ptnet::canNeverFire(*t)) return std::make_unique<AL>(0);
  const kelvor::ptnet::PTNet& net = *t->getNet();
  Initer accu;
  if (auto pre = net.getPreArcs(t))
    for (const kelvor::ptnet::PTArc* a : *pre) accu(a);
  if (auto post = net.getPostArcs(t))
    for (const kelvor::ptnet::TPArc* a : *post) accu(a);
  const auto places = net.getSetOfTrPlaces(t, kelvor::aux::OrderElCmp<const kelvor::ptnet::Place*>(plOrder));
  auto al = std::make_unique<AL>(static_cast<uint32_t>(places.size()));
  uint32_t i = 0;
  for (const kelvor::ptnet::Place* p : places) accu.initAl((*al)[i++], p, plOrder);
  return al;
}

}  // namespace kelvor::ptnet_dd
