// Processing of the stochastic variant: the simulative road and the
// numerical road with the chain analysis.
#include <iostream>
#include <map>
#include <string>

#include "analyser/auxi/ExpressionEvaluator.h"
#include "analyser/auxi/StreamWrapper.h"
#include "analyser/ctmc/chain/ImmediateCycles.h"
#include "analyser/ctmc/chain/RateFaults.h"
#include "analyser/ctmc/chain/TimedTransitions.h"
#include "analyser/ctmc/engine/ChainRowReplay.h"
#include "analyser/ctmc/engine/ModelOperations.h"
#include "analyser/ctmc/engine/RewardVectors.h"
#include "analyser/ctmc/export/ANDLExport.h"
#include "analyser/ctmc/export/MRMCExport.h"
#include "analyser/ctmc/export/PRISMExport.h"
#include "analyser/ctmc/export/RatePrinters.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/StateDistributionOverTime2GnuplotFormat.h"
#include "analyser/ctmc/solver/SteadyStateAnalysis.h"
#include "analyser/ctmc/solver/TransientSolver.h"
#include "analyser/dd_alg/GSPN_BFSReach.h"
#include "analyser/ltl/LTLTransformations.h"
#include "analyser/mult/CSVVectorPrinter.h"
#include "analyser/mult/CompressedVectorPrinter.h"
#include "analyser/mult/LatexVectorPrinter.h"
#include "analyser/process/IddRSBased.h"
#include "analyser/process/StochasticRoad.h"
#include "analyser/simulation/SimulationOptions.h"
#include "analyser/simulation/Simulation_Base.h"
#include "common/exc/Exc.h"
#include "common/idd/StateNr.h"

