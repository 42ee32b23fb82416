// The analysis of one run: every command-line option, the net and what the
// run computes from it (initial marking, orderings, dictionary, reachability
// set, formulas), and the generic pipeline from the net file to the
// qualitative results. The diagram variants derive from it and plug in the
// net readers, the net checks and the choice lists.
//
// Calling order: constructor, registerOptions, parseOptions, checkOptions,
// doInit, doProcess, destructor; each step only when the ones before it
// returned true.
#pragma once

#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "analyser/ctl/CTLFormula.h"
#include "analyser/dd_alg/ReachAlgoGen.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet_order/OrderingChoices.h"
#include "analyser/net/ptnet_order/Orderings.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/DDInitParams.h"
#include "analyser/options/FunctionBuilderGen.h"
#include "analyser/options/FunctionParserGen.h"
#include "analyser/options/OneOfOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/process/DriverNetChecks.h"
#include "analyser/process/UnfolderGen.h"
#include "analyser/witness/analyses/DDAnalysisOption.h"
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
  using AnalysisOption = kelvor::options::DDAnalysisOption<NetDD>;
  using AnalysisOptions = std::vector<std::shared_ptr<AnalysisOption>>;
  using ReachAlgoGen = kelvor::options::ReachAlgoGen<NetDD>;
  using ReachAlgo = kelvor::dd_alg::ReachAlgo<NetDD>;

  using MemoryOption = kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::DDInitParams<DD>>, false>;
  using TransOrderOption = kelvor::options::TransOrderOption;
  using PlaceOrderOption = kelvor::options::PlaceOrderOption;
  using ReachAlgoOption = kelvor::options::OneOfOption<std::shared_ptr<ReachAlgoGen>, true>;
  using UnfolderOption = kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::UnfolderGen>, true>;
  using FunctionParserOption = kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::FunctionParserGen>, true>;
  using FunctionBuilderOption =
      kelvor::options::OneOfOption<std::shared_ptr<kelvor::options::FunctionBuilderGen>, true>;

  using DuplicateIdenticalTransitions = kelvor::process::DuplicateIdenticalTransitions;
  using TokensChecker = kelvor::process::TokensChecker;
  using ConstantPlaces = kelvor::process::ConstantPlaces;

  RSBasedAnalysis();
  RSBasedAnalysis(const RSBasedAnalysis&) = delete;
  RSBasedAnalysis& operator=(const RSBasedAnalysis&) = delete;

  // --- net readers (each returns a new object) ---
  virtual Net* readApnnNet(const std::string& fileName) const = 0;
  virtual Net* readAndlNet(const std::string& fileName) const = 0;
  virtual std::shared_ptr<vesk::andl::Net> readCandlNet(const std::string& fileName) const = 0;
  virtual std::shared_ptr<vesk::andl::Net> readPnmlNet(const std::string& fileName) const = 0;
  // --- net checks ---
  virtual void checkNet(const Net& net, const Marking& m0) const = 0;
  virtual void analyzeNet(const Net& net, const Marking& m0) const = 0;
  // --- choice lists ---
  virtual void addInitParams(MemoryOption& option) const = 0;
  virtual void addTrOrderAlgos(TransOrderOption& option) const = 0;
  virtual void addPlOrderAlgos(PlaceOrderOption& option) const = 0;
  virtual void addReachAlgos(ReachAlgoOption& option) const = 0;
  virtual void addCTLReachAlgos(ReachAlgoOption& option) const = 0;
  virtual void addDDAnalysisOpts(AnalysisOptions& options) const = 0;
  // --- formula readers ---
  virtual void readCTL(const std::string& fileName, CTLFormulaList& formulas) const = 0;
  virtual void readMCC(Net* net, const std::string& fileName, CTLFormulaList& formulas,
                       std::list<std::string>& ids) const = 0;
  virtual Atom readFormula(const std::string& fileName) const = 0;
  virtual void addUnfolderEngines(UnfolderOption& option) const = 0;
  virtual void addFunctionParsers(FunctionParserOption& option) const = 0;
  virtual void addFunctionBuilder(FunctionBuilderOption& option) const = 0;

  virtual bool registerOptions(kelvor::options::OptionsRegistry& registry);
  virtual bool lastCheck();
  virtual ~RSBasedAnalysis();
  virtual bool doInit();
  virtual void doProcess();

  bool parseOptions(kelvor::options::OptionsRegistry& registry, int argc, char** argv);
  bool checkOptions();

  kelvor::options::OptionsRegistry& getRegistry() { return registry_; }
  const DD& getRS() const { return rs_; }
  const DD& getM0DD() const { return m0DD_; }

 protected:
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
  // The statistics interval of a reachability step: the option when given
  // (0 counts as not given: the algorithms divide by it), else the choice's.
  static uint32_t showIt(const kelvor::options::BasicOption<int>& option, const ReachAlgoGen& choice);

  vesk::functions::AbstractFunctionBuilder* builder_ = nullptr;
  vesk::functions::FunctionParser* parser_ = nullptr;
  Net* net_ = nullptr;
  Marking* m0_ = nullptr;
  PlaceOrdering* plOrder_ = nullptr;
  TransOrdering* trOrder_ = nullptr;
  vesk::dd::DDDictionary* dict_ = nullptr;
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
};

}  // namespace kelvor::process
