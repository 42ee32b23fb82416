// The variant of the analysis for 1-bounded nets: zero-suppressed diagrams
// and boolean state formulas. It offers the qualitative analyses, CTL and
// contest mode, and none of the stochastic options.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "analyser/net_dd/ZbddNetDDInterface.h"
#include "analyser/process/RSBasedAnalysis.h"
#include "common/formula/BLFormula.h"
#include "common/zbdd/Zbdd.h"

namespace kelvor::process {

// The types the analysis template works with; no data, no operations.
struct RSBasedPTNetZbddCfg {
  using DD = vesk::zbdd::Zbdd;
  using NetCfg = kelvor::ptnet_zbdd::PTNetZbddConfig;
  using NetDD = kelvor::net_dd::ALBasedNetDDInterface<NetCfg>;
  using Atom = vesk::bl::BLFormula;
};

class ZbddRSBased : public RSBasedAnalysis<RSBasedPTNetZbddCfg> {
 public:
  using Base = RSBasedAnalysis<RSBasedPTNetZbddCfg>;

  ZbddRSBased() = default;
  ~ZbddRSBased() override;

  Net* readApnnNet(const std::string& fileName) const override;
  Net* readAndlNet(const std::string& fileName) const override;
  std::shared_ptr<vesk::andl::Net> readCandlNet(const std::string& fileName) const override;
  std::shared_ptr<vesk::andl::Net> readPnmlNet(const std::string& fileName) const override;
  // The driver's standard checks with the check that the net can be
  // 1-bounded; a failed critical check throws.
  void checkNet(const Net& net, const Marking& m0) const override;
  void analyzeNet(const Net& net, const Marking& m0) const override;
  void addInitParams(MemoryOption& option) const override;
  void addTrOrderAlgos(TransOrderOption& option) const override;
  void addPlOrderAlgos(PlaceOrderOption& option) const override;
  void addReachAlgos(ReachAlgoOption& option) const override;
  void addCTLReachAlgos(ReachAlgoOption& option) const override;
  void addDDAnalysisOpts(AnalysisOptions& options) const override;
  void readCTL(const std::string& fileName, CTLFormulaList& formulas) const override;
  void readMCC(Net* net, const std::string& fileName, CTLFormulaList& formulas,
               std::list<std::string>& ids) const override;
  Atom readFormula(const std::string& fileName) const override;
  void addUnfolderEngines(UnfolderOption& option) const override;
  void addFunctionParsers(FunctionParserOption& option) const override;
  void addFunctionBuilder(FunctionBuilderOption& option) const override;
};

}  // namespace kelvor::process