namespace kelvor::process {

// An empty file name selects standard output, any other name a file stream. The format chosen by
// vectorFormat_ then makes the printer for that target, so callers never see which of the two they
// write to.
std::shared_ptr<IddRSBased::VectorPrinter> IddRSBased::createVectorPrinter(const std::string& file, unsigned offset) {
  std::shared_ptr<kelvor::aux::StreamWrapper> target;
  if (file.empty())
    target = std::make_shared<kelvor::aux::StandardStreamWrapper>();
  else
    target = std::make_shared<kelvor::aux::FileStreamWrapper>(file, 0);
  return vectorFormat_.getValue()->getFormatter(target, printResults_.getValue(),
                                                static_cast<unsigned>(precisionResults_.getValue()), offset);
}

// Names without a reward structure are passed over silently, so a list may hold more than rewards_
// knows.
void IddRSBased::listRewardStructures(const std::vector<std::string>& names) const {
  for (const std::string& name : names) {
    const auto it = rewards_.find(name);
    if (it == rewards_.end()) continue;
    std::cout << "rewards [" << name << "]{\n";
    bool first = true;
    for (const auto& entry : *it->second) {
      // The line break goes before each entry but the first, so the closing brace below supplies
      // the last one and no blank line appears.
      if (!first) std::cout << "\n";
      first = false;
      std::cout << *entry;
    }
    std::cout << "\n}"
              << "\n";
  }
}

// Each structure's name is mapped to itself, so the evaluator works out the list against the names
// in rewards_ and returns names that can be looked up there again.
std::vector<std::string> IddRSBased::selectRewards(const std::string& list) const {
  std::map<std::string, std::string> names;
  for (const auto& entry : rewards_) names.emplace(entry.first, entry.first);
  return kelvor::aux::ExpressionEvaluator(names, list).getNames();
}

// The printer is made once, before the roads part, and lives until the chosen road returns. Both
// roads and the steps below them only borrow it by reference.
void IddRSBased::doProcess() {
  const auto printer = createVectorPrinter(exportResults_.hasValue() ? exportResults_.getValue() : "", 0);
  if (takesSimulativeRoad(registry_))
    processSimulative(*printer);
  else
    processNumerical(*printer);
}

// One step runs per call, and unlike the numerical road it is not preceded by Base::doProcess. The
// simulator is selected before simulativeStep reads the registry.
void IddRSBased::processSimulative(VectorPrinter& printer) {
  selectSimulator(registry_);
  // The values are matched by position alone, so their order must stay that of SimulationOptions.
  // Two neighbours of the same type could be swapped without an error.
  kelvor::simulation::SimulationOptions options{threads_,
                                                simRuns_,
                                                simSampleSize_,
                                                simConfidence_,
                                                simError_,
                                                simAccuracy_,
                                                simStart_,
                                                simStop_,
                                                splitInterval_,
                                                nullptr,
                                                exportResults_,
                                                precisionResults_,
                                                simExportStandardDeviation_,
                                                simExportFiring_,
                                                simInputFile_,
                                                simInputSeparator_,
                                                simPartitions_,
                                                partOutputFile_,
                                                xslices_};
  switch (simulativeStep(registry_)) {
    case SimulativeStep::ltlChecking:
      noteLTLFormulas(ltlFormulas_, std::cout, [](const auto& f) { return kelvor::ltl::hasFwdOp(f); });
      modelCheckingLTLSimulative(options);
      break;
    case SimulativeStep::cslApproximative:
      noteCSLFormulas(cslFormulas_, std::cout);
      // The names are checked before the model checking starts. Both simulative CSL steps pass
      // false here, where the numerical road passes true.
      checkCSLNames(false);
      modelCheckingCSLApproximative(options);
      break;
    case SimulativeStep::cslSimulative:
      noteCSLFormulas(cslFormulas_, std::cout);
      checkCSLNames(false);
      modelCheckingCSLSimulative(options);
      break;
    case SimulativeStep::analysis: simulativeAnalysis(options, printer); break;
    case SimulativeStep::traceGeneration: traceGeneration(options); break;
    case SimulativeStep::simulation: plainSimulation(options); break;
  }
  // Reached after whichever step ran, unless that step threw.
  if (exportConstants_.hasValue()) writeConstants();
}

// The base pipeline comes first because buildChain reads the rs_ and m0DD_ it leaves behind. After
// that the order is refusals, first chain, exports, recounted chain, analyses.
void IddRSBased::processNumerical(VectorPrinter& printer) {
  Base::doProcess();
  // An ANDL export is a road of its own: it returns here, so none of the printouts, other exports
  // or analyses below run beside it.
  if (exportAndl_.hasValue()) {
    refuseTimedTransitions();
    buildChain();
    refuseFaultyRates();
    exportChainAsAndl();
    return;
  }
  if (ignoreRates_.getValue()) {
    // Cleared before asksForChain is given the flag; any later, the change would miss that
    // decision.
    cslRequested_ = false;
    std::cout << "\n\n Firing rates will be ignored; skipping quantitative analysis!\n\n";
  }
  if (!asksForChain(registry_, cslRequested_)) return;
  refuseTimedTransitions();
  std::cout << "\nStarting Markov chain analysis"
            << "\n--------------------------\n\n";
  if (listRewards_.hasValue()) {
    std::cout << "reward strucures matching " << listRewards_.getValue() << ":\n";
    listRewardStructures(selectRewards(listRewards_.getValue()));
  }
  // The rate check reads chain_, so the chain must exist first. It stands ahead of the printouts
  // and exports so that none of them shows a chain that is then refused.
  buildChain();
  refuseFaultyRates();
  // The printouts show the chain the analyses use: where immediate,
  // deterministic or scheduled transitions make the reachable states be
  // counted again, the rebuilt one. The exports see the first chain.
  const bool rebuilt = recountsReachableStates();
  // printChain runs exactly once, here or after the recount. The answer is kept in a variable
  // because recomputeReachableStates replaces the chain it was asked of.
  if (!rebuilt) printChain(printer);
  if (exportPrism_.hasValue()) exportPrism();
  if (exportMrmc_.hasValue()) exportMrmc();
  recomputeReachableStates();
  if (rebuilt) printChain(printer);
  if (printCtmc_.getValue()) printCtmc();
  // The analyses from here on share the same chain_ and printer and are independent requests:
  // several may run in one call, in this fixed order.
  if (transient_.hasValue()) computeTransientProbabilities(printer, transient_.getValue());
  if (performability_.hasValue()) computePerformability(performability_.getValue(), printer);
  if (steadyState_.getValue()) computeSteadyStateProbabilities(printer);
  if (cslFile_.hasValue()) {
    noteCSLFormulas(cslFormulas_, std::cout);
    checkCSLNames(true);
    modelCheckingCSL(printer);
  }
}

// --- the chain ---

void IddRSBased::refuseTimedTransitions() const {
  // Works on a plain model of the net, not on chain_, so it can run before buildChain, as both
  // callers do.
  const kelvor::ctmc::MarkovModel model(*net_, *plOrder_, *trOrder_, *builder_);
  kelvor::ctmc::refuseTimedTransitions(model, "the Markov chain of the numerical analyses",
                                       "simulate the net instead (--simulative)");
}

// Builds from the present rs_, so calling it again after rs_ has changed gives a chain over the
// new states. Pointers and references into the old chain are dead afterwards, and chain_ stays
// null if the layer is refused.
void IddRSBased::buildChain() {
  // The old chain's diagrams go before the new one's are made.
  chain_.reset();
  // A layer of 0 passes; -1 ends here, before the cast to unsigned below.
  const int layer = truncationLayer_.getValue();
  // Unsigned, a negative layer would be quoted as a huge one.
  if (layer < 0) throw vesk::exc::Exc(VESK_HERE, "truncation-layer " + std::to_string(layer) + " must not be negative");
  chain_ = std::make_unique<kelvor::ctmc::FiniteCTMCModel>(*net_, *plOrder_, *trOrder_, *builder_, rs_, m0DD_,
                                                           static_cast<unsigned>(layer));
  // The rewards are held by the chain object, so every rebuild has to add them again; without this
  // a rebuilt chain would have none.
  chain_->addRewards(rewards_);
}

// The shared pointer has an empty deleter, so its end leaves the printer alive for the analyses
// that follow.
void IddRSBased::printRewardStructures(VectorPrinter& printer) {
  // The run owns the printer; the chain's printouts only borrow it.
  const std::shared_ptr<VectorPrinter> borrowed(&printer, [](VectorPrinter*) {});
  kelvor::ctmc::printRewardStructures(*chain_, selectRewards(printRewardVector_.getValue()), borrowed);
}

void IddRSBased::printChainStates() { kelvor::ctmc::printStates(*chain_); }

void IddRSBased::printChainSize() {
  std::cout << "CTMC size\n";
  kelvor::ctmc::printCTMCSize(*chain_);
}

// Collects the names of the transitions whose rewards count per firing into one list, such as "t1,
// t2", and hands it to the export. The list stays empty when no reward structure was asked for or
// its name is unknown.
void IddRSBased::exportChainAsAndl() {
  std::string perFiring;
  if (exportRewardAndl_.hasValue()) {
    // The reward transitions follow the markings a run passes through.
    recomputeReachableStates();
    const auto found = rewards_.find(exportRewardAndl_.getValue());
    if (found != rewards_.end())
      for (const auto& entry : *found->second) {
        if (!entry->isTransitionReward()) continue;
        const kelvor::ptnet::Trans* t = net_->findTransByName(entry->getTrName());
        // The null test must stay first: it keeps an unknown transition name away from getIdx.
        // Immediate transitions are left out of the list.
        if (t == nullptr || chain_->getFiringKinds().at(trOrder_->getIdx(t)) == kelvor::ctmc::IMMEDIATE) continue;
        perFiring += (perFiring.empty() ? "" : ", ") + entry->getTrName();
      }
  }
  kelvor::ctmc::ANDLExport(exportAndl_.getValue(), chain_.get(), exportRewardAndl_.hasValue(), perFiring).doExport();
}

void IddRSBased::exportPrism() { kelvor::ctmc::PRISMExport(exportPrism_.getValue(), chain_.get()).doExport(); }

void IddRSBased::printRateMatrix() {
  kelvor::ctmc::printRateMatrix(*chain_, kelvor::ctmc::chainRowReplay<kelvor::ctmc::C04>(*chain_));
}

void IddRSBased::exportMrmc() {
  if (exportsCslToMrmc()) renderMrmcFormulas();
  kelvor::ctmc::MRMCExport(exportMrmc_.getValue(), chain_.get(),
                           kelvor::ctmc::chainRowReplay<kelvor::ctmc::C06>(*chain_))
      .doExport();
}

// Each printout has its own option. Printing reward vectors enables the shared printer, which is
// not switched back here.
void IddRSBased::printChain(VectorPrinter& printer) {
  if (printSize_.getValue()) printChainSize();
  if (printStates_.getValue()) printChainStates();
  if (printRewardVector_.hasValue()) {
    printer.setEnabled(true);
    printRewardStructures(printer);
  }
  if (printRates_.getValue()) printRateMatrix();
}

// Needs a built chain. The answer decides both whether the states are recounted and over which
// states the rates are checked.
bool IddRSBased::recountsReachableStates() const { return chain_->hasTimelessOrTimed(); }

// The search from m0DD_ runs on the first call and its result is kept, so the rate check and the
// later rebuild share one search. The reference is good only until recounted_ is reset.
const vesk::idd::Idd& IddRSBased::recountedStates() {
  if (!recounted_) {
    kelvor::dd_alg::GSPN_BFSReach<kelvor::ctmc::FiniteCTMCModel> search(*chain_, 100);
    recounted_ = search.fwdReach(m0DD_);
  }
  return *recounted_;
}

// When the states have to be recounted, this leaves them in recounted_, where
// recomputeReachableStates picks them up.
void IddRSBased::refuseFaultyRates() {
  // The first chain stands for the rebuilt one: over the same states it has
  // the same rates, and the exports read it before it is rebuilt.
  kelvor::ctmc::refuseFaultyRates(*chain_, recountsReachableStates() ? recountedStates() : rs_);
}

void IddRSBased::recomputeReachableStates() {
  if (!recountsReachableStates()) return;
  std::cout << "recomputing the reachable states \n";
  // The copy must come before the reset, which destroys what the reference points to, and before
  // buildChain, which reads rs_. The reset also makes a later recount search the new chain instead
  // of reusing the old answer.
  rs_ = recountedStates();
  recounted_.reset();
  std::cout << vesk::idd::getStateNr(rs_).toString(true) << "\n";
  buildChain();
  // Before any printout or analysis of the chain: none has a value there.
  kelvor::ctmc::refuseImmediateCycles(*chain_);
}

// Prints size, states, rates and exit rates together, whatever the single print options say; state
// rewards are added only for the structures named by the list option.
void IddRSBased::printCtmc() {
  std::cout << "Printing the CTMC\n";
  kelvor::ctmc::printCTMCSize(*chain_);
  kelvor::ctmc::printStates(*chain_);
  printRateMatrix();
  kelvor::ctmc::printExitRates(*chain_);
  if (listRewards_.hasValue()) kelvor::ctmc::printStateRewards(*chain_, selectRewards(listRewards_.getValue()));
}

// --- the numerical analyses ---

void IddRSBased::computeSteadyStateProbabilities(VectorPrinter& printer) {
  // Both vectors have one entry per state of the current chain, so they must be sized after any
  // rebuild.
  const unsigned long n = chain_->getStateIndex().getStateNr();
  kelvor::ctmc::ProbVector result(n, true);
  kelvor::ctmc::ProbVector work(n, true);
  kelvor::dd_alg::GSPN_BFSReach<kelvor::ctmc::FiniteCTMCModel> search(*chain_, 100);
  kelvor::ctmc::SteadyStateAnalysis<kelvor::ctmc::FiniteCTMCModel> analysis(
      chain_.get(), linSolver_.getValue().get(), &search, std::cout, static_cast<uint32_t>(threads_.getValue()), true);
  analysis.compute(work, result, rs_);
  // The observers and the measure read the same vector that is printed, so they come after compute
  // has filled it.
  printer.print(result, "\\pi");
  evalObservers(result);
  evalStandardMeasures(result);
}

void IddRSBased::computeTransientProbabilities(VectorPrinter& printer, double t) {
  // Written as a negated comparison so that NaN is refused too: 0 passes, -1 and NaN do not.
  if (!(t >= 0)) ERROR("The option transient needs a time of at least 0: %g\n", t);
  const unsigned long n = chain_->getStateIndex().getStateNr();
  kelvor::ctmc::ProbVector result(n, true);
  kelvor::ctmc::ProbVector start(n, true);
  kelvor::ctmc::ProbVector diag(n, true);
  kelvor::ctmc::ProbVector tmp(n, true);
  // This holds bare pointers, so the four vectors must outlive the solver; they are declared
  // outside its block for that reason, and result is still needed after it.
  kelvor::ctmc::ComputationVectors vectors;
  vectors.result = &result;
  vectors.initial = &start;
  vectors.diag = &diag;
  vectors.tmp = &tmp;
  {
    kelvor::ctmc::TransientSolver<kelvor::ctmc::C08, kelvor::mult::SteadyStateDetectionPrismRelative> solver(
        chain_.get(), static_cast<unsigned>(threads_.getValue()), vectors, cumulative_.getValue());
    vesk::idd::Idd none;
    solver.setAbsorbingStates(none);
    // assignStates below gives 1.0 to the initial states; the rest of the start vector has to be 0
    // already.
    start = 0.0;
    if (exportDistEvolution_.hasValue())
      solver.addObserver(new kelvor::ctmc::StateDistributionOverTime2GnuplotFormat(result, chain_.get(),
                                                                                   exportDistEvolution_.getValue()));
    // Observers must be added before solve to follow the run. The observe option adds none by
    // itself: each kind also needs its export file, while the final distribution is evaluated by
    // evalObservers below.
    if (observe_.hasValue()) {
      const std::vector<std::string> names = selectRewards(observe_.getValue());
      if (exportDistEvolution_.hasValue())
        solver.observeDistribution(names, exportDistEvolution_.getValue(), normalize_.getValue(),
                                   discretize_.getValue());
      if (exportExpEvolution_.hasValue())
        solver.observeExpectation(names, exportExpEvolution_.getValue(), singleFile_.getValue());
    }
    kelvor::ctmc::assignStates(*chain_, chain_->initialStates, start, 1.0);
    solver.solve(t);
  }
  printer.print(result, "");
  evalObservers(result);
  evalStandardMeasures(result);
}

// Simulates on a model made straight from the net, without chain_ or rs_. The model is a local, so
// it has to last until start returns.
void IddRSBased::plainSimulation(kelvor::simulation::SimulationOptions& options) {
  kelvor::ctmc::MarkovModel model(*net_, *plOrder_, *trOrder_, *builder_);
  simAlgorithm_.getValue()->getSimulationAlgorithm(model, options)->start();
}

}  // namespace kelvor::process
