// The default variant of the analysis: Interval Decision Diagrams, with
// the stochastic analyses. A run takes one of two roads: the simulative one
// works on the Markov model of the net alone; the numerical one runs the
// generic pipeline and then, when anything quantitative is asked for, the
// analyses of the chain over the reachability set.
#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analyser/csl/CSLFormula.h"
#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ltl/LTLFormula.h"
#include "analyser/mult/VectorPrinter.h"
#include "analyser/options/LINSolverGen.h"
#include "analyser/options/SimulationGen.h"
#include "analyser/options/VectorFormatterGen.h"
#include "analyser/process/RSBasedAnalysis.h"
#include "analyser/process/RSBasedPTNetCfg.h"
#include "analyser/rewards/RewardMap.h"

namespace vesk::functions {
class Function;
}
namespace kelvor::simulation {
struct SimulationOptions;
}

namespace kelvor::process {

class IddRSBased : public RSBasedAnalysis<RSBasedPTNetIddCfg> {
 public:
  using Base = RSBasedAnalysis<RSBasedPTNetIddCfg>;
  using SolverOption = kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::LINSolverGen>, true>;
  using FormatterOption = kelvor::options::OneOfOption<
      std::shared_ptr<kelvor::options::VectorFormatterGen_<kelvor::options::DoubleProbVector>>, true>;
  using SimulatorOption =
      kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::SimulationGen<kelvor::ctmc::MarkovModel>>, true>;
  using VectorPrinter = kelvor::mult::VectorPrinter_<kelvor::options::DoubleProbVector>;
  using LTLFormulaList = std::list<kelvor::ltl::LTLFormula<vesk::il::ILFormula>>;
  using CSLFormulaList = std::list<kelvor::csl::CSLFormula<vesk::il::ILFormula>>;

  IddRSBased();
  ~IddRSBased() override;

  bool registerOptions(kelvor::options::OptionsRegistry& registry) override;
  // The base checks, then the factors the state partition divides by.
  bool checkOptions();
  bool doInit() override;
  void doProcess() override;

  virtual void readLTL(const std::string& file, LTLFormulaList& formulas) const;
  virtual void readCSL(const std::string& file, CSLFormulaList& formulas) const;
  virtual void readRewards(const Net* net, const std::string& file, kelvor::rewards::RewardMap& rewards) const;
  virtual void addSolvers(SolverOption& option) const;
  virtual void addFormatters(FormatterOption& option) const;
  virtual void addSimulators(SimulatorOption& option) const;

  // The result printer over the chosen format, print flag and precision:
  // on the file (".csv" appended unless it ends so) or, for the empty name,
  // on standard output.
  std::shared_ptr<VectorPrinter> createVectorPrinter(const std::string& file, unsigned offset);
  // Each named structure of the reward map with its entries; other names
  // are skipped.
  void listRewardStructures(const std::vector<std::string>& names) const;

  const kelvor::rewards::RewardMap& getRewardMap() const { return rewards_; }
  bool cslRequested() const { return cslRequested_; }

 protected:
  void addImplicitRewardStructures();

 private:
  // The names of the reward map selected by a list of names and patterns.
  std::vector<std::string> selectRewards(const std::string& list) const;
  // A function of the reward map, parsed from the text; the driver keeps it
  // for the run.
  vesk::functions::Function* rewardFunction(const std::string& text);
  // An observed expression of one value that no analysis can use ends the
  // run naming it.
  void refuseUnusableValue(const vesk::functions::Function& f, const std::string& item) const;
  // The texts of --eval-measure, --observe, --list-rewards and
  // --print-Reward-vector: a function that does not parse or reads what is
  // no place, a pattern that is no regular expression, end the run (status
  // 1) naming the option and the text, before any analysis.
  void refuseUnusableOptionTexts() const;
  // Every item of --observe must select something to observe; one that
  // selects nothing ends the run (status 1), naming it.
  void refuseUnobservedItems() const;

