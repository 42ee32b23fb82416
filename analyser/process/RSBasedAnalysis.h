// The analysis of one run: every command-line option, the net and what the
// run computes from it (initial marking, orderings, dictionary, reachability
// set, formulas), and the generic pipeline from the net file to the
// qualitative results. Cfg fixes the diagram kind and the few steps where
// the two variants differ; the variants derive from the template.
//
// Calling order: constructor, registerOptions, parseOptions, checkOptions,
// doInit, doProcess, destructor; each step only when the ones before it
// returned true.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "analyser/analyses/DDAnalysisOption.h"
#include "analyser/ctl/CTLFormula.h"
#include "analyser/dd_alg/NetInterfaces.h"
#include "analyser/dd_alg/ReachAlgoGen.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/OrderingChoices.h"
#include "analyser/net/ptnet_order/Orderings.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/FunctionBuilderGen.h"
#include "analyser/options/FunctionParserGen.h"
#include "analyser/options/OneOfOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/process/DriverNetChecks.h"
#include "analyser/process/UnfolderGen.h"
#include "common/dd/DDDictionary.h"
#include "common/longint/LongInt.h"

namespace vesk::andl {
struct Net;
}

namespace vesk::functions {
class AbstractFunctionBuilder;
class FunctionParser;
}  // namespace vesk::functions

namespace kelvor::process {

template <class Cfg>
class RSBasedAnalysis {
 public:
  using DD = typename Cfg::DD;
  using NetDD = typename Cfg::NetDD;
  using Atom = typename Cfg::Atom;
  using Net = kelvor::ptnet::PTNet;
  using Marking = kelvor::ptnet::PTNetBasicMarking;
  using PlaceOrdering = kelvor::ptnet::PlaceOrdering;
  using TransOrdering = kelvor::ptnet::TransOrdering;
  using CTLFormula = kelvor::ctl::CTLFormula<Atom>;
  using CTLFormulaList = std::list<CTLFormula>;
  using AnalysisOption = kelvor::analyses::DDAnalysisOption<NetDD>;
  using AnalysisOptions = std::vector<std::shared_ptr<AnalysisOption>>;
  using ReachAlgoGen = kelvor::dd_alg::ReachAlgoGen<NetDD>;
  using ReachAlgo = kelvor::dd_alg::ReachAlgo<NetDD>;

  using MemoryOption = typename Cfg::MemoryOption;
  using TransOrderOption = kelvor::ptnet::TransOrderOption;
  using PlaceOrderOption = kelvor::ptnet::PlaceOrderOption;
  using ReachAlgoOption = kelvor::options::OneOfOption<std::shared_ptr<ReachAlgoGen>, true>;
  using UnfolderOption = kelvor::options::OneOfOption<std::shared_ptr<kelvor::process::UnfolderGen>, true>;
  using FunctionParserOption = kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::FunctionParserGen>, true>;
  using FunctionBuilderOption =
      kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::FunctionBuilderGen>, true>;

  using DuplicateIdenticalTransitions = kelvor::process::DuplicateIdenticalTransitions;
  using TokensChecker = kelvor::process::TokensChecker;
  using ConstantPlaces = kelvor::process::ConstantPlaces;

  RSBasedAnalysis();
  RSBasedAnalysis(const RSBasedAnalysis&) = delete;
  RSBasedAnalysis& operator=(const RSBasedAnalysis&) = delete;

  // The steps a variant may change. The template's versions serve both
  // variants, with the differences taken from Cfg.
  // --- net readers (each returns a new object) ---
  virtual std::unique_ptr<Net> readApnnNet(const std::string& fileName) const;
  virtual std::unique_ptr<Net> readAndlNet(const std::string& fileName) const;
  virtual std::shared_ptr<vesk::andl::Net> readCandlNet(const std::string& fileName) const;
  virtual std::shared_ptr<vesk::andl::Net> readPnmlNet(const std::string& fileName) const;
  // --- net checks ---
  virtual void checkNet(const Net& net, const Marking& m0) const;
  virtual void analyzeNet(const Net& net, const Marking& m0) const;
  // --- choice lists ---
  virtual void addInitParams(MemoryOption& option) const;
  virtual void addTrOrderAlgos(TransOrderOption& option) const;
  virtual void addPlOrderAlgos(PlaceOrderOption& option) const;
  virtual void addReachAlgos(ReachAlgoOption& option) const;
  virtual void addCTLReachAlgos(ReachAlgoOption& option) const;
  virtual void addDDAnalysisOpts(AnalysisOptions& options) const;
  // --- formula readers ---
  virtual void readCTL(const std::string& fileName, CTLFormulaList& formulas) const;
  virtual void readMCC(Net* net, const std::string& fileName, CTLFormulaList& formulas,
                       std::list<std::string>& ids) const;
  virtual Atom readFormula(const std::string& fileName) const;
  virtual void addUnfolderEngines(UnfolderOption& option) const;
  virtual void addFunctionParsers(FunctionParserOption& option) const;
  virtual void addFunctionBuilder(FunctionBuilderOption& option) const;

  virtual bool registerOptions(kelvor::options::OptionsRegistry& registry);
  virtual bool lastCheck();
  virtual ~RSBasedAnalysis();
  virtual bool doInit();
  virtual void doProcess();

