// Construction, destruction, option registration and checking of the
// analysis. Included where the analysis is instantiated.
#pragma once

#include <iostream>

#include "analyser/process/OptionParsing.h"
#include "analyser/process/RSBasedAnalysis.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/FunctionParser.h"

namespace kelvor::process {

// Declares the options with their names, texts and defaults, registers them and decides whether
// the run may go on. registerOptions fills the choice lists and enters the options in the
// registry, and also in requiredOptions and checkedOptions where they belong. parseOptions reads
// the command line, and checkOptions then tests the values. Both record problems in
// refusedValues_, which is not reset here, so an early refusal still counts later. lastCheck goes
// through checkedOptions once more, after the reachability set has been computed.
template <class Cfg>
RSBasedAnalysis<Cfg>::RSBasedAnalysis()
    : help_("help", "show help", false, ""),
      hiddenOptions_("hidden-options", "a help request outputs also hidden options", false, ""),
      ignoreRates_("ignore-rates", "ignore the firing rates of transitions ( qualitative analysis)", false, ""),
      netFile_("net-file", "input file (*.apnn, *.andl, *.candl, *.pnml)"),
      multiplyM0_("multiply-m0", "multiplies all token with the specified number", 1, ""),
      memoryDD_("memory-dd", "memory requirements selection"),
      transOrder_("trans-order", "transition ordering algorithm"),
      torderWrite_("Torder-write", "file to write transition ordering"),
      placeOrder_("place-order", "place ordering algorithm"),
      porderWrite_("Porder-write", "file to write place ordering"),
      porderNumeric_("Porder-numeric", "consider rate functions during place ordering", true, ""),
      porderArcWeights_("Porder-arc-weights", "consider arc weights during place ordering", true, ""),
      porderInitial_("Porder-initial", "consider initial marking during place ordering", false, ""),
      rsAlgorithm_("rs-algorithm", "reachability algorithm"),
      showIt_("show-it", "show current statistics after n iterations"),
      ctlFile_("ctl-file", "file containing ctl formulas"),
      ctlRsAlgorithm_("ctl-rs-algorithm", "ctl reachability algorithm"),
      ctlShowIt_("ctl-show-it", "show current ctl statistics after n iterations"),
      writeConstantPlaces_("write-constant-places", "write constant places to file"),
      writeMaxUnmarkSiphon_("write-max-unmark-siphon", "write maximal unmarked siphon to file"),
      checkDuplicates_("check-duplicate-identical-transitions", "check duplicate identical transitions", false, ""),
      checkIncidenceOnly_("check-incidence-matrix-only",
                          "check incidence matrix only for duplicate identical transitions", false, ""),
      writeDuplicates_("write-duplicate-identical-transitions", "write duplicate identical transitions to file"),
      mccMode_("mcc-mode", "enables MCC mode", false, ""),
      mccFile_("mcc-file", "file containing formulas for MCC"),
      unfolder_("unfolder", "engines for net unfolding"),
      functionParser_("function-parser", "select the function parser"),
      functionRepresentation_("function-representation", "select the internal function representation"),
      reduceFunctions_("reduce-functions", "reduces arithmetic functions if possible", true, ""),
      immediateSubstitution_("immediate-substitution",
                             "function templates and constants are substituted during parsing", true, ""),
      bookkeeping_("bookkeeping", "enable bookkeeping mechanism for special function operators", false, ""),
      count2CountXY_("count2CountXY", "transform count-operator instances to CountXY if possible", false, ""),
      lookup2Move2DGrid_("lookup2Move2DGrid", "transform lookup-operator instances to Move2DGrid if possible", false,
                         ""),
      threads_("threads", "number of threads performing a multiplication (use =0 for automatic choice)", 1, ""),
      detectLeakTransitions_("detect-leak-transitions", "try to detect leak transitions in DNA walker circuits", false,
                             ""),
      const_("const", "specify constant values: c1=value_1,c2=value_2,..."),
      writeDot_("write-dot", "write the DD representing the reachable states in dot format"),
      writeNodesPerLevel_("write-nodes-per-level", "write the number of nodes per level"),
      exportConstants_("export-constants", "export constants to file"),
      exportPrism_("export-prism", "creates an input-file for PRISM "),
      exportMrmc_("export-mrmc", "creates  input-files for MRMC "),
      exportAndl_("export-andl", "creates  an andl-file for KELVOR "),
      exportRewardAndl_("export-reward-andl", "creates  an SPN which approximates the behavior of the SRN ") {
  // Hands this object's registry to the global accessor, through which createBuilder and
  // createParser later look up their options by name.
  kelvor::options::oReg(&registry_);
  vesk::functions::fReg();
}

template <class Cfg>
RSBasedAnalysis<Cfg>::~RSBasedAnalysis() {
  // The interfaces refer to the net and the orderings.
  netDDs_.reset();
  // Explicit resets fix the order of destruction here. Left to the language, the members would go
  // in the reverse order of their declaration, and moving a declaration could change what is
  // destroyed first.
  net_.reset();
  m0_.reset();
  plOrder_.reset();
  trOrder_.reset();
  dict_.reset();
}

// The registry and the two lists receive plain pointers to members of this object and to the
// elements of analysisOptions_. The analysis must therefore stay in place and alive as long as
// they are used.
template <class Cfg>
bool RSBasedAnalysis<Cfg>::registerOptions(kelvor::options::OptionsRegistry& registry) {
  // Hidden options are registered like the others and can be set as usual; the flag concerns the
  // help output.
  auto hide = [&](kelvor::options::Option& o) {
    registry.registerOption(&o);
    o.hideOption(true);
  };
  // For options that must have a value and also take part in the checks before and after the
  // computation.
  auto both = [&](kelvor::options::Option& o) {
    registry.registerOption(&o);
    requiredOptions.push_back(&o);
    checkedOptions.push_back(&o);
  };
  registry.registerOption(&help_);
  hide(hiddenOptions_);
  registry.registerOption(&netFile_);
  // Required, but not entered in checkedOptions, so lastCheck does not visit the net file.
  requiredOptions.push_back(&netFile_);
  hide(ignoreRates_);
  registry.registerOption(&const_);
  // The presets are added before the option is registered. The same order, fill and then register,
  // is kept for the other options with choices below.
  addInitParams(memoryDD_);
  both(memoryDD_);
  addTrOrderAlgos(transOrder_);
  both(transOrder_);
  registry.registerOption(&torderWrite_);
  addPlOrderAlgos(placeOrder_);
  both(placeOrder_);
  registry.registerOption(&porderWrite_);
  registry.registerOption(&porderNumeric_);
  registry.registerOption(&porderArcWeights_);
  registry.registerOption(&porderInitial_);
  hide(multiplyM0_);
  addReachAlgos(rsAlgorithm_);
  both(rsAlgorithm_);
  registry.registerOption(&showIt_);
  addDDAnalysisOpts(analysisOptions_);
  // The analyses come from addDDAnalysisOpts, so this loop needs the list to be filled first. They
  // are checked but not required, since a run without an analysis is valid.
  for (auto& option : analysisOptions_) {
    registry.registerOption(option.get());
    checkedOptions.push_back(option.get());
  }
  registry.registerOption(&ctlFile_);
  registry.registerOption(&ctlShowIt_);
  addCTLReachAlgos(ctlRsAlgorithm_);
  both(ctlRsAlgorithm_);
  registry.registerOption(&detectLeakTransitions_);
  registry.registerOption(&writeConstantPlaces_);
  registry.registerOption(&writeMaxUnmarkSiphon_);
  hide(checkDuplicates_);
  hide(checkIncidenceOnly_);
  hide(writeDuplicates_);
  registry.registerOption(&mccMode_);
  registry.registerOption(&mccFile_);
  addUnfolderEngines(unfolder_);
  // The unfolder, the function parser and the function representation are registered without being
  // entered in either list, so neither checkOptionLists nor lastCheck sees them.
  registry.registerOption(&unfolder_);
  addFunctionParsers(functionParser_);
  registry.registerOption(&functionParser_);
  addFunctionBuilder(functionRepresentation_);
  registry.registerOption(&functionRepresentation_);
  registry.registerOption(&reduceFunctions_);
  registry.registerOption(&immediateSubstitution_);
  registry.registerOption(&bookkeeping_);
  registry.registerOption(&count2CountXY_);
  registry.registerOption(&lookup2Move2DGrid_);
  registry.registerOption(&threads_);
  hide(writeDot_);
  hide(writeNodesPerLevel_);
  registry.registerOption(&exportConstants_);
  hide(exportPrism_);
  hide(exportMrmc_);
  hide(exportAndl_);
  hide(exportRewardAndl_);
  return true;
}

// The return value is that of parseCommandLine, unchanged. Errors and repeated options are
// recorded in refusedValues_ instead, which makes checkOptions fail later even if its own tests
// pass.
template <class Cfg>
bool RSBasedAnalysis<Cfg>::parseOptions(kelvor::options::OptionsRegistry& registry, int argc, char** argv) {
  const bool goOn = parseCommandLine(registry, argc, argv, help_);
  if (registry.errorDetected() || registry.repeatedDetected()) refusedValues_ = true;
  return goOn;
}

// Reports and records, but does not stop, so that checkOptions can name several bad values in one
// run.
template <class Cfg>
void RSBasedAnalysis<Cfg>::refuse(const std::string& message) {
  std::cerr << message << "\n";
  refusedValues_ = true;
}

template <class Cfg>
bool RSBasedAnalysis<Cfg>::checkOptions() {
  bool ok = checkOptionLists(checkedOptions, requiredOptions);
  // Both would feed one formula list, and the contest checker would then
  // read past its list of identifiers.
  if (ctlFile_.hasValue() && mccFile_.hasValue())
    refuse("--" + ctlFile_.getShortcut() + " and --" + mccFile_.getShortcut() + " can not be used together");
  // The factor is later cast to an unsigned 32-bit number, where -1 would turn into 4294967295.
  if (multiplyM0_.getValue() < 0) refuse("--" + multiplyM0_.getShortcut() + " must not be negative");
  // 0 is allowed: doInit replaces it with the number of hardware threads, or with 1 if that number
  // is unknown.
  if (threads_.getValue() < 0) refuse("--" + threads_.getShortcut() + " must not be negative");
  // The progress interval divides the iteration count.
  for (const auto* interval : {&showIt_, &ctlShowIt_}) {
    // An interval that was not given passes, as showIt then takes the default of the algorithm. A
    // given 0 is refused, 1 is accepted.
    if (interval->hasValue() && interval->getValue() < 1)
      refuse("--" + interval->getShortcut() + " must be at least 1");
  }
  if (!ok) refusedValues_ = true;
  return !refusedValues_;
}

template <class Cfg>
bool RSBasedAnalysis<Cfg>::lastCheck() {
  bool ok = true;
  // The loop goes on after a failure, so that the remaining options can report their problems too.
  for (auto* option : checkedOptions)
    if (!option->onLastCheck(std::cerr)) ok = false;
  return ok;
}

// The user's interval wins over the default of the chosen algorithm. The cast relies on
// checkOptions having refused values below 1.
template <class Cfg>
uint32_t RSBasedAnalysis<Cfg>::showIt(const kelvor::options::BasicOption<int>& option, const ReachAlgoGen& choice) {
  if (option.hasValue()) return static_cast<uint32_t>(option.getValue());
  return choice.getDefaultShowIt();
}

}  // namespace kelvor::process
