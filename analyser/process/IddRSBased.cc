/*
 * Sets up the command-line options of this analysis variant and checks their values. The
 * constructor gives the options their names, help texts and defaults; registerOptions then fills
 * the three choice lists and passes the options to the registry behind those of the base class.
 * checkOptions reads values, so it belongs after the command line has been processed. The
 * destructor gives back the references held on reward functions. The shared analysis template is
 * also instantiated here for this variant's configuration.
 */
#include "analyser/process/IddRSBased.h"

#include <iostream>

#include "common/functions/Function.h"

#include "analyser/ctl/checker/IddCtlChecker.h"
#include "analyser/mcc/IddMccModelChecker.h"
#include "analyser/mult/CSVVectorPrinter.h"
#include "analyser/mult/CompressedVectorPrinter.h"
#include "analyser/mult/LatexVectorPrinter.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/process/DriverInit.h"
#include "analyser/process/RSBasedAnalysisHooks.h"
#include "analyser/process/RSBasedAnalysisInit.h"
#include "analyser/process/RSBasedAnalysisPipeline.h"
#include "analyser/process/RSBasedAnalysisSetup.h"
#include "analyser/simulation/SimulatorChoices.h"
#include "common/idd/MaxState.h"
#include "common/idd/MaxVals.h"
#include "common/idd/NodesPerLevel.h"
#include "common/idd/WriteDot.h"

