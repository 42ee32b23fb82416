// The firings of one step, replayed from the marking before it: a firing
// earns its transition reward in the marking it fired in, as on the chain.
// The first firing of a step fires in the marking before the step, each
// later one (the immediate firings after a timed one, the rest of a batch
// or of a leap) in the marking the earlier ones left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "analyser/simulation/SimAlgorithm.h"
#include "analyser/simulation/SimRecords.h"
#include "common/functions/FunctionArgument.h"

namespace kelvor::simulation {

class FiringReplay {
 public:
  using Marking = vesk::functions::FunctionArgument;

  // Rewards that read no marking (a guard that always holds, a constant
  // value) need none kept: each firing is handed the marking after the
  // step, and a step costs no copy.
  void readMarkings(bool reads) { reads_ = reads; }

  // m is the marking before the step to come.
  void keep(const Marking& m) {
    if (!reads_) return;
    if (before_ == nullptr)
      before_.reset(m.clone());
    else
      copy(m, *before_);
  }
  // earn(firing, marking it fired in) for every firing in fired, in order;
  // a firing of k times changes the marking k times. after is the marking
  // after the step. Nothing before the first keep.
  template <class Earn>
  void replay(const std::vector<SimTrans>& records, const std::vector<Firing>& fired, const Marking& after,
              Earn&& earn) const {
    if (!reads_) {
      for (const Firing& f : fired) earn(f, after);
      return;
    }
    if (before_ == nullptr) return;
    const Marking* at = before_.get();
    for (size_t k = 0; k < fired.size(); ++k) {
      const Firing& f = fired[k];
      earn(f, *at);
      if (k + 1 == fired.size() || f.transition >= records.size()) continue;
      // Most steps fire once: the copy is made only for a second firing.
      if (at != scratch_.get()) {
        if (scratch_ == nullptr) scratch_.reset(before_->clone());
        copy(*before_, *scratch_);
        at = scratch_.get();
      }
      for (const FiringEffect& e : records[f.transition].firingEffects) {
        const int64_t base = e.reset ? 0 : static_cast<int64_t>(scratch_->get(e.place));
        scratch_->set(static_cast<unsigned>(base + static_cast<int64_t>(e.change) * f.times), e.place);
      }
    }
  }

 private:
  using Plain = vesk::functions::ExtendedFunctionArgument;

  // Once per step: a plain marking is copied as a whole, without a virtual
  // call per place.
  static void copy(const Marking& from, Marking& to) {
    if (typeid(from) == typeid(Plain) && typeid(to) == typeid(Plain)) {
      static_cast<Plain&>(to) = static_cast<const Plain&>(from);
      return;
    }
    for (unsigned p = 0; p <= from.getMaxVarId(); ++p) to.set(from.get(p), p);
  }

  bool reads_ = true;
  std::unique_ptr<Marking> before_;
  mutable std::unique_ptr<Marking> scratch_;
};

}  // namespace kelvor::simulation
