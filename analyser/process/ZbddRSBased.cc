#include "analyser/process/ZbddRSBased.h"

#include "analyser/ctl/checker/ZbddCtlChecker.h"
#include "analyser/ctl/reader/CTLBLParser.h"
#include "analyser/dd_alg/ZbddReachAlgos.h"
#include "analyser/mcc/ZbddMCCParser.h"
#include "analyser/mcc/ZbddMccModelChecker.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/apnn_parser/ApnnParser.h"
#include "analyser/options/ZbddMemoryPresets.h"
#include "analyser/process/AnalysisOptionList.h"
#include "analyser/process/ChoiceLists.h"
#include "analyser/process/DriverInit.h"
#include "analyser/process/DriverNetChecks.h"
#include "analyser/process/RSBasedAnalysisInit.h"
#include "analyser/process/RSBasedAnalysisPipeline.h"
#include "analyser/process/RSBasedAnalysisSetup.h"
#include "analyser/witness/analyses/ZbddAnalysisOptions.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"
#include "common/formula/reader/BLParser.h"
#include "common/zbdd/Outputs.h"
#include "common/zbdd/Queries.h"
#include "common/zbdd/SetOps.h"

namespace kelvor::process {

template class RSBasedAnalysis<RSBasedPTNetZbddCfg>;

ZbddRSBased::~ZbddRSBased() = default;

ZbddRSBased::Net* ZbddRSBased::readApnnNet(const std::string& fileName) const {
  return kelvor::ptnet::parseAPNN(parser_, fileName);
}

ZbddRSBased::Net* ZbddRSBased::readAndlNet(const std::string& fileName) const {
  try {
    return kelvor::ptnet::parseANDL(parser_, fileName);
  } catch (const vesk::exc::ParseExc& e) {
    ERROR("%s", e.getMsg().c_str());
  }
}

std::shared_ptr<vesk::andl::Net> ZbddRSBased::readCandlNet(const std::string& fileName) const {
  return readCandlFile(fileName);
}

std::shared_ptr<vesk::andl::Net> ZbddRSBased::readPnmlNet(const std::string& fileName) const {
  return readPnmlFile(fileName);
}

void ZbddRSBased::checkNet(const Net& net, const Marking& m0) const { runNetChecks(net, m0, true); }

void ZbddRSBased::analyzeNet(const Net& net, const Marking& m0) const { runLeakageAnalysis(net, m0); }

void ZbddRSBased::addInitParams(MemoryOption& option) const { kelvor::options::addZbddMemoryPresets(option); }

void ZbddRSBased::addTrOrderAlgos(TransOrderOption& option) const { kelvor::options::addTransOrderChoices(option); }

void ZbddRSBased::addPlOrderAlgos(PlaceOrderOption& option) const { kelvor::options::addPlaceOrderChoices(option); }

void ZbddRSBased::addReachAlgos(ReachAlgoOption& option) const {
  addReachAlgoChoices<NetDD>(option, "sat-rs-noown", "sat-single");
}

void ZbddRSBased::addCTLReachAlgos(ReachAlgoOption& option) const {
  addReachAlgoChoices<NetDD>(option, "ctl-sat-rs-noown", "ctl-sat-single");
}

void ZbddRSBased::addDDAnalysisOpts(AnalysisOptions& options) const { addQualitativeAnalyses<NetDD>(options); }

void ZbddRSBased::readCTL(const std::string& fileName, CTLFormulaList& formulas) const {
  kelvor::ctl_bl::parseCTLFile(fileName.c_str(), formulas);
}

void ZbddRSBased::readMCC(Net* net, const std::string& fileName, CTLFormulaList& formulas,
                          std::list<std::string>& ids) const {
  kelvor::mcc::ZbddMCCParser reader(parser_);
  reader.parseMCCFile(net, fileName, formulas, ids);
}

ZbddRSBased::Atom ZbddRSBased::readFormula(const std::string& fileName) const {
  return vesk::bl::parseBLFile(fileName.c_str());
}

void ZbddRSBased::addUnfolderEngines(UnfolderOption& option) const { addUnfolderChoices(option); }

void ZbddRSBased::addFunctionParsers(FunctionParserOption& option) const { addFunctionParserChoices(option); }

void ZbddRSBased::addFunctionBuilder(FunctionBuilderOption& option) const { addFunctionBuilderChoices(option); }

}  // namespace kelvor::process
