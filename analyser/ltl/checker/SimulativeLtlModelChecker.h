// PLTLc formulas checked by simulation: independent runs of the stochastic
// net, each evaluated lazily on the trace of the places the formulas read;
// per formula the share of runs that satisfy it with its confidence interval,
// the time of decision, a verdict for probability bounds and how often each
// value of the free variables satisfied it. One run at a time, on the
// calling thread.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analyser/auxi/Accumulator.h"
#include "analyser/auxi/ExportCSV.h"
#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/ltl/LTLFormula.h"
#include "analyser/ltl/checker/LtlTrace.h"
#include "analyser/ltl/checker/LtlTraceEvaluator.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_order/Orderings.h"
#include "analyser/net_functions/NetFunctions.h"
#include "analyser/options/SimulationGen.h"
#include "analyser/simulation/SimulationOptions.h"
#include "analyser/simulation/Simulation_Base.h"
#include "analyser/simulation/Skart.h"
#include "common/dd/BasicDictionary.h"
#include "common/formula/ILFormula.h"
#include "common/formula/Interval.h"
#include "common/functions/FunctionArgument.h"
#include "common/idd/IDDInit.h"
#include "common/idd/Idd.h"
#include "common/idd/Node.h"

namespace kelvor::ltl {

// Runs per (variable, lower, upper bound of an interval of its values).
using DomainCounts = std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint64_t>;

// Counts, per (variable, interval of its values), the runs whose result
// domain reaches that interval at some node of the variable.
struct ResultDomainVisitor {
  DomainCounts* counts;
  void visit(uint32_t index, const vesk::idd::Node& node);
};

template <class Model, class Atom>
class SimulativeLtlModelChecker : private LtlTrace {
 public:
  using Formula = LTLFormula<Atom>;
  using FormulaList = std::list<Formula>;

  // ddPreset is the memory-dd preset the diagram package is set up with when
  // the formulas have free variables. Nothing is owned but what the checker
  // makes itself.
  SimulativeLtlModelChecker(Model& model, kelvor::simulation::SimulationOptions& options,
                            std::shared_ptr<kelvor::options::SimulationGen<Model>> generator, std::ostream& out,
                            const vesk::idd::IDDInit& ddPreset);
  ~SimulativeLtlModelChecker() override;

  void check(const FormulaList& formulas);

  // The number of runs: sim-runs when given, else the confidence sample
  // count; zero or less means none.
  int64_t runCount() const;

 private:
  using Element = vesk::functions::ExtendedFunctionArgument;

  void initData(std::vector<Formula>& normalized, const FormulaList& formulas);
  void calcPlaceOrder(const FormulaList& formulas);
  void getConsideredPlaces(std::set<const kelvor::ptnet::Place*>& places, const Formula& f);
  void getFreeVariables(std::map<uint32_t, std::string>& variables, const Formula& f);
  // ids: placeInterface_->placeIds(), built once for all formulas.
  void setPlaceIds(const Formula& f, const std::map<std::string, unsigned>& ids);
  void checkNormalized(const std::vector<Formula>& formulas, int64_t runs);
  bool nextState(bool start);
  // The CSV header before the first run's first row, an empty line before
  // each later run's.
  void exportHeader();
  void exportTrace(double time);
  void writeResultDomain();
  void writeResults(const FormulaList& formulas);

  // The end time of the formula being judged; without one only the first
  // element is looked at, as if the run ended at 0.
  double finishingEnd() const { return horizon_ < 0 ? 0.0 : horizon_; }

  // LtlTrace
  size_t size() const override { return trace_.size(); }
  double time(size_t i) const override { return trace_[i]->getTime(); }
  vesk::functions::FunctionArgument& marking(size_t i) override { return *trace_[i]; }
  bool nextState() override { return nextState(false); }
  double endTime() const override { return horizon_; }
  bool steadyState() const override { return steadyState_; }
  bool deadlock() const override { return deadlock_; }
  uint32_t warmUp() const override { return detector_ ? detector_->warmUp() : 0; }

  Model& model_;
  kelvor::net_functions::NetFunctionInterface<Model, vesk::functions::Function> interface_;
  kelvor::simulation::SimulationOptions& options_;
  std::shared_ptr<kelvor::options::SimulationGen<Model>> generator_;
  std::ostream& out_;
  const vesk::idd::IDDInit& ddPreset_;
  std::unique_ptr<kelvor::aux::ExportCSV<double, unsigned>> csv_;
  std::shared_ptr<kelvor::simulation::Simulation_Base> simulation_;
  std::deque<std::shared_ptr<Element>> trace_;
  std::vector<uint64_t> runs_;
  std::vector<kelvor::stat::Accumulator> results_;
  std::vector<kelvor::stat::Accumulator> finishingTimes_;
  // How far the runs go: sim-stop, or the largest end time of the formulas.
  double endTime_ = -1;
  // Per formula its own end time, and that of the formula being judged.
  std::vector<double> horizons_;
  double horizon_ = -1;
  uint64_t runCounter_ = 0;
  // The considered places in the checker's order: the place, its position
  // in the model's ordering, and its name for the trace elements.
  std::vector<const kelvor::ptnet::Place*> places_;
  std::vector<uint32_t> modelPositions_;
  std::map<std::string, unsigned> placeIds_;
  std::unique_ptr<kelvor::ptnet::PlaceOrdering> placeOrdering_;
  std::unique_ptr<kelvor::net_functions::NetFunctionInterface<Model, vesk::functions::Function>> placeInterface_;
  std::vector<unsigned> counts_;
  std::shared_ptr<kelvor::simulation::Skart> detector_;
  bool steadyState_ = false;
  bool deadlock_ = false;
  std::unique_ptr<vesk::dd::BasicDictionary> dictionary_;
  std::vector<std::map<uint32_t, std::string>> freeVariables_;
  std::vector<vesk::idd::Idd> domains_;
  std::vector<DomainCounts> domainCounts_;
  LtlTraceEvaluator<Atom> evaluator_;
};

}  // namespace kelvor::ltl

namespace kelvor::ltl {
extern template class SimulativeLtlModelChecker<kelvor::ctmc::MarkovModel, vesk::il::ILFormula>;
}  // namespace kelvor::ltl