namespace kelvor::process {

// Generates the members of the template for this configuration in this source file. Their
// definitions must be visible at this point, so the headers that hold them have to stay included
// above. The program may contain this explicit instantiation only once.
template class RSBasedAnalysis<RSBasedPTNetIddCfg>;

// Options built with two arguments get no default value here; the others get one as the third
// argument. The choice lists linSolver_, vectorFormat_ and simAlgorithm_ are still empty after
// construction and receive their entries in registerOptions. Members are initialised in the order
// of their declaration in the class, whatever the order of this list, so no initialiser here
// should come to depend on another option.
IddRSBased::IddRSBased()
    : linSolver_("lin-solver", "solver for linear systems of equations "),
      vectorFormat_("vector-format", "Possible vector formats"),
      sparse_("sparse", "sparse matrix based computation", false, ""),
      steadyComplete_("steady-complete", "compute the complete steady-state distribution", false, ""),
      printResults_("print-results", "print computed result vectors", false, ""),
      precisionResults_("precision-results", "define  precision to output results", 6, ""),
      printIntermediateVectors_("print-intermediate-vectors", "prints intermediate comutation vectors", false, ""),
      printCtmc_("print-ctmc", "print states and the rate matrix", false, ""),
      listRewards_("list-rewards", "list all reward structures"),
      printRewardVector_("print-Reward-vector", "prints a reward vector"),
      printStates_("print-states", "prints the lexicographic index for all reachable states", false, ""),
      printRates_("print-rates", "prints the rate matrix of the induced CTMC", false, ""),
      printSize_("print-size", "print number states and state transitions", false, ""),
      exportStateDistGnuplot_("export-state-dist-gnuplot", "export of the state distribution to gnuplot", false, ""),
      exportDistEvolution_("export-dist-evolution",
                           "export the evloution of the distribution of obervers values to gnuplot format"),
      exportExpEvolution_("export-exp-evolution",
                          "export the evloution of the expection of obervers values to CSV format"),
      singleFile_("single-file", "write the generated data to a single file", false, ""),
      exportResults_("export-results", "export the resuts to a file"),
      writeCache_("write-cache", "print the cache data of all SIDD nodes"),
      cslFile_("csl-file", "file containing CSL formula"),
      separateTopTransitions_("separate-top-transitions", "separate IDD traversal for top transitions", 0, ""),
      taskThreadRatio_("task-thread-ratio", "defines the ratio of concurrent tasks and the number of threads", 4, ""),
      mergeFactor_("merge-factor", "defines the merge factor for independent states sets", 2, ""),
      maxIterations_("max-iterations", "maximal number of iterations", 10000, ""),
      truncationLayer_("truncation-layer", "specify the truncation Layer", 0, ""),
      cacheAtOnce_("cache-at-once", "cache initialization for all transitions in one pass, requires a lot of memory",
                   false, ""),
      stepsJointDistribution_("steps-joint-distribution",
                              "number of steps to approximate the joint distribution for CSRL MC"),
      csrlMarkovianFull_("csrl-markovian-full", "uses the Markovian approximation directly!", true, ""),
      csrlMarkovianReduceBounds_("csrl-markovian-reduce-bounds", "reduces reward bounds!", false, ""),
      csrlMarkovianDelta_("csrl-markovian-delta", "size of a reward discretizatio step!", 0.01, ""),
      poissonNaive_("poisson-naive", "naive computation of the right truncation point for uniformization", true, ""),
      ltlFile_("ltl-file", "file containing ltl formulas"),
      simulative_("simulative", "use the simulative engine"),
      simRuns_("sim-runs", "number of simulation runs"),
      simSampleSize_("sim-sample-size", "number of samples per run", 128000, ""),
      simConfidence_("sim-confidence", "confidence level", 0.99, ""),
      simError_("sim-error", "error bound", 0.1, ""),
      simAccuracy_("sim-accuracy", "expected accuracy of the simulation results", 0.01, ""),
      simStart_("sim-start", "simulation start time", 0.0, ""),
      simStop_("sim-stop", "actual simulation time"),
      simExportStandardDeviation_("sim-export-standard-deviation", "export standard deviation of tokens", false, ""),
      simExportFiring_("sim-export-firing", "export firing rate of transitions", false, ""),
      simInputFile_("sim-input-file", "file to read simulation runs"),
      simInputSeparator_("sim-input-separator", "separator in simulation input file", std::string(","), ""),
      simAlgorithm_("sim-algorithm", "stochastic simulation algorithm"),
      simDelta_("sim-delta", "time step size in delta-leaping", 1.0, ""),
      simScalingFactor_("sim-scaling-factor", "compute scaling factor of transition rates in delta-leaping", false, ""),
      seed_("seed", "seed for pseudo random number generator (0 = automatic seed generation)", 0, ""),
      simPartitions_("sim-partitions", "generated number of partitions"),
      partOutputFile_("part-output-file", "file to write partition information in NodeSet format"),
      xslices_("xslices", "partition net to slices according to x coordinates", true, ""),
      steadyState_("steady-state", "enable steady state detection", false, ""),
      blockSize_("block-size", "specify the minimal length of consecutive cache data blocks", 100, ""),
      transient_("transient", "transient analysis "),
      splitInterval_("split-interval", "number interval splitting steps"),
      performability_("performability",
                      "performability of reward structure r for time t and accumulated reward y. specify: r:t,y"),
      observe_("observe", "define observers for token values on places or secondary measures"),
      discretize_("discretize", "discretize the range of an observer function", 0, ""),
      normalize_("normalize", "normalized values of reward structures", false, ""),
      evalFilter_("eval-filter", "weighted reachability of states defined by a filter", false, ""),
      evalMeasure_("eval-measure", "computes E[m],V[m],DV[m] and V[m]/E[m]"),
      cumulative_("cumulative", "activate cumulative transient analysis", false, ""),
      approximative_("approximative", "use the approximative numerical engine"),
      apprStates_("appr-states", "maximal number of allowed states ", 100000, ""),
      apprSteps_("appr-steps", "number of steps (=0 automatic determination)", 0, ""),
      apprDelta_("appr-delta", "delta to decide whether state is pruned ", 1e-11, ""),
      apprEpsilon_("appr-epsilon", "epsilon allowed to drop birth process ", 1e-07, ""),
      apprLambda_("appr-lambda", "assumed maximal exit rate "),
      rewardFile_("reward-file", "file containing rewards specifications"),
      suppressImplicitRewards_("suppress-implicit-rewards", "no implicit reward structures for places and transitions",
                               false, "") {}

// The object holds one counted reference per list entry. A function is deleted only when decRef
// reports that no reference is left, so one that is still used elsewhere survives. Entries must
// not be null, and a function listed twice needs two references. The complete Function type is
// needed for the call and the delete.
IddRSBased::~IddRSBased() {
  for (vesk::functions::Function* f : rewardFunctions_)
    if (f->decRef() == 0) delete f;
}

// Writes to the option passed in and not to a member, which is why it can be const. The strings
// are the names under which the solvers are chosen, and "1" is the default.
void IddRSBased::addSolvers(SolverOption& option) const {
  option.add(std::make_shared<kelvor::options::Jacobi>("1"), true);
  option.add(std::make_shared<kelvor::options::PseudoGaussSeidel>("2"), false);
  option.add(std::make_shared<kelvor::options::GaussSeidel>("3"), false);
}

void IddRSBased::addFormatters(FormatterOption& option) const {
  option.add(std::make_shared<kelvor::options::LatexDoubleVectorFormatterGen>("Latex"), false);
  // The default is the second entry: the flag decides, not the position. A new format can
  // therefore be added anywhere as long as it passes false.
  option.add(std::make_shared<kelvor::options::CompressedDoubleVectorFormatterGen>("Compressed"), true);
  option.add(std::make_shared<kelvor::options::CSVVectorFormatterGen>("CSV"), false);
}

// The names are keys, not positions: after "5" they continue with "97" to "99". A new simulator
// needs an unused name, and changing an existing one would alter the meaning of command lines
// already in use.
void IddRSBased::addSimulators(SimulatorOption& option) const {
  option.add(std::make_shared<kelvor::options::GillespieSimulation>("1"), true);
  option.add(std::make_shared<kelvor::options::NextReactionSimulation>("2"), false);
  option.add(std::make_shared<kelvor::options::TauLeapingSimulation>("3"), false);
  option.add(std::make_shared<kelvor::options::DeltaLeapingSimulation>("4"), false);
  option.add(std::make_shared<kelvor::options::CompositionRejectionSimulation>("5"), false);
  option.add(std::make_shared<kelvor::options::DiscreteEventSimulation>("97"), false);
  option.add(std::make_shared<kelvor::options::OfflineSimulation>("98"), false);
  option.add(std::make_shared<kelvor::options::ExplicitFAUSimulation>("99"), false);
}

// Registers the options initialised in the constructor and returns true in every case. The
// registry receives addresses of members, so this object has to stay where it is for as long as
// the registry uses them. An option added to the class needs a call here too, or the registry will
// not know it.
bool IddRSBased::registerOptions(kelvor::options::OptionsRegistry& registry) {
  // Comes first so that the options of the base class precede those of this class, since the help
  // follows the order of registration.
  Base::registerOptions(registry);
  // A hidden option is registered like any other and only then marked as hidden. Replacing hide by
  // a plain registration thus makes it visible without changing its place in the order.
  auto hide = [&](kelvor::options::Option& o) {
    registry.registerOption(&o);
    o.hideOption(true);
  };
  registry.registerOption(&rewardFile_);
  registry.registerOption(&suppressImplicitRewards_);
  // The choices are added to the member itself, so calling registerOptions twice on one object
  // would add them a second time. The same holds for the formatters and simulators.
  addSolvers(linSolver_);
  registry.registerOption(&linSolver_);
  addFormatters(vectorFormat_);
  registry.registerOption(&vectorFormat_);
  hide(sparse_);
  hide(steadyComplete_);
  registry.registerOption(&printResults_);
  registry.registerOption(&precisionResults_);
  registry.registerOption(&printIntermediateVectors_);
  registry.registerOption(&printSize_);
  registry.registerOption(&printCtmc_);
  registry.registerOption(&exportStateDistGnuplot_);
  registry.registerOption(&exportDistEvolution_);
  registry.registerOption(&exportExpEvolution_);
  registry.registerOption(&singleFile_);
  registry.registerOption(&exportResults_);
  registry.registerOption(&listRewards_);
  registry.registerOption(&printRewardVector_);
  registry.registerOption(&printStates_);
  registry.registerOption(&printRates_);
  hide(writeCache_);
  registry.registerOption(&cslFile_);
  registry.registerOption(&separateTopTransitions_);
  // This and the merge factor are the two options whose values checkOptions tests. Being hidden
  // does not exempt them: their defaults 4 and 2 pass, and a value below 1 is refused.
  hide(taskThreadRatio_);
  hide(mergeFactor_);
  registry.registerOption(&maxIterations_);
  registry.registerOption(&truncationLayer_);
  hide(cacheAtOnce_);
  hide(stepsJointDistribution_);
  hide(csrlMarkovianFull_);
  hide(csrlMarkovianReduceBounds_);
  hide(csrlMarkovianDelta_);
  hide(poissonNaive_);
  registry.registerOption(&ltlFile_);
  registry.registerOption(&simulative_);
  // Registered while its choice list is still empty. That works because the registry gets the
  // address, and the entries are added to the same object further down.
  registry.registerOption(&simAlgorithm_);
  registry.registerOption(&simRuns_);
  hide(simSampleSize_);
  registry.registerOption(&simDelta_);
  registry.registerOption(&simScalingFactor_);
  registry.registerOption(&simConfidence_);
  registry.registerOption(&simError_);
  registry.registerOption(&simAccuracy_);
  registry.registerOption(&simStart_);
  registry.registerOption(&simStop_);
  hide(simExportStandardDeviation_);
  registry.registerOption(&simExportFiring_);
  registry.registerOption(&simInputFile_);
  registry.registerOption(&simInputSeparator_);
  // Has to happen before the function returns, since the registered option would otherwise offer
  // no simulator to choose from and have no default.
  addSimulators(simAlgorithm_);
  // The default seed is 0, which by its help text stands for automatic seed generation and not for
  // a fixed seed.
  registry.registerOption(&seed_);
  hide(simPartitions_);
  hide(partOutputFile_);
  hide(xslices_);
  registry.registerOption(&steadyState_);
  hide(blockSize_);
  hide(transient_);
  registry.registerOption(&splitInterval_);
  hide(performability_);
  registry.registerOption(&observe_);
  registry.registerOption(&discretize_);
  registry.registerOption(&normalize_);
  registry.registerOption(&evalFilter_);
  registry.registerOption(&evalMeasure_);
  registry.registerOption(&cumulative_);
  registry.registerOption(&approximative_);
  // Hidden, although the other appr options registered below are visible; its default of 100000
  // states applies unless the option is set.
  hide(apprStates_);
  registry.registerOption(&apprSteps_);
  registry.registerOption(&apprDelta_);
  registry.registerOption(&apprEpsilon_);
  registry.registerOption(&apprLambda_);
  return true;
}

// Adds the lower bounds of two factors to the checks of the base class. The result starts as the
// base result and can only change from true to false, so a failure found there is never lost.
bool IddRSBased::checkOptions() {
  bool ok = Base::checkOptions();
  // The braces form a list of pointers, which requires both options to have the same type. An
  // option of another type needs a test of its own.
  for (const auto* factor : {&taskThreadRatio_, &mergeFactor_}) {
    // The bound is inclusive: 1 passes, while 0 and negative values are refused.
    if (factor->getValue() < 1) {
      // The text takes the name from the option, so it follows a renaming in the constructor. The
      // loop goes on after a refusal, so a run with both factors at 0 reports both at once.
      refuse("--" + factor->getShortcut() + " must be at least 1");
      ok = false;
    }
  }
  return ok;
}

}  // namespace kelvor::process
