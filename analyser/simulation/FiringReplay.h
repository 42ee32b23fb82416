// The firings of one step, replayed from the marking before it: a firing
// earns its transition reward in the marking it fired in, as on the chain.
// The first firing of a step fires in the marking before the step, each
// later one (the immediate firings after a timed one, the rest of a batch
// or of a leap) in the marking the earlier ones left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "analyser/simulation/SimAlgorithm.h"
#include "analyser/simulation/SimRecords.h"
#include "common/functions/FunctionArgument.h"

namespace kelvor::simulation {

class FiringReplay {
 public:
  using Marking = vesk::functions::FunctionArgument;

  // m is the marking before the step to come.
  void keep(const Marking& m) {
    if (before_ == nullptr)
      before_.reset(m.clone());
    else
      copy(m, *before_);
  }
  // No marking kept yet: nothing to replay from.
  bool empty() const { return before_ == nullptr; }

  // earn(firing, marking it fired in) for every firing in fired, in order;
  // a firing of k times changes the marking k times.
  template <class Earn>
  void replay(const std::vector<SimTrans>& records, const std::vector<Firing>& fired, Earn&& earn) const {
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
  static void copy(const Marking& from, Marking& to) {
    for (unsigned p = 0; p <= from.getMaxVarId(); ++p) to.set(from.get(p), p);
  }

  std::unique_ptr<Marking> before_;
  mutable std::unique_ptr<Marking> scratch_;
};

}  // namespace kelvor::simulation
