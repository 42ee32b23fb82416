/*
 * Holds a run to its iteration bound and keeps its timing. The counter is advanced from outside;
 * finished compares it with the bound, progress derives the estimate from it, and the destructor
 * divides by it for the mean time.
 */
#include "analyser/ctmc/engine/TerminationCheck.h"

#include <iostream>
#include <sstream>

#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/auxi/Seconds2String.h"
#include "common/exc/Interrupt.h"

namespace kelvor::ctmc {

namespace {

const vesk::exc::Exc::FileLine kWhere{"ctmc/solver", 239};

uint64_t maxIterations() {
  const int v = kelvor::options::oReg()->getOptionValue<kelvor::options::BasicOption<int>>("max-iterations");
  // Taken as 32 bits: -1 is the largest bound, not none.
  return static_cast<uint32_t>(v);
}

}  // namespace

// With b at 0 the option decides; an option value of 0 then makes finished true at once.
TerminationCheckBase::TerminationCheckBase(uint64_t b, bool q) : bound(b == 0 ? maxIterations() : b), quiet(q) {}

TerminationCheckBase::~TerminationCheckBase() {
  if (quiet || iterations < 2) return;
  const double it = iterationTimer.elapsedSeconds();
  std::cout << "\nEffective iteration time(secs): " << it << "\n";
  std::cout << "\nTime per iteration (secs): " << it / static_cast<double>(iterations) << "\n";
  std::cout << "\nTotal iteration time(secs) : " << totalTimer.elapsedSeconds() << "\n";
}

bool TerminationCheckBase::finished() const {
  // Interrupt and time limit come before the bound, so they raise even when the last iteration is
  // done.
  if (PROG_WAS_INTERRUPTED.load(std::memory_order_relaxed)) throw vesk::exc::InterruptExc(kWhere, "caught CTRL-C");
  if (TIME_TO_RUN != 0 && timeout()) throw vesk::exc::TimeoutExc(kWhere, TIME_TO_RUN);
  return iterations >= bound;
}

void TerminationCheckBase::progress(std::ostream& os) {
  const double now = iterationTimer.elapsedSeconds();
  const double previous = elapsed;
  elapsed = now;
  lastIterationTime = elapsed - previous;
  const uint32_t left = static_cast<uint32_t>(bound - iterations);
  // Remaining time at the mean pace so far: bound 100 with 25 done in 5 s gives 75 * 5 / 25 = 15
  // s.
  estimatedTime = iterations == 0 ? 0 : left * elapsed / static_cast<double>(iterations);
  if (quiet) return;
  std::ostringstream text;
  // A bound of 0 shows as 100%, which avoids dividing by zero.
  text << "\tProgress: " << (bound == 0 ? 100 : iterations * 100 / bound) << "% | Time :   passed "
       << vesk::aux::seconds2String(elapsed) << " estimated " << vesk::aux::seconds2String(estimatedTime);
  std::cout.flush();
  line_.show(os, text.str());
}

void TerminationCheckBase::reset() {
  iterations = 0;
  lastIterationTime = 0;
  estimatedTime = 0;
  elapsed = 0;
  // totalTimer is left running, so its figure still includes the set-up.
  iterationTimer.reset();
  line_.forget();
}

}  // namespace kelvor::ctmc
