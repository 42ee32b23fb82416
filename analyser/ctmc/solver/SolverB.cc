/*
 * Provides what the solvers share: the engine, the observers and the computation of exit rates.
 * Changing the absorbing states triggers createDiag, which fills the diagonal, rejects non-finite
 * rates and then publishes the vector to the kernels. Solvers that need reciprocals invert that
 * same vector later, so it holds plain rates only until then.
 */
#include "analyser/ctmc/solver/SolverB.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/ctmc/engine/TerminationCheck.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/auxi/Timer.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"
#include "common/idd/StateNr.h"

namespace kelvor::ctmc {

// The floor of 1 wins over the cap: 0 threads give 1 worker, 8 threads give 8 under a cap of 256
// and 1 under a cap of 1.
uint32_t workersFor(uint32_t threads, uint32_t cap) { return std::max<uint32_t>(1, std::min(threads, cap)); }

void invertNonZero(ComputationVectors::Vector& v) {
  for (unsigned long i = 0; i < v.getSize(); ++i)
    if (v[i] != 0) v[i] = 1.0 / v[i];
}

uint64_t runBound() {
  // Asks a termination check built with bound 0 which bound it settled on, so callers need not
  // repeat its rule.
  const TerminationCheckBase probe(0, true);
  return probe.bound;
}

SolverB::SolverB(FiniteCTMCModel* m, uint32_t workers, ComputationVectors& v)
    : model(m), engine(workers), zeroStates(), trivialStates(), vectors(&v) {}

SolverB::~SolverB() {
  // The solver owns its observers: each must come from new, be added once and not be deleted
  // elsewhere.
  for (AnalysisObserver_* o : observers) delete o;
  observers.clear();
  kelvor::sidd::ExtractionMULTI::getInstance().reset();
}

void SolverB::addObserver(AnalysisObserver_* observer) { observers.push_back(observer); }

void SolverB::setZeroStates(const vesk::idd::Idd&) {}

bool SolverB::setAbsorbingStates(const vesk::idd::Idd& states) {
  const bool changed = model->setAbsorbingStates(states);
  std::cout << "#absorbing states: " << vesk::idd::getStateNr(states) << "/"
            << vesk::idd::getStateNr(model->getReachableStates()) << "\n";
  // The old exit rates no longer match the changed chain. The call is virtual, so a solver over
  // levels recomputes all of its levels.
  if (changed) createDiag();
  return changed;
}

void SolverB::createDiag() {
  vesk::aux::Timer timer;
  MESSAGE("Computing exit rates ...");
  std::cout.flush();
  auto& multi = kelvor::sidd::ExtractionMULTI::getInstance();
  // Put back also when the engine raises.
  struct Restore {
    // The references are declared first because the saved values below are initialised from them,
    // in declaration order and before anything is changed.
    kelvor::sidd::ExtractionMULTI& multi;
    FiniteCTMCModel& chain;
    uint32_t copies = multi.copyCount;
    uint64_t perCopy = multi.statesPerCopy;
    unsigned level = chain.cacheLevel;
    ~Restore() {
      multi.copyCount = copies;
      multi.statesPerCopy = perCopy;
      chain.cacheLevel = level;
    }
  } restore{multi, *model};
  multi.copyCount = 1;
  if (!inPlace) {
    // Flipped, but never the terminal level: the replay has nothing to
    // cache there.
    const unsigned places = static_cast<unsigned>(model->getPlOrder().size());
    // With 10 places, level 3 becomes 7. Level 0 gives 10 and is clipped to 9; a level of 12 wraps
    // round to a huge unsigned value and is clipped to 9 too.
    unsigned level = places - restore.level;
    if (level >= places) level = places == 0 ? 0 : places - 1;
    model->cacheLevel = level;
  }
  Vector& diag = vectors->diagVector();
  const unsigned long n = model->getStateIndex().getStateNr();
  Vector none(0, false);
  if (model->hasTimelessOrTimed() || inPlace) {
    // Multiplying the matrix by a vector of ones yields its row sums: rates 2 and 3 out of a state
    // give 5.
    diag = 1.0;
    Vector work(n, true);
    work = 0.0;
    engine.solve<C05, NoDetectionCheck>(diag, work, model, none, none, none, 1, 1, true, false, nullptr, true,
                                        !inPlace);
  } else {
    diag = 0.0;
    Vector unread(1, true);
    unread = 0.0;
    engine.solve<C02, NoDetectionCheck>(unread, diag, model, none, none, none, 1, 1, true, false, nullptr, true, true);
  }
  refuseInfiniteExitRates(diag);
  MESSAGE("finished (%f secs)\n\n", timer.elapsedSeconds());
  MVE::diag = &diag;
}

void refuseInfiniteExitRates(const ComputationVectors::Vector& diag) {
  const uint64_t n = diag.getSize();
  for (uint64_t i = 0; i < n; ++i) {
    // Stops at the first bad entry. The number reported is the vector index, so with 100 states
    // per level 205 means state 5 of level 2.
    if (std::isfinite(diag[i])) continue;
    std::ostringstream text;
    text << "the exit rate of the state " << i << " is " << (std::isnan(diag[i]) ? "not a number" : "infinite")
         << ": the rates of the transitions enabled there add up to more than a double holds";
    throw vesk::exc::Exc(VESK_HERE, text.str());
  }
}

}  // namespace kelvor::ctmc
