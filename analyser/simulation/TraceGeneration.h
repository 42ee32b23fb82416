// Trace generation: chosen reward structures evaluated along simulated or
// replayed runs at the points of the output grid, averaged over the runs
// and written as CSV.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "analyser/auxi/ExportCSV.h"
#include "analyser/options/SimulationGen.h"
#include "analyser/rewards/RewardEvaluator.h"
#include "analyser/rewards/RewardMap.h"
#include "analyser/simulation/FiringReplay.h"
#include "analyser/simulation/RewardBinding.h"
#include "analyser/simulation/RewardFaults.h"
#include "analyser/simulation/SimulationOptions.h"
#include "analyser/simulation/SimulationResults.h"
#include "analyser/simulation/Simulation_Base.h"
#include "analyser/simulation/TimeCompare.h"
#include "common/auxi/DivideBy.h"
#include "common/auxi/ProgressTimer.h"
#include "common/exc/Interrupt.h"

namespace kelvor::simulation {

template <class Model, class Formula>
class TraceGeneration {
 public:
  using Element = kelvor::options::SimulationGen<Model>;
  using Evaluator = kelvor::rewards::RewardEvaluator<Model, Formula>;

  TraceGeneration(Model& model, SimulationOptions& options, Element& element, std::ostream& os, int workerId,
                  const kelvor::rewards::RewardMap& rewards)
      : model_(model),
        options_(options),
        element_(element),
        os_(os),
        workerId_(workerId),
        evaluator_(&model, true),
        rewards_(rewards) {}

  void start(const std::vector<std::string>& names) {
    init(names);
    vesk::aux::ProgressTimer progress(os_, runs_);
    for (uint64_t run = 0; run < runs_; ++run) {
      simulateRun();
      if (workerId_ < 1) ++progress;
      VESK_POLL_INTERRUPT();
    }
    writeResults(names);
  }

  void init(const std::vector<std::string>& names) {
    begin_ = options_.startTime();
    end_ = options_.stopTime();
    runs_ = options_.runCount();
    if (workerId_ < 0)
      os_ << "simulative trace generation"
          << "\n"
          << "Options"
          << "\n"
          << "runs: " << runs_ << "\n"
          << "threads: " << options_.threadCount() << "\n"
          << "begin: " << begin_ << "\n"
          << "end: " << end_ << "\n";
    simulator_ = element_.getSimulationAlgorithm(model_, options_);
    // Made now: start markings and times set before the first run apply
    // only to an existing stepping object.
    simulator_->getStepAlgorithm();
    // A time and a sum of every observed structure per output point.
    const kelvor::aux::IntervalSplitter& grid = options_.getIntervalSplit(
        sizeof(double) + sizeof(std::vector<double>) + static_cast<double>(names.size()) * sizeof(double));
    times_ = outputTimes(options_.startTime(), grid, grid.size() + 1);
    sums_.assign(times_.size(), std::vector<double>(names.size(), 0.0));
    entries_.clear();
    names_ = names;
    withFirings_ = false;
    bool readsMarkings = false;
    for (const std::string& name : names) {
      const kelvor::rewards::RewardEntries* entries = rewards_.at(name).get();
      bindRewardEntries(model_, *entries);
      entries_.push_back(evaluator_.resolve(entries));
      withFirings_ = withFirings_ || evaluator_.hasTransitionRewards(entries_.back());
      readsMarkings = readsMarkings || evaluator_.firingsReadMarkings(entries_.back());
    }
    firings_.readMarkings(readsMarkings);
    impulses_.assign(names.size(), 0.0);
  }

  const std::vector<std::vector<double>>& getSums() const { return sums_; }
  const std::vector<double>& getTimes() const { return times_; }

 private:
  // Each marking is recorded at the grid points of its stay: from its
  // entry up to, not including, the time it is left; a dead marking holds
  // at every later point.
  void simulateRun() {
    nextRow_ = 0;
    simulator_->setTempInitialTime(begin_);
    const StepRecord* r = &simulator_->next(true);
    // The start marking is entered by no firing.
    std::fill(impulses_.begin(), impulses_.end(), 0.0);
    impulsesDue_ = false;
    for (;;) {
      const bool holdsOn = r->ended || pastTime(r->time, end_);
      while (nextRow_ < times_.size() &&
             (holdsOn || (times_[nextRow_] < r->time && !closeTo(times_[nextRow_], r->time))))
        record(*r);
      if (holdsOn) return;
      firedAt_ = r->time;
      if (withFirings_) firings_.keep(*r->marking);
      r = &simulator_->next(false);
      // Earned only once a grid point records the marking.
      impulsesDue_ = withFirings_;
    }
  }

  // The impulses of every firing of the step that entered r's marking, each
  // where it fired.
  void earnFirings(const StepRecord& r) {
    std::fill(impulses_.begin(), impulses_.end(), 0.0);
    firings_.replay(simulator_->getStepAlgorithm().getTransitions(), r.fired, *r.marking,
                    [&](const Firing& f, const vesk::functions::FunctionArgument& m) {
                      for (size_t k = 0; k < entries_.size(); ++k) {
                        const double earned = checkedReward(model_, names_[k], m, firedAt_, [&] {
                          return evaluator_.evalFiring(entries_[k], m, f.transition);
                        });
                        impulses_[k] += static_cast<double>(f.times) * earned;
                      }
                    });
    impulsesDue_ = false;
  }

  // The marking's state rewards, and the impulses of the step that entered
  // it, at every grid point of its stay.
  void record(const StepRecord& r) {
    if (impulsesDue_) earnFirings(r);
    for (size_t k = 0; k < entries_.size(); ++k) {
      const double state = checkedReward(model_, names_[k], *r.marking, times_[nextRow_], [&] {
        return evaluator_.evalReward(entries_[k], *r.marking, 0, 1, Evaluator::kNoFiring);
      });
      sums_[nextRow_][k] += state + impulses_[k];
    }
    ++nextRow_;
  }

  void writeResults(const std::vector<std::string>& names) const {
    if (!options_.exportResults.hasValue() || options_.exportResults.getValue().empty()) return;
    const std::string text = options_.simInputSeparator.hasValue() ? options_.simInputSeparator.getValue() : ",";
    const unsigned precision =
        options_.precisionResults.hasValue() ? static_cast<unsigned>(options_.precisionResults.getValue()) : 6;
    kelvor::aux::ExportCSV<double, double> csv(options_.exportResults.getValue(), text.substr(0, 1), precision);
    csv.writeHeader("Time", names);
    for (size_t row = 0; row < sums_.size(); ++row)
      csv.writeVector(times_[row], sums_[row], vesk::aux::DivideBy<double>(static_cast<double>(runs_)));
  }

  Model& model_;
  SimulationOptions& options_;
  Element& element_;
  std::ostream& os_;
  int workerId_;
  Evaluator evaluator_;
  const kelvor::rewards::RewardMap& rewards_;
  std::shared_ptr<Simulation_Base> simulator_;
  double begin_ = 0;
  double end_ = 0;
  uint64_t runs_ = 0;
  std::vector<std::string> names_;
  std::vector<typename Evaluator::Resolved> entries_;
  std::vector<double> times_;
  std::vector<std::vector<double>> sums_;
  size_t nextRow_ = 0;
  // Whether some structure rewards firings, the marking the next step fires
  // in, per structure what the firings of the last step earned, whether
  // that is still to be worked out, and the time they fired at.
  bool withFirings_ = false;
  FiringReplay firings_;
  std::vector<double> impulses_;
  bool impulsesDue_ = false;
  double firedAt_ = 0;
};

}  // namespace kelvor::simulation
