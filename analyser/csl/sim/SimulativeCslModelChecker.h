// The simulative checker of CSL and CSRL formulas: every formula is
// evaluated on simulation runs of the net, one sample per run (for a
// steady-state formula the run's time-weighted mean), and reported with a
// confidence interval, mean, variance and, under a bound, a verdict.
//
// The coordinating instance (index -1) binds every function, builds the
// list of formulas and writes sim-stop before any worker exists. With two
// or more threads it then makes one worker instance per thread, each with
// its own simulator made here, in worker order, so that the seeds they draw
// follow that order; after every thread has joined it merges their samples
// in worker order. Workers only read what they share.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analyser/auxi/Accumulator.h"
#include "analyser/auxi/ExportCSV.h"
#include "analyser/csl/CSLFormula.h"
#include "analyser/csl/sim/CslStateFormulas.h"
#include "analyser/options/SimulationGen.h"
#include "analyser/rewards/RewardMap.h"
#include "analyser/simulation/FiringReplay.h"
#include "analyser/simulation/SimulationOptions.h"
#include "analyser/simulation/Simulation_Base.h"
#include "analyser/simulation/StateSpace.h"
#include "common/auxi/ProgressTimer.h"

namespace kelvor::csl {

// What the store keeps of a marking visited in a steady-state run.
struct Node {
  // value is known for the current steady-state formula.
  bool evaluated = false;
  // Total time the run spent in the marking.
  double sojourn = 0;
  // sojourn over the run's time at the last convergence test.
  double fraction = 0;
  // What the marking earns per time unit: its state rewards and the
  // rewards of the transitions with a rate at their rates.
  double value = 0;
  // The rewards of firings of transitions without a rate (immediate,
  // deterministic and scheduled ones) earned on entering it, over the run.
  double impulse = 0;
};

template <class MarkovModel_, class Atom>
class SimulativeCslModelChecker {
 public:
  using Formula = CSLFormula<Atom>;
  using FormulaList = std::list<Formula>;
  using Rep = vesk::formula::FormulaRep;
  using RewardMap = kelvor::rewards::RewardMap;
  using Rewards = kelvor::rewards::RewardEntries;
  using Gen = kelvor::options::SimulationGen<MarkovModel_>;
  using StateFormulas = CslStateFormulas<MarkovModel_, Atom>;
  using Accumulator = kelvor::stat::Accumulator;
  // A formula to run, with its result slot (its position in the input)
  // and the horizon of its runs.
  struct Entry {
    size_t slot;
    const Rep* formula;
    double horizon;
  };
  using Entries = std::vector<Entry>;

  SimulativeCslModelChecker(MarkovModel_& model, kelvor::simulation::SimulationOptions& options, Gen& simulatorGen,
                            std::ostream& out, int index);
  SimulativeCslModelChecker(const SimulativeCslModelChecker&) = delete;
  SimulativeCslModelChecker& operator=(const SimulativeCslModelChecker&) = delete;
  ~SimulativeCslModelChecker();

  // Where the filter dialogue reads its answers (standard input unless set).
  void setInput(std::istream& in) { in_ = &in; }

  void check(const FormulaList& formulas, const RewardMap& rewardMap);
  // End time, the formulas that can run, simulator and trace file.
  void initData(Entries& formulasToCheck, const FormulaList& formulas);
  void checkNormalized(const Entries& formulasToCheck, const RewardMap& rewardMap, int64_t runs);
  void writeResults(const FormulaList& formulas);
  // One run of one top-level formula.
  Accumulator check(const Rep* formula, const RewardMap& rewardMap);
  // 1 holds, 0 fails, -1 undecided.
  int abstract(const Rep* comparison, double lo, double hi) const;

