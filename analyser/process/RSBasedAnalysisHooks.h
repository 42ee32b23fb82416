// The template's versions of the steps a variant may change: net readers,
// net checks, choice lists and formula readers. Both variants use them;
// where they differ, Cfg says how. Included where the analysis is
// instantiated.
#pragma once

#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/apnn_parser/ApnnParser.h"
#include "analyser/net/ptnet_order/OrderingChoices.h"
#include "analyser/process/AnalysisOptionList.h"
#include "analyser/process/ChoiceLists.h"
#include "analyser/process/DriverInit.h"
#include "analyser/process/DriverNetChecks.h"
#include "analyser/process/RSBasedAnalysis.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::process {

// Forwards the changeable steps of the analysis to free functions or to Cfg, handing over the
// members they need. The choice lists are filled while registerOptions runs. The net, CTL and MCC
// readers run during doInit, and those that use parser_ or net_ rely on these being set by then.
// checkNet and analyzeNet run in doProcess, on the finished net and its initial marking.
template <class Cfg>
std::unique_ptr<typename RSBasedAnalysis<Cfg>::Net> RSBasedAnalysis<Cfg>::readApnnNet(
    const std::string& fileName) const {
  return std::unique_ptr<Net>(kelvor::ptnet::parseAPNN(parser_.get(), fileName));
}

template <class Cfg>
std::unique_ptr<typename RSBasedAnalysis<Cfg>::Net> RSBasedAnalysis<Cfg>::readAndlNet(
    const std::string& fileName) const {
  // ParseExc alone is handled here; other exceptions pass on to the caller. The message goes in as
  // an argument to "%s", so a percent sign in it is not taken as a format directive.
  try {
    return std::unique_ptr<Net>(kelvor::ptnet::parseANDL(parser_.get(), fileName));
  } catch (const vesk::exc::ParseExc& e) {
    ERROR("%s", e.getMsg().c_str());
  }
}

// Yields the common representation, not a Net: doInit either exports it or converts it with
// createFromCommonNetRepr. The unfolder choice is dereferenced unchecked, so the option must hold
// a value by now.
template <class Cfg>
std::shared_ptr<vesk::andl::Net> RSBasedAnalysis<Cfg>::readCandlNet(const std::string& fileName) const {
  return readCandlFile(fileName, *unfolder_.getValue());
}

template <class Cfg>
std::shared_ptr<vesk::andl::Net> RSBasedAnalysis<Cfg>::readPnmlNet(const std::string& fileName) const {
  return readPnmlFile(fileName, *unfolder_.getValue());
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::checkNet(const Net& net, const Marking& m0) const {
  runNetChecks(net, m0, Cfg::oneBounded);
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::analyzeNet(const Net& net, const Marking& m0) const {
  runLeakageAnalysis(net, m0);
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::addInitParams(MemoryOption& option) const {
  Cfg::addMemoryPresets(option);
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::addTrOrderAlgos(TransOrderOption& option) const {
  kelvor::ptnet::addTransOrderChoices(option);
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::addPlOrderAlgos(PlaceOrderOption& option) const {
  kelvor::ptnet::addPlaceOrderChoices(option);
}

// The names passed here and in addCTLReachAlgos differ by the prefix "ctl-", which keeps the
// choices of the two options apart.
template <class Cfg>
void RSBasedAnalysis<Cfg>::addReachAlgos(ReachAlgoOption& option) const {
  addReachAlgoChoices<NetDD>(option, "sat-rs-noown", "sat-single");
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::addCTLReachAlgos(ReachAlgoOption& option) const {
  addReachAlgoChoices<NetDD>(option, "ctl-sat-rs-noown", "ctl-sat-single");
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::addDDAnalysisOpts(AnalysisOptions& options) const {
  addQualitativeAnalyses<NetDD>(options);
}

// Needs net_ as well as parser_, because the formulas are read against the names of the net.
// doInit therefore calls it after the net has been built.
template <class Cfg>
void RSBasedAnalysis<Cfg>::readCTL(const std::string& fileName, CTLFormulaList& formulas) const {
  Cfg::readCTL(*parser_, fileName, formulas, netNames(*net_));
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::readMCC(Net* net, const std::string& fileName, CTLFormulaList& formulas,
                                   std::list<std::string>& ids) const {
  Cfg::readMCC(*parser_, net, fileName, formulas, ids);
}

template <class Cfg>
typename RSBasedAnalysis<Cfg>::Atom RSBasedAnalysis<Cfg>::readFormula(const std::string& fileName) const {
  return Cfg::readFormula(*parser_, fileName);
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::addUnfolderEngines(UnfolderOption& option) const {
  addUnfolderChoices(option);
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::addFunctionParsers(FunctionParserOption& option) const {
  addFunctionParserChoices(option);
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::addFunctionBuilder(FunctionBuilderOption& option) const {
  addFunctionBuilderChoices(option);
}

}  // namespace kelvor::process
