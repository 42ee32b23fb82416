// What the worker threads run: jobs, and the operations that the engine's
// jobs wrap.
#pragma once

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
};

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
