// The gathering steps: how one thread's range of the product vector is
// folded into the iterate, and whether that range has converged.
#pragma once

#include <cmath>
#include <cstdint>

#include "analyser/sidd/ExtractionMULTI.h"

namespace kelvor::ctmc {

namespace gather_detail {

// Divided by the magnitude of the new value, so that negative values are
// tested too; a ratio that is not a number (0/0) counts as converged.
inline bool changed(double now, double old, double eps) { return std::fabs(now - old) / std::fabs(now) > eps; }

// Replaces each entry of the range by next(i, old), clears the product and
// counts the step; converged while no entry moved by more than eps.
template <class A, class F>
void iterate(A& a, double eps, F next) {
  auto& x = *a.x;
  auto& y = *a.y;
  bool ok = true;
  for (uint64_t i = a.first; i < a.end; ++i) {
    const double old = x[i];
    x[i] = next(i, old);
    y[i] = 0;
    if (ok && changed(x[i], old, eps)) ok = false;
  }
  ++a.step;
  a.converged = ok;
}

// x := d x + y over the range, with diagonal entry diagonalOf(i) for entry
// i, asked once per entry in index order; from the generator's left point on the step adds its weight times x
// into the target, before it the reciprocal rate (0 unless the weights were
// mixed for a cumulative analysis, whose integral needs those steps too).
template <class A, class D>
void uniformisationStep(A& a, double eps, D diagonalOf) {
  auto& y = *a.y;
  auto& s = *a.target;
  const auto& d = *a.diag;
  const double w = a.step >= a.generator->left() ? (*a.generator)[a.step] : a.generator->reciprocalRate();
  const bool weigh = w != 0;
  iterate(a, eps, [&](uint64_t i, double old) {
    const double now = d[diagonalOf(i)] * old + y[i];
    if (weigh) s[i] += w * now;
    return now;
  });
}

// The largest relative change |now - old| / |now| so far, with one entry
// more: 0/0 and NaN tell nothing, a change to 0 is infinite. Divides only
// for a new largest one.
inline double widened(double largest, double now, double old) {
  const double d = std::fabs(now - old);
  if (!(d > largest * std::fabs(now))) return largest;
  return now == 0 ? HUGE_VAL : d / std::fabs(now);
}

// iterate for the steps that solve a system: they also give the stop rule
// the largest relative change of the range, over every entry when Measure
// is set. Without it a range the change test accepts has it all the same:
// the test divides every entry of such a range.
template <bool Measure, bool Write, class A, class F>
void iterateMeasured_(A& a, double eps, F next) {
  auto& x = *a.x;
  auto& y = *a.y;
  bool ok = true;
  double largest = 0;
  float* changes = a.changes;
  for (uint64_t i = a.first; i < a.end; ++i) {
    const double old = x[i];
    const double now = next(i, old);
    x[i] = now;
    y[i] = 0;
    if constexpr (Write) changes[i] = static_cast<float>(now - old);
    if constexpr (Measure) largest = widened(largest, now, old);
    if (ok) {
      // The quotient of changed().
      const double r = std::fabs(now - old) / std::fabs(now);
      if (r > eps) {
        ok = false;
      } else if constexpr (!Measure) {
        if (r > largest) largest = r;
      }
    }
  }
  ++a.step;
  a.converged = ok;
  a.largest = largest;
  a.measured = Measure || ok;
}

template <class A, class F>
void iterateMeasured(A& a, double eps, F next) {
  if (a.changes != nullptr)
    iterateMeasured_<true, true>(a, eps, next);
  else if (a.measure)
    iterateMeasured_<true, false>(a, eps, next);
  else
    iterateMeasured_<false, false>(a, eps, next);
}

}  // namespace gather_detail

// The caller's vectors a gathering reads besides x and the product, so that
// a run can refuse short ones before any job starts.
namespace gather_reads {
constexpr unsigned diagonal = 1;         // diag, one entry per vector entry
constexpr unsigned diagonalPerCopy = 2;  // diag, one entry per state of a copy
constexpr unsigned target = 4;
constexpr unsigned rhs = 8;
constexpr unsigned weights = 16;
}  // namespace gather_reads

template <class G>
constexpr unsigned gatherReads() {
  if constexpr (requires { G::reads; })
    return G::reads;
  else
    return 0;
}

// No gathering jobs: the loop asks the multiplication operations.
template <class A>
struct GatherNothing_ {
  static constexpr bool exists = false;
};

// The in-place sweeps finish their rows inside the jobs: no gathering jobs.
template <class A>
struct GatherGaussSeidelHOM_ {
  static constexpr bool exists = false;
};
template <class A>
struct GatherGaussSeidelLIN_ {
  static constexpr bool exists = false;
};

template <class A>
struct GatherJacobiHOM_ {
  static constexpr bool exists = true;
  static constexpr unsigned reads = gather_reads::diagonal;
  static void gather(A& a) {
    auto& y = *a.y;
    const auto& d = *a.diag;
    const double w = a.relaxation;
    // Without inflow a state holds no mass, also where nothing leaves it
    // (vanishing and absorbing states): 0, not 0/0.
    gather_detail::iterateMeasured(a, 1e-6, [&](uint64_t i, double old) {
      const double now = y[i] == 0 ? 0.0 : y[i] / d[i];
      return w == 1 ? now : (1 - w) * old + w * now;
    });
  }
};

template <class A>
struct GatherJacobiLIN_ {
  static constexpr bool exists = true;
  static constexpr unsigned reads = gather_reads::rhs;
  static void gather(A& a) {
    auto& y = *a.y;
    const auto& b = *a.b;
    gather_detail::iterateMeasured(a, 1e-6, [&](uint64_t i, double) { return y[i] + b[i]; });
  }
};

// Plain products: no test, the converged flag stays false.
template <class A>
struct GatherSimpleMatrixVector_ {
  static constexpr bool exists = true;
  static void gather(A& a) {
    auto& x = *a.x;
    auto& y = *a.y;
    for (uint64_t i = a.first; i < a.end; ++i) {
      x[i] = y[i];
      y[i] = 0;
    }
  }
};

template <class A>
struct GatherSimpleMatrixVectorEmbedded_ : GatherSimpleMatrixVector_<A> {};

// One uniformisation step; steps from the left point on add their weight.
template <class A>
struct GatherTransient_ {
  static constexpr bool exists = true;
  static constexpr unsigned reads = gather_reads::diagonal | gather_reads::target | gather_reads::weights;
  static void gather(A& a) {
    gather_detail::uniformisationStep(a, 1.25e-7, [](uint64_t i) { return i; });
  }
};

// The same step over the copies of a reward-level model: the diagonal has
// one copy's length and serves every copy.
template <class A>
struct GatherTransientMULTI_ {
  static constexpr bool exists = true;
  static constexpr unsigned reads = gather_reads::diagonalPerCopy | gather_reads::target | gather_reads::weights;
  static void gather(A& a) {
    const uint64_t perCopy = kelvor::sidd::ExtractionMULTI::getInstance().statesPerCopy;
    if (perCopy == 0) {
      gather_detail::uniformisationStep(a, 1e-6, [](uint64_t i) { return i; });
      return;
    }
    // i mod perCopy, counted along: the step asks once per entry, in index
    // order, and a division per entry would cost as much as the product.
    uint64_t state = a.first % perCopy;
    gather_detail::uniformisationStep(a, 1e-6, [perCopy, &state](uint64_t) {
      const uint64_t s = state;
      if (++state == perCopy) state = 0;
      return s;
    });
  }
};

// Before the left point every step counts with the reciprocal rate.
template <class A>
struct GatherCumulativeTransient_ {
  static constexpr bool exists = true;
  static constexpr unsigned reads = gather_reads::diagonal | gather_reads::target | gather_reads::weights;
  static void gather(A& a) {
    auto& y = *a.y;
    auto& s = *a.target;
    const auto& d = *a.diag;
    const double f = a.step < a.generator->left() ? a.generator->reciprocalRate() : (*a.generator)[a.step];
    gather_detail::iterate(a, 1.25e-7, [&](uint64_t i, double old) {
      const double now = d[i] * old + y[i];
      s[i] += now * f;
      return now;
    });
  }
};

// Vanishing-state elimination before the product: converged while nothing
// is propagated any more.
template <class A>
struct GatherBWDShifting_ {
  static constexpr bool exists = true;
  static void gather(A& a) {
    auto& x = *a.x;
    auto& y = *a.y;
    auto& acc = *a.target;
    bool zero = true;
    double moved = 0;
    double mass = 0;
    for (uint64_t i = a.first; i < a.end; ++i) {
      x[i] = y[i];
      y[i] = 0;
      acc[i] += x[i];
      moved += std::fabs(x[i]);
      mass += std::fabs(acc[i]);
      if (x[i] != 0) zero = false;
    }
    a.converged = zero;
    a.moved = moved;
    a.mass = mass;
  }
};

}  // namespace kelvor::ctmc
