// The default variant of the analysis: Interval Decision Diagrams, with
// the options of the stochastic analyses. The stochastic analyses are not
// there yet: their options are registered, and a run that asks for one of
// them is refused instead of being ignored.
#pragma once

#include <memory>
#include <string>

#include "analyser/options/ChoiceElement.h"
#include "analyser/options/VectorFormatterGen.h"
#include "analyser/process/RSBasedAnalysis.h"
#include "analyser/process/RSBasedPTNetCfg.h"

namespace kelvor::process {

class IddRSBased : public RSBasedAnalysis<RSBasedPTNetIddCfg> {
 public:
  using Base = RSBasedAnalysis<RSBasedPTNetIddCfg>;
  // The solvers and simulators bring their own choice classes; until then
  // their options take plain choices.
  using SolverOption = kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::ChoiceElement>, true>;
  using FormatterOption = kelvor::options::OneOfOption<
      std::shared_ptr<kelvor::options::VectorFormatterGen_<kelvor::options::DoubleProbVector>>, true>;
  using SimulatorOption = kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::ChoiceElement>, true>;

  IddRSBased();
  ~IddRSBased() override;

  bool registerOptions(kelvor::options::OptionsRegistry& registry) override;
  bool doInit() override;
  void doProcess() override;

  virtual void addSolvers(SolverOption& option) const;
  virtual void addFormatters(FormatterOption& option) const;
  virtual void addSimulators(SimulatorOption& option) const;

 private:
  // The option of a stochastic analysis that the command line asks for, or
  // null.
  const kelvor::options::Option* stochasticRequest() const;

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
