// The trace of one simulation run as the PLTLc evaluation sees it: one
// element per distinct marking of the considered places, each covering the
// time from the previous element's time (0 for the first) to its own. The
// run behind it is simulated on demand.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk::functions {
class FunctionArgument;
}

namespace kelvor::ltl {

class LtlTrace {
 public:
  virtual ~LtlTrace() = default;

  virtual size_t size() const = 0;
  virtual double time(size_t i) const = 0;
  // The counts of the considered places at element i.
  virtual vesk::functions::FunctionArgument& marking(size_t i) = 0;
  // Simulates one step; true when it appended an element, false when it only
  // moved the last element's time on.
  virtual bool nextState() = 0;
  // The end time of the formula being evaluated: the stop time when one was
  // given, else the time up to which the formula needs the trace; -1 when it
  // needs no element beyond its first.
  virtual double endTime() const = 0;
  virtual bool steadyState() const = 0;
  // The last element is a dead marking: the trace ends there.
  virtual bool deadlock() const = 0;
  // Steps the steady-state detector discarded as warm-up.
  virtual uint32_t warmUp() const = 0;
};

}  // namespace kelvor::ltl
