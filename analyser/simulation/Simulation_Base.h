// What callers see of a simulation: the whole run with its result files,
// and stepping one run event by event on the caller's thread.
#pragma once

#include <memory>
#include <vector>

#include "analyser/simulation/SimAlgorithm.h"
#include "common/functions/FunctionArgument.h"

namespace kelvor::simulation {

class Simulation_Base {
 public:
  virtual ~Simulation_Base();

  // Every run on the worker threads, then the result files.
  virtual void start() = 0;
  // A copy owned by the caller, with the sums as they stand and a fresh
  // stepping object whose seeds are drawn now.
  virtual Simulation_Base* clone() const = 0;
  virtual MarkingPtr getInitialMarking() const = 0;
  // The start marking of the stepping runs, from the next next(true) on;
  // before the first next nothing changes. One entry per place.
  virtual void setTempInitialMarking(const std::vector<unsigned>& tokens) = 0;
  virtual void setTempInitialMarking(const vesk::functions::FunctionArgument& marking) = 0;
  virtual void resetInitialMarking() = 0;
  virtual void setTempInitialTime(double time) = 0;
  virtual void resetInitialTime() = 0;
  // Raises InterruptExc or TimeoutExc before any step; the record is
  // updated in place by later calls.
  virtual const StepRecord& next(bool restart) = 0;
  virtual const std::vector<double>& getSpResults() const = 0;
  // The algorithm object of the stepping interface, made on first use.
  virtual SimAlgorithm& getStepAlgorithm() = 0;
};

}  // namespace kelvor::simulation
