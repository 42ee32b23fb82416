// What the structural checks and analyses of a net share: a description,
// whether a failure stops the run, and the run of a list of them in turn.
#pragma once

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace kelvor::ptnet {

class NetStep {
 public:
  virtual ~NetStep() = default;
  virtual std::string getDesc() const = 0;
  // A failed critical step stops the run.
  virtual bool isCritical() const = 0;
  virtual void setCritical(bool critical) = 0;
};

template <class Step>
class CriticalStep : public Step {
 public:
  explicit CriticalStep(bool critical) : critical_(critical) {}
  bool isCritical() const override { return critical_; }
  void setCritical(bool critical) override { critical_ = critical; }

 private:
  bool critical_;
};

// Each step's description, its findings and "ok" or an empty line on the
// error stream, then a closing empty line. run(step) says whether the step
// passed; fail(description) throws for a failed critical step, and the
// later steps do not run.
template <class Step, class Run, class Fail>
void runSteps(const std::vector<std::shared_ptr<Step>>& steps, Run run, Fail fail) {
  for (const auto& step : steps) {
    const std::string desc = step->getDesc();
    std::cerr << desc << "\n";
    if (run(*step)) {
      std::cerr << "ok\n";
      continue;
    }
    std::cerr << "\n";
    if (step->isCritical()) fail(desc);
  }
  std::cerr << "\n";
}

}  // namespace kelvor::ptnet
