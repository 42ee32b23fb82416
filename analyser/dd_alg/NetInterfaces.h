// The net interfaces of one run. Building one turns every transition into
// action lists, which on large nets costs as much as a small reachability
// run, so the steps of a run share them: one interface per transition
// ordering, built when a step first asks for it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "analyser/dd_alg/ReachAlgoGen.h"

namespace vesk::functions {
class AbstractFunctionBuilder;
}

namespace kelvor::dd_alg {

template <class NetDD>
class NetInterfaces {
 public:
  using Choice = kelvor::dd_alg::ReachAlgoGen<NetDD>;
  using PlaceOrdering = typename Choice::PlaceOrdering;
  using TransOrdering = typename Choice::TransOrdering;

  // Everything given must outlive the object.
  NetInterfaces(const kelvor::ptnet::PTNet& net, const PlaceOrdering& plOrder, const TransOrdering& trOrder,
                vesk::functions::AbstractFunctionBuilder& builder)
      : net_(net), plOrder_(plOrder), trOrder_(trOrder), builder_(builder) {}
  NetInterfaces(const NetInterfaces&) = delete;
  NetInterfaces& operator=(const NetInterfaces&) = delete;

  // The interface on the choice's own transition ordering when it has one,
  // else on the run's.
  NetDD& forChoice(const Choice& choice) {
    if (!choice.hasOwnTrOrdering()) return on(trOrder_, nullptr);
    std::shared_ptr<TransOrdering> own = choice.calcTransOrdering(net_, plOrder_, trOrder_);
    return on(*own, own);
  }

  // For steps whose result does not depend on the order of the transitions:
  // the first interface built, or one on the run's ordering.
  NetDD& any() { return entries_.empty() ? on(trOrder_, nullptr) : *entries_.front().netDD; }

  std::size_t built() const { return entries_.size(); }

 private:
  struct Entry {
    std::shared_ptr<TransOrdering> own;
    std::unique_ptr<NetDD> netDD;
  };

  NetDD& on(const TransOrdering& order, std::shared_ptr<TransOrdering> own) {
    for (Entry& e : entries_)
      if (e.netDD->getTrOrder() == order) return *e.netDD;
    auto netDD = std::make_unique<NetDD>(net_, plOrder_, order, builder_, true);
    entries_.push_back(Entry{std::move(own), std::move(netDD)});
    return *entries_.back().netDD;
  }

  const kelvor::ptnet::PTNet& net_;
  const PlaceOrdering& plOrder_;
  const TransOrdering& trOrder_;
  vesk::functions::AbstractFunctionBuilder& builder_;
  std::vector<Entry> entries_;
};

}  // namespace kelvor::dd_alg