  void processSimulative(VectorPrinter& printer);
  void processNumerical(VectorPrinter& printer);

  // Before any chain is built: deterministic and scheduled transitions,
  // whose delays no Markov chain holds, end the run.
  void refuseTimedTransitions() const;
  // The chain over the current reachability set, with the reward map.
  void buildChain();
  void printChainStates();
  // With immediate, deterministic or scheduled transitions: the reachable
  // states of the chain, and the chain rebuilt over them.
  void recomputeReachableStates();
  bool recountsReachableStates() const;
  // The reachable states by the rules of immediate firing, searched once.
  const vesk::idd::Idd& recountedStates();
  // Before anything reads the chain's values: rates, weights and rewards
  // that no analysis can use end the run.
  void refuseFaultyRates();
  // The printouts of print-size, print-states, print-Reward-vector and
  // print-rates.
  void printChain(VectorPrinter& printer);

  // The steps of the procedures not built yet.
  void modelCheckingLTLSimulative(kelvor::simulation::SimulationOptions& options);
  void modelCheckingCSLApproximative(kelvor::simulation::SimulationOptions& options);
  void modelCheckingCSLSimulative(kelvor::simulation::SimulationOptions& options);
  void simulativeAnalysis(kelvor::simulation::SimulationOptions& options, VectorPrinter& printer);
  void plainSimulation(kelvor::simulation::SimulationOptions& options);
  void traceGeneration(kelvor::simulation::SimulationOptions& options);
  void exportChainAsAndl();
  void printChainSize();
  void printRewardStructures(VectorPrinter& printer);
  void printRateMatrix();
  void exportPrism();
  void exportMrmc();
  void printCtmc();
  void computeTransientProbabilities(VectorPrinter& printer, double t);
  void computePerformability(const std::string& value, VectorPrinter& printer);
  void computeSteadyStateProbabilities(VectorPrinter& printer);
  // The post-processing of a result vector: observed reward structures and
  // the eval-measure statistics.
  void evalObservers(const kelvor::options::DoubleProbVector& v);
  void evalStandardMeasures(const kelvor::options::DoubleProbVector& v);
  // Ends the run at the first CSL formula with an atom that names no place:
  // known to the diagrams on the numerical road, to the net on the other.
  void checkCSLNames(bool onDiagrams);
  void modelCheckingCSL(VectorPrinter& printer);
  // Whether the CSL formulas go to MRMC instead of to the checkers.
  bool exportsCslToMrmc() const;
  // The command, label, description and reward files of the MRMC export,
  // made in memory: a formula MRMC cannot check ends the run before any
  // file of the export is written.
  void renderMrmcFormulas();
  // Writes them; a file that fails takes the export's other files with it.
  void writeMrmcFormulas();
  struct MrmcFormulaFiles {
    std::string in, lab, txt, rew;
    bool rewards = false;
  };
  std::optional<MrmcFormulaFiles> mrmcFormulas_;

  LTLFormulaList ltlFormulas_;
  CSLFormulaList cslFormulas_;
  kelvor::rewards::RewardMap rewards_;
  // Counted holders of the reward functions the driver parsed.
  std::vector<vesk::functions::Function*> rewardFunctions_;
  bool cslRequested_ = false;
  // Null until the numerical road builds it.
  std::unique_ptr<kelvor::ctmc::FiniteCTMCModel> chain_;
  std::optional<vesk::idd::Idd> recounted_;

