// Whether an iterate of a linear system holds its digits. The change test
// of the gatherings accepts an iterate whose entries moved by at most 1e-6
// in the last step; an iteration that contracts by rho per step is then
// still about change * rho / (1 - rho) away from its limit, which is far
// more than the change where rho is near 1. The rule takes the largest
// relative change of the steps (of every eighth one and the first ones, of
// every one from the first accepted iterate on, and of every accepted one,
// whose change test divides every entry anyway), estimates rho from the
// last ones, and settles an accepted iterate only when that remaining
// distance is below the bound. Where one slow mode (or a pair of opposite
// sign) is seen to dominate the changes, it may also move the iterate onto
// the limit that the mode approaches, and go on from there.
//
// Runs on the engine's thread between iterations; the vectors it keeps
// have the iterate's length. Its result does not depend on the threads.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/mult/ProbVector.h"

namespace kelvor::ctmc {

class StopRule {
 public:
  using Vector = kelvor::mult::ProbVector<double, unsigned long>;

  // The relative distance to the limit an iterate may have.
  static constexpr double kBound = 5e-7;

  enum class Verdict {
    goOn,      // the change test has not accepted the iterate
    settled,   // accepted, and within the bound
    unsettled  // accepted, but not known to be within the bound
  };

  // Before the first iteration of a run over vectors of length n.
  void start(uint64_t n);
  // Before iteration step (from 1): whether it must measure the change of
  // every entry, and where that change is to go, or null while the rule
  // keeps none. Single precision does: the changes only fit the rate and
  // move the iterate by far less than it.
  bool measures(uint64_t step) const;
  float* changes();
  // For iterations that do not measure their change themselves: the
  // iterate before, and after the iteration the largest relative change,
  // the changes written where changes() said.
  void before(const Vector& x);
  double measure(const Vector& x, float* changes) const;
  // After iteration step with its largest relative change, when known;
  // accepted: the change test's verdict (an accepted iterate's change is
  // known). With extrapolate, an unsettled iterate may be moved.
  Verdict after(Vector& x, uint64_t step, double largest, bool known, bool accepted, bool extrapolate);

  // Right after a step whose change is known: whether, going on at the
  // present rate, the changes will not have come down to the bound within
  // the given number of further steps; false while too few steps tell.
  bool beyond(uint64_t steps) const;

  // The estimate of the last call of after (rho, and the distance), for
  // the tests.
  double contraction() const { return rho_; }
  double distance() const { return distance_; }
  uint32_t extrapolations() const { return extrapolations_; }

 private:
  struct Change {
    uint64_t step;
    double largest;
  };

  // rho over a stretch of at least kWindow steps, or of what there is.
  double windowRate(size_t last) const;
  double estimate() const;
  bool extrapolated(Vector& x);

  uint64_t n_ = 0;
  std::vector<double> previous_;
  // The changes of the last three steps, from latest_ on; made when the
  // first accepted iterate is not settled, released by start.
  std::vector<float> changes_[3];
  uint32_t latest_ = 0;
  bool keeping_ = false;
  // Every step is measured once an accepted iterate was not settled.
  bool unsettled_ = false;
  // The known changes since the start or the last extrapolation; how many
  // steps the change vectors hold of that stretch.
  std::vector<Change> history_;
  uint32_t kept_ = 0;
  // rho as estimated before the last extrapolation: the modes it left
  // contract no faster.
  double floor_ = 0;
  double rho_ = 0;
  double distance_ = 0;
  uint32_t extrapolations_ = 0;
};

}  // namespace kelvor::ctmc
