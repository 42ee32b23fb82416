// The interface of every numerical solver on the chain: the caller hands a
// bundle of vectors, marks state sets, calls solve and reads the answer from
// the bundle. Each solver owns its engine and its observers.
//
// One solver works at a time: the diagonal pointer of the embedded kernels
// and the multi-level extraction settings are process-wide.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/engine/GenericSolver.h"
#include "analyser/ctmc/solver/AnalysisObserver.h"
#include "analyser/ctmc/solver/ComputationVectors.h"
#include "common/idd/Idd.h"

namespace kelvor::ctmc {


class SolverB {
 public:
  using Vector = ComputationVectors::Vector;

  // workers: the engine's thread count.
  SolverB(FiniteCTMCModel* model, uint32_t workers, ComputationVectors& vectors);
  SolverB(const SolverB&) = delete;
  SolverB& operator=(const SolverB&) = delete;

  // Takes ownership.
  virtual void addObserver(AnalysisObserver_* observer);
  // Ends the run when the option sparse is set and the solver cannot use it.
  virtual bool checkEngineSupport() = 0;
  // Deletes the observers and resets the multi-level extraction settings.
  virtual ~SolverB();
  virtual void setTrivialStates(vesk::idd::Idd& states) = 0;
  virtual void setInitialStates(vesk::idd::Idd& states) = 0;
  virtual void prepareSolving() = 0;
  // t: the time bound of the transient solvers; the others ignore it.
  virtual void solve(double t) = 0;
  virtual Vector* initialDistribution() = 0;
  virtual Vector* sum() = 0;
  virtual Vector* tmp() = 0;
  virtual Vector* b() = 0;
  // The exit rate of every state into the diag slot, published to the
  // embedded kernels.
  virtual void createDiag();
  virtual void setZeroStates(const vesk::idd::Idd& states);

  // Makes the states absorbing and recomputes the exit rates; true.
  bool setAbsorbingStates(const vesk::idd::Idd& states);

  GenericSolver& getEngine() { return engine; }

 protected:
  FiniteCTMCModel* model;
  GenericSolver engine;
  vesk::idd::Idd zeroStates;
  vesk::idd::Idd trivialStates;
  ComputationVectors* vectors;
  bool inPlace = false;
  std::vector<AnalysisObserver_*> observers;
};

// The engine's worker count for a requested one: at least 1, at most cap.
uint32_t workersFor(uint32_t threads, uint32_t cap);
// Raises Exc when a state's exit rate has no finite value: finite rates
// can add up beyond what a double holds, and every solver divides by it.
void refuseInfiniteExitRates(const ComputationVectors::Vector& diag);
// Every non-zero entry becomes its reciprocal.
void invertNonZero(ComputationVectors::Vector& v);
// The iteration bound a run with bound 0 gets: the option max-iterations.
uint64_t runBound();

}  // namespace kelvor::ctmc
