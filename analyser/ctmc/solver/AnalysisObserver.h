// What a solver calls after every time point it reaches.
#pragma once

namespace kelvor::ctmc {

class AnalysisObserver_ {
 public:
  virtual void operator()(double time) = 0;
  virtual ~AnalysisObserver_() = default;
};

}  // namespace kelvor::ctmc