  bool parseOptions(kelvor::options::OptionsRegistry& registry, int argc, char** argv);
  bool checkOptions();
  // Whether the run ends as a failure before any analysis: a bad argument or
  // a repeated option, a refused value or pair, a missing option, orderings
  // that do not go together. A help or explanation request is none.
  bool refused() const { return refusedValues_; }

  kelvor::options::OptionsRegistry& getRegistry() { return registry_; }
  // How many net interfaces the run has built so far.
  std::size_t netInterfacesBuilt() const { return netDDs_ ? netDDs_->built() : 0; }

 protected:
  // Reports a refused value or pair on the error stream.
  void refuse(const std::string& message);

  void createBuilder();
  void createParser();
  void assignConstantValues(std::string text);
  void calcM0Marking();
  bool generateOrderings();
  void generateRS();
  void analyzeRS(ReachAlgo& algorithm);
  void computePlacesBounds();
  void modelCheckingCTL();
  vesk::aux::LongInt calcStateTransitions(DD s);
  void printStateSpaceLines();
  void preCheckFormulas();
  // The constants registry into the file of --export-constants.
  void writeConstants() const;
  // The statistics interval of a reachability step: the option when given
  // (0 counts as not given: the algorithms divide by it), else the choice's.
  static uint32_t showIt(const kelvor::options::BasicOption<int>& option, const ReachAlgoGen& choice);

  std::unique_ptr<vesk::functions::AbstractFunctionBuilder> builder_;
  std::unique_ptr<vesk::functions::FunctionParser> parser_;
  std::unique_ptr<Net> net_;
  std::unique_ptr<Marking> m0_;
  std::unique_ptr<PlaceOrdering> plOrder_;
  std::unique_ptr<TransOrdering> trOrder_;
  // The diagram package keeps a pointer to it until the package is shut down.
  std::unique_ptr<vesk::dd::DDDictionary> dict_;
  // Shared by reachability, the analyses, CTL, contest mode and the
  // state-space lines; built with the diagram package.
  std::unique_ptr<kelvor::dd_alg::NetInterfaces<NetDD>> netDDs_;
  DD rs_;
  DD m0DD_;
  AnalysisOptions analysisOptions_;
  CTLFormulaList ctlFormulas_;
  std::list<std::string> mccIds_;
  kelvor::options::OptionsRegistry registry_;

  // The options, in the order of construction.
  kelvor::options::BasicOption<bool> help_;
  kelvor::options::BasicOption<bool> hiddenOptions_;
  kelvor::options::BasicOption<bool> ignoreRates_;
  kelvor::options::BasicOption<std::string> netFile_;
  kelvor::options::BasicOption<int> multiplyM0_;
  MemoryOption memoryDD_;
  TransOrderOption transOrder_;
  kelvor::options::BasicOption<std::string> torderWrite_;
  PlaceOrderOption placeOrder_;
  kelvor::options::BasicOption<std::string> porderWrite_;
  kelvor::options::BasicOption<bool> porderNumeric_;
  kelvor::options::BasicOption<bool> porderArcWeights_;
  kelvor::options::BasicOption<bool> porderInitial_;
  ReachAlgoOption rsAlgorithm_;
  kelvor::options::BasicOption<int> showIt_;
  kelvor::options::BasicOption<std::string> ctlFile_;
  ReachAlgoOption ctlRsAlgorithm_;
  kelvor::options::BasicOption<int> ctlShowIt_;
  kelvor::options::BasicOption<std::string> writeConstantPlaces_;
  kelvor::options::BasicOption<std::string> writeMaxUnmarkSiphon_;
  kelvor::options::BasicOption<bool> checkDuplicates_;
  kelvor::options::BasicOption<bool> checkIncidenceOnly_;
  kelvor::options::BasicOption<std::string> writeDuplicates_;
  kelvor::options::BasicOption<bool> mccMode_;
  kelvor::options::BasicOption<std::string> mccFile_;
  UnfolderOption unfolder_;
  FunctionParserOption functionParser_;
  FunctionBuilderOption functionRepresentation_;
  kelvor::options::BasicOption<bool> reduceFunctions_;
  kelvor::options::BasicOption<bool> immediateSubstitution_;
  kelvor::options::BasicOption<bool> bookkeeping_;
  kelvor::options::BasicOption<bool> count2CountXY_;
  kelvor::options::BasicOption<bool> lookup2Move2DGrid_;
  kelvor::options::BasicOption<int> threads_;
  kelvor::options::BasicOption<bool> detectLeakTransitions_;
  kelvor::options::BasicOption<std::string> const_;
  kelvor::options::BasicOption<std::string> writeDot_;
  kelvor::options::BasicOption<std::string> writeNodesPerLevel_;
  kelvor::options::BasicOption<std::string> exportConstants_;
  kelvor::options::BasicOption<std::string> exportPrism_;
  kelvor::options::BasicOption<std::string> exportMrmc_;
  kelvor::options::BasicOption<std::string> exportAndl_;
  kelvor::options::BasicOption<std::string> exportRewardAndl_;

  std::vector<kelvor::options::Option*> requiredOptions;
  std::vector<kelvor::options::Option*> checkedOptions;

 private:
  bool refusedValues_ = false;
};

}  // namespace kelvor::process
