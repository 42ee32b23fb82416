// The choices of place-order and trans-order. The heuristics live with the
// net, above this module, so the choices here are interfaces over the net,
// ordering and marking types; the net's ordering module implements them.
#pragma once

#include <memory>
#include <string>

#include "analyser/options/ChoiceElement.h"

namespace kelvor::ptnet {

template <class Net, class PlOrdering, class TrOrdering, class Marking>
class PlaceOrderMaker : public kelvor::options::ChoiceElement {
 public:
  explicit PlaceOrderMaker(const std::string& id) : kelvor::options::ChoiceElement(id) {}
  // A new ordering, owned by the caller. trOrdering is null unless
  // requiresTrOrder is true.
  virtual std::unique_ptr<PlOrdering> genOrder(const Net& net, const Marking* m0, const TrOrdering* trOrdering) = 0;
  virtual bool requiresM0() const { return false; }
  virtual bool requiresTrOrder() const { return false; }
};

template <class Net, class PlOrdering, class TrOrdering, class Marking>
class TransOrderMaker : public kelvor::options::ChoiceElement {
 public:
  explicit TransOrderMaker(const std::string& id) : kelvor::options::ChoiceElement(id) {}
  // A new ordering, owned by the caller. plOrdering is null unless
  // requiresPlOrder is true.
  virtual std::unique_ptr<TrOrdering> genOrder(const Net& net, const Marking* m0, const PlOrdering* plOrdering) = 0;
  virtual bool requiresM0() const { return false; }
  virtual bool requiresPlOrder() const { return false; }
};

}  // namespace kelvor::ptnet
