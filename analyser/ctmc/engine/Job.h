// What the worker threads run: jobs, and the operations that the engine's
// jobs wrap.
#pragma once

#include <exception>

#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

class AbstractJob {
 public:
  virtual ~AbstractJob() = default;
  // false: the worker ends after this job.
  virtual bool execute() = 0;
};

class OperationBase {
 public:
  virtual ~OperationBase() = default;
  virtual bool perform() = 0;
  // The converged flag after the last perform.
  virtual bool steadyStateFound() = 0;
  // What the last perform caught, for its runner to raise on its own thread.
  virtual std::exception_ptr failure() const { return nullptr; }
};

// Ends the run for a failure an operation caught: the exception family
// through ERROR with its message alone, anything else rethrown.
inline void endRunOnFailure(const std::exception_ptr& failure) {
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (const vesk::exc::Exc& e) {
    ERROR("%s", e.getMsg().c_str());
  }
}

// One perform on the calling thread, as the model operations run jobs.
inline void performOnce(OperationBase& op) {
  op.perform();
  endRunOnFailure(op.failure());
}

// Borrows its operation; the engine deletes operations itself.
template <class Op>
class ConcreteJob : public AbstractJob {
 public:
  explicit ConcreteJob(Op op) : op_(op) {
    if (op_ == nullptr) ERROR("invalid job created!");
  }
  bool execute() override { return op_->perform(); }

 private:
  Op op_;
};

class TerminateJob : public AbstractJob {
 public:
  bool execute() override { return false; }
};

}  // namespace kelvor::ctmc
