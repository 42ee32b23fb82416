// The gathering operation of one thread's range.
#pragma once

#include "analyser/ctmc/engine/Job.h"

namespace kelvor::ctmc {

template <class Gather, class Check, class Arg>
class ResultGathering : public OperationBase {
 public:
  explicit ResultGathering(Arg* arg) : arg_(arg) {}
  bool perform() override {
    Gather::gather(*arg_);
    return true;
  }
  bool steadyStateFound() override { return arg_->converged; }

 private:
  Arg* arg_;
};

}  // namespace kelvor::ctmc
