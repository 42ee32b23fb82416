// The simulative analyses: an explicit store of the markings met, each with
// a probability, estimated by simulation runs. The interval analyses start,
// for every grid interval, runs from every state that carries probability,
// as many as its share of the runs, and carry the probability to the states
// the runs are in at the end of the interval.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "analyser/options/SimulationGen.h"
#include "analyser/rewards/RewardEvaluator.h"
#include "analyser/simulation/AnalysisNode.h"
#include "analyser/simulation/Observer.h"
#include "analyser/simulation/SimulationOptions.h"
#include "analyser/simulation/Simulation_Base.h"
#include "analyser/simulation/TimeCompare.h"
#include "common/auxi/ProgressTimer.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"

namespace kelvor::simulation {

class SimulativeAnalyser {
 public:
  virtual ~SimulativeAnalyser() = default;
  virtual void operator()() = 0;
  virtual void addObserver(std::shared_ptr<analysis::Observer> observer) = 0;
  // The number of distinct states met.
  virtual uint64_t getNrStates() const = 0;
  virtual void printStates() const = 0;
  virtual const analysis::Store& getStateSpace() const = 0;
};

template <class Impl, class Model, class Formula>
class SimulativeAnalysis : public SimulativeAnalyser {
 public:
  using Element = kelvor::options::SimulationGen<Model>;

  SimulativeAnalysis(Model& model, SimulationOptions& options, Element& element, std::ostream& os)
      : model_(model), options_(options), element_(element), os_(os), evaluator_(&model, true) {}

  void operator()() override { static_cast<Impl&>(*this).Implementation(); }
  void addObserver(std::shared_ptr<analysis::Observer> observer) override { observers_.push_back(std::move(observer)); }
  uint64_t getNrStates() const override { return store_.highWater(); }
  const analysis::Store& getStateSpace() const override { return store_; }
  // The runs started so far.
  uint64_t getRunCount() const { return runCounter_; }

  void printStates() const override {
    os_ << "id : (";
    const auto& places = model_.getPlOrder();
    for (uint32_t i = 0; i < places.size(); ++i) os_ << (i == 0 ? "" : ",") << places[i]->getName();
    os_ << ")\n";
    uint64_t number = 0;
    for (uint64_t i = 0; i < store_.highWater(); ++i) {
      const auto index = static_cast<analysis::Store::Index>(i);
      if (!store_.isActive(index)) continue;
      os_ << number++ << " : (";
      const auto counts = store_.marking(index);
      for (size_t k = 0; k < counts.size(); ++k) os_ << (k == 0 ? "" : ",") << counts[k];
      os_ << ")\n";
    }
  }

 protected:
  using Index = analysis::Store::Index;

  // Runs alone, so every state gets all the runs whatever threads says.
  void init() {
    for (uint64_t i = 0; i < store_.highWater(); ++i) {
      analysis::Node& n = store_.node(static_cast<Index>(i));
      n.prob = n.probNext = n.valueNext = 0;
    }
    endTime_ = options_.stopTime();
    runsPerState_ = options_.runCount();
    os_ << "simulative analysis"
        << "\n"
        << "Options"
        << "\n"
        << "runs: " << runsPerState_ << "\n"
        << "threads: " << options_.threadCount() << "\n"
        << "end: " << endTime_ << "\n";
    simulator_ = element_.getSimulationAlgorithm(model_, options_);
    // Made now: start markings and times set before the first run apply
    // only to an existing stepping object.
    simulator_->getStepAlgorithm();
  }

  Index storeState(const vesk::functions::FunctionArgument& marking, int kind = 0) {
    const Index i = store_.add(marking);
    analysis::Node& n = store_.node(i);
    if (!n.stored) {
      n.marking.reset(marking.clone());
      n.stored = true;
      n.kind = kind;
    }
    return i;
  }

  void notify(double time) {
    for (const auto& o : observers_) (*o)(time, store_);
  }