  // The stochastic options, in the order of construction.
  SolverOption linSolver_;
  FormatterOption vectorFormat_;
  kelvor::options::BasicOption<bool> sparse_;
  kelvor::options::BasicOption<bool> steadyComplete_;
  kelvor::options::BasicOption<bool> printResults_;
  kelvor::options::BasicOption<int> precisionResults_;
  kelvor::options::BasicOption<bool> printIntermediateVectors_;
  kelvor::options::BasicOption<bool> printCtmc_;
  kelvor::options::BasicOption<std::string> listRewards_;
  kelvor::options::BasicOption<std::string> printRewardVector_;
  kelvor::options::BasicOption<bool> printStates_;
  kelvor::options::BasicOption<bool> printRates_;
  kelvor::options::BasicOption<bool> printSize_;
  kelvor::options::BasicOption<bool> exportStateDistGnuplot_;
  kelvor::options::BasicOption<std::string> exportDistEvolution_;
  kelvor::options::BasicOption<std::string> exportExpEvolution_;
  kelvor::options::BasicOption<bool> singleFile_;
  kelvor::options::BasicOption<std::string> exportResults_;
  kelvor::options::BasicOption<std::string> writeCache_;
  kelvor::options::BasicOption<std::string> cslFile_;
  kelvor::options::BasicOption<int> separateTopTransitions_;
  kelvor::options::BasicOption<int> taskThreadRatio_;
  kelvor::options::BasicOption<int> mergeFactor_;
  kelvor::options::BasicOption<int> maxIterations_;
  kelvor::options::BasicOption<int> truncationLayer_;
  kelvor::options::BasicOption<bool> cacheAtOnce_;
  kelvor::options::BasicOption<int> stepsJointDistribution_;
  kelvor::options::BasicOption<bool> csrlMarkovianFull_;
  kelvor::options::BasicOption<bool> csrlMarkovianReduceBounds_;
  kelvor::options::BasicOption<double> csrlMarkovianDelta_;
  kelvor::options::BasicOption<bool> poissonNaive_;
  kelvor::options::BasicOption<std::string> ltlFile_;
  kelvor::options::BasicOption<bool> simulative_;
  kelvor::options::BasicOption<int> simRuns_;
  kelvor::options::BasicOption<int> simSampleSize_;
  kelvor::options::BasicOption<double> simConfidence_;
  kelvor::options::BasicOption<double> simError_;
  kelvor::options::BasicOption<double> simAccuracy_;
  kelvor::options::BasicOption<double> simStart_;
  kelvor::options::BasicOption<double> simStop_;
  kelvor::options::BasicOption<bool> simExportStandardDeviation_;
  kelvor::options::BasicOption<bool> simExportFiring_;
  kelvor::options::BasicOption<std::string> simInputFile_;
  kelvor::options::BasicOption<std::string> simInputSeparator_;
  SimulatorOption simAlgorithm_;
  kelvor::options::BasicOption<double> simDelta_;
  kelvor::options::BasicOption<bool> simScalingFactor_;
  kelvor::options::BasicOption<int> seed_;
  kelvor::options::BasicOption<int> simPartitions_;
  kelvor::options::BasicOption<std::string> partOutputFile_;
  kelvor::options::BasicOption<bool> xslices_;
  kelvor::options::BasicOption<bool> steadyState_;
  kelvor::options::BasicOption<int> blockSize_;
  kelvor::options::BasicOption<double> transient_;
  kelvor::options::BasicOption<std::string> splitInterval_;
  kelvor::options::BasicOption<std::string> performability_;
  kelvor::options::BasicOption<std::string> observe_;
  kelvor::options::BasicOption<int> discretize_;
  kelvor::options::BasicOption<bool> normalize_;
  kelvor::options::BasicOption<bool> evalFilter_;
  kelvor::options::BasicOption<std::string> evalMeasure_;
  kelvor::options::BasicOption<bool> cumulative_;
  kelvor::options::BasicOption<bool> approximative_;
  kelvor::options::BasicOption<int> apprStates_;
  kelvor::options::BasicOption<int> apprSteps_;
  kelvor::options::BasicOption<double> apprDelta_;
  kelvor::options::BasicOption<double> apprEpsilon_;
  kelvor::options::BasicOption<double> apprLambda_;
  kelvor::options::BasicOption<std::string> rewardFile_;
  kelvor::options::BasicOption<bool> suppressImplicitRewards_;
};

}  // namespace kelvor::process