  // --- one run ---
  void nextState(bool first, const Rewards* rewards);
  void exportTrace(double time, const Rewards* rewards);
  bool evalPathFormula(const Rep* path);
  bool evalRewardPathFormula(const Rep* path, const Rewards& rewards);
  // stateFormula null: every marking counts.
  Accumulator evalSteadyState(const Rep* stateFormula, const Rewards* rewards);
  Accumulator evalRewardFormula(const Rep* rewardPath, const Rewards& rewards);
  // ratedFirings false: only the firings of transitions without a rate.
  double evalReward(const Rewards& rewards, double from, double to, bool withTransitionRewards,
                    bool ratedFirings = true) const;
  bool evalStateFormula(const Rep* formula) const;
  double checkEndTime(const Rep* formula) const { return stateFormulas.checkEndTime(formula); }
  void setPlaceIds(const Rep* formula) const { stateFormulas.setPlaceIds(formula); }

  // --- results, read by the coordinator and the tests ---
  const std::vector<Accumulator>& getAccumulators() const { return accumulators; }
  const std::vector<uint32_t>& getRunsPerFormula() const { return runsPerFormula; }
  double getEndTime() const { return endTime; }

 private:
  // A worker's share of initData and check, on the coordinating thread.
  void prepareWorker(const SimulativeCslModelChecker& coordinator, size_t slots);
  void startRun();
  bool withinHorizon() const;
  bool withinHorizonAt(double t) const;
  double bound(const vesk::functions::Function* f) const;
  double tIn() const { return entryTime; }
  double tOut() const { return step->time; }
  void convergenceTest();
  void giveValue(Node& node, const Rep* stateFormula, const Rewards* rewards);
  // The reward the structure earns per time unit in the current marking.
  double rewardRate(const Rewards& rewards);
  // Of firing kind stochastic: the transition has a rate.
  bool rated(uint32_t t) const;
  // A reward entry's value in m; one no result can use ends the run naming
  // the structure and the marking.
  double rewardValue(const vesk::functions::Function* f, const vesk::functions::FunctionArgument& m) const;
  void indexTransitions();
  // The formula's runs each give one long-run mean.
  static bool steadyStateSummary(const Rep* formula);
  // Some operator of the formula asks for the long run.
  static bool hasSteadyStateOperator(const Rep* formula);
  Accumulator filter(const Rep* formula, const RewardMap& rewardMap);
  // The dialogue after failed searches: true to go on.
  bool askToContinue();
  // The reward structure a node names, null when the map lacks it.
  static const Rewards* rewardsOf(const Rep* formula, const RewardMap& rewardMap);

  MarkovModel_& model;
  kelvor::simulation::SimulationOptions& options;
  Gen& simulatorGen;
  std::ostream& out;
  int index;
  std::unique_ptr<kelvor::aux::ExportCSV<double, unsigned>> traceExport;
  std::shared_ptr<kelvor::simulation::Simulation_Base> simulator;
  double endTime = -1;
  // The reward structure the current formula reads, for the errors.
  std::string rewardName_;
  const kelvor::simulation::StepRecord* step = nullptr;
  std::vector<std::string> transitionNames;
  std::unordered_map<std::string, uint32_t> transitionIndex_;
  double entryTime = 0;
  int32_t lastTransition = -1;
  uint64_t stepCount = 0;
  uint32_t runCount = 0;
  std::vector<uint32_t> runsPerFormula;
  std::vector<Accumulator> accumulators;
  std::shared_ptr<kelvor::statespace::StateSpace<Node>> stateSpace;
  Node* currentNode = nullptr;
  bool converged = false;

  StateFormulas stateFormulas;
  std::istream* in_;
  std::unique_ptr<vesk::aux::ProgressTimer> progress_;
  std::vector<unsigned> tokens_;
  // The marking before the step, from which its firings are replayed: a
  // firing earns where it happens.
  kelvor::simulation::FiringReplay firings_;
};

}  // namespace kelvor::csl

#include "analyser/ctmc/chain/MarkovModel.h"

namespace kelvor::csl {
extern template class SimulativeCslModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;
}  // namespace kelvor::csl