  // Restarting at every grid point restarts every deterministic delay too,
  // so a delay longer than a grid step would never fire.
  void refuseDeterministicOnSplitGrid(const kelvor::aux::IntervalSplitter& grid) const {
    if (grid.size() <= 1 || model_.getDeterministicTransitions().empty()) return;
    std::string names;
    for (uint32_t t : model_.getDeterministicTransitions())
      names += (names.empty() ? "" : ", ") + model_.getTrOrder()[t]->getName();
    throw vesk::exc::Exc(VESK_HERE,
                         "the simulative analyses restart their runs at every output time point, which restarts the "
                         "delays of deterministic transitions; use a single interval (split-interval) with: " +
                             names);
  }

  // The analyses over the output grid. Impl provides
  //   kind(): the kind of the nodes it stores;
  //   beginRun(): before each run;
  //   onRecord(record, transition, entered, tau, share): once per marking
  //     of a run, the start one included (transition -1), with the time the
  //     run entered it;
  //   atEnd(end, source, share, K): the run is past tau in state end;
  //   closeInterval(node): the node's value once the interval is done.
  void intervalAnalysis(const vesk::exc::Exc::FileLine& where) {
    init();
    const kelvor::aux::IntervalSplitter& grid = options_.getIntervalSplit();
    refuseDeterministicOnSplitGrid(grid);
    vesk::aux::ProgressTimer progress(os_, grid.size());
    auto& impl = static_cast<Impl&>(*this);
    simulator_->resetInitialMarking();
    simulator_->setTempInitialTime(0);
    const StepRecord& first = simulator_->next(true);
    if (first.fired.empty()) {
      store_.node(storeState(*first.marking, impl.kind())).prob = 1;
    } else {
      // A vanishing start marking is left at once, by immediate firings
      // chosen by their weights: one draw would put all the probability on
      // one of the markings they lead to.
      const double share = 1.0 / static_cast<double>(runsPerState_);
      store_.node(storeState(*first.marking, impl.kind())).prob += share;
      for (uint64_t k = 1; k < runsPerState_; ++k)
        store_.node(storeState(*simulator_->next(true).marking, impl.kind())).prob += share;
    }
    notify(0);
    double t = 0;
    for (double w : grid) {
      const double tau = t + w;
      for (uint64_t i = 0; i < store_.highWater(); ++i) {
        const auto source = static_cast<Index>(i);
        const double p = store_.node(source).prob;
        if (std::fabs(p) < 0x1p-52) continue;
        const auto K = static_cast<uint64_t>(std::ceil(static_cast<double>(runsPerState_) * p));
        if (K == 0) continue;
        simulator_->setTempInitialMarking(*store_.node(source).marking);
        simulator_->setTempInitialTime(t);
        const double share = p / static_cast<double>(K);
        for (uint64_t k = 0; k < K; ++k) {
          impl.beginRun();
          ++runCounter_;
          const StepRecord* r = &simulator_->next(true);
          double entered = t;
          impl.onRecord(*r, -1, entered, tau, share);
          while (!r->ended && !pastTime(r->time, tau)) {
            entered = r->time;
            r = &simulator_->next(false);
            impl.onRecord(*r, r->transition, entered, tau, share);
          }
          impl.atEnd(storeState(*r->marking, impl.kind()), source, share, K);
        }
      }
      for (uint64_t i = 0; i < store_.highWater(); ++i) {
        analysis::Node& n = store_.node(static_cast<Index>(i));
        n.prob = n.probNext;
        impl.closeInterval(n);
        n.valueNext = 0;
        n.probNext = 0;
      }
      notify(tau);
      ++progress;
      vesk::exc::pollInterrupt(where);
      t = tau;
    }
  }

  Model& model_;
  SimulationOptions& options_;
  Element& element_;
  std::ostream& os_;
  kelvor::rewards::RewardEvaluator<Model, Formula> evaluator_;
  std::shared_ptr<Simulation_Base> simulator_;
  double endTime_ = 0;
  uint64_t runsPerState_ = 0;
  uint64_t runCounter_ = 0;
  analysis::Store store_;
  std::vector<std::shared_ptr<analysis::Observer>> observers_;
};

}  // namespace kelvor::simulation
