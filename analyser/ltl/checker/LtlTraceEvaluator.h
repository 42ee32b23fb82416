// Evaluation of PLTLc formulas on the trace of one simulation run. The trace
// is extended only while a formula is undecided and its time bounds allow.
// A result is the position at which the evaluation stopped and the set of
// valuations of the free variables for which the formula holds (empty for
// false, full for true).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <utility>

#include "analyser/ltl/LTLFormula.h"
#include "analyser/ltl/checker/LtlTrace.h"
#include "common/idd/Idd.h"

namespace kelvor::ltl {

template <class Atom>
class LtlTraceEvaluator {
 public:
  using Formula = LTLFormula<Atom>;
  struct Result {
    size_t position = 0;
    vesk::idd::Idd domain;
  };

  // Warnings go to out; neither is owned.
  LtlTraceEvaluator(LtlTrace& trace, std::ostream& out) : trace_(trace), out_(out) {}

  // The path or steady-state formula below a P or S operator, evaluated from
  // position 0; other formulas give (0, empty).
  Result check(const Formula& f);
  Result evalLtlForm(const Formula& f, size_t i);
  // A comparison of two functions on the marking of element i.
  vesk::idd::Idd evalComp(const Formula& f, size_t i);
  // The valuations of the free variable below reference that satisfy the
  // comparison with its function's value on element i.
  vesk::idd::Idd abstractAtomic(const Formula& reference, const Formula& comparison, size_t i);
  // Walks the run until the steady state is detected and sets the run value
  // to the share of time after the warm-up in which f held.
  Result evalSteadyState(const Formula& f, size_t i);

  // The time up to which f needs the trace: 4294967295 for unbounded
  // operators, -1 when it needs no element beyond its first.
  static double checkEndTime(const Formula& f);
  // The verdict of a probability bound on the interval [lo, hi]: 1 true,
  // 0 false, -1 undecided.
  static int abstract(const Formula& bound, double lo, double hi);

  // The value a run adds for a formula that holds; 1 unless a steady-state
  // evaluation set it.
  double runValue() const { return runValue_; }
  void setRunValue(double v) { runValue_ = v; }

 private:
  struct Step {
    double duration;
    bool held;
  };

  double end() const;
  double prevTime(size_t i) const { return i == 0 ? 0.0 : trace_.time(i - 1); }
  // Moves to the next element, simulating a step at the last one; false when
  // the trace cannot grow any further (steady state, deadlock, past the end).
  bool advance(size_t& i);
  Result until(const Formula& f, size_t i, double lo, double hi, bool timed);
  double steadyStateShare(bool dead) const;

  LtlTrace& trace_;
  std::ostream& out_;
  double runValue_ = 1;
  // Per step of the steady-state walk: the trace time it covers and whether
  // the formula held for every valuation.
  std::deque<Step> steps_;
};

}  // namespace kelvor::ltl

namespace vesk::il {
class ILFormula;
}

namespace kelvor::ltl {
extern template class LtlTraceEvaluator<vesk::il::ILFormula>;
}  // namespace kelvor::ltl
