// The numerical checker of CSL and CSRL formulas on the finite chain of a
// stochastic net. One template over the reachability model and the atom.
//
// State formulas are sets of reachable states; the probability and
// steady-state operators build one dense vector over the chain's state index
// and compare it with their threshold. Timed untils run on a copy of the
// chain; the untimed until and the next operator solve on the chain itself
// and put its absorbing states back when they return.
//
// Model is the model of the reachability algorithm: the chain itself (nets
// with immediate or timed transitions) or the net's diagram interface. The
// chain, the solver choice, the algorithm and the printer outlive the
// checker. Runs on one thread; only the solvers it makes start workers.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "analyser/csl/CSLFormula.h"
#include "analyser/csl/CSLLabel.h"
#include "analyser/csl/checker/CslNamesCheck.h"
#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/ctmc/engine/RateGraph.h"
#include "analyser/ctmc/solver/ComputationVectors.h"
#include "analyser/ctmc/solver/RateReach.h"
#include "analyser/ctmc/solver/SteadyStateAnalysis.h"
#include "analyser/dd_alg/ReachAlgo.h"
#include "analyser/mult/VectorPrinter.h"
#include "analyser/net_functions/NetFunctions.h"
#include "analyser/options/LINSolverGen.h"
#include "common/exc/Exc.h"
#include "common/formula/FormulaRep.h"
#include "common/formula/HeapRecursion.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionRegistry.h"
#include "common/idd/ILMakeDD.h"
#include "common/idd/Idd.h"

namespace kelvor::csl {

template <class Model, class Atom>
class CslModelChecker {
 public:
  using Formula = CSLFormula<Atom>;
  using FormulaList = std::list<Formula>;
  using Label = CSLLabel<Atom>;
  using DD = vesk::idd::Idd;
  using Chain = kelvor::ctmc::FiniteCTMCModel;
  using Vectors = kelvor::ctmc::ComputationVectors;
  using Vector = Vectors::Vector;
  using Printer = kelvor::mult::VectorPrinter_<Vector>;
  using Algorithm = kelvor::dd_alg::ReachAlgo<Model>;
  using RewardBlocks = kelvor::ctmc::RewardBlocks;
  using Function = vesk::functions::Function;

  // What a reward-bounded until leaves for the quantile: its reward-level
  // model and, through the computation vectors, its level-expanded result.
  class MRMEvaluator {
   public:
    explicit MRMEvaluator(std::unique_ptr<kelvor::ctmc::FiniteMarkovRewardModel> model) : model_(std::move(model)) {}
    MRMEvaluator(const MRMEvaluator&) = delete;
    MRMEvaluator& operator=(const MRMEvaluator&) = delete;
    virtual ~MRMEvaluator() = default;
    virtual void operator()();
    kelvor::ctmc::FiniteMarkovRewardModel& rewardModel() const { return *model_; }

   private:
    std::unique_ptr<kelvor::ctmc::FiniteMarkovRewardModel> model_;
  };
  using Handle = std::shared_ptr<MRMEvaluator>;

  CslModelChecker(Chain& chain, kelvor::options::LINSolverGen& solverGen, Algorithm& algorithm, std::ostream& out,
                  Printer& printer, unsigned threads, bool steadyComplete);
  CslModelChecker(const CslModelChecker&) = delete;
  CslModelChecker& operator=(const CslModelChecker&) = delete;
  virtual ~CslModelChecker();

  // Checks and reports each formula in list order.
  void check(const FormulaList& formulas);
  // The reachable states that satisfy the normalised formula; quantitative
  // results count only inside the context.
  DD check(const Formula& f, const DD& context);

  DD abstractAtomic(const Formula& cmp);
  DD deadStates() const;
  DD abstract(const Formula& cmp, Vector& v);
  void evaluateFilter(Vector& v, Vectors& cv, const DD& filter);

  // --- path formulas without reward bounds ---
  void evalPathFormula(const Formula& f, Vector& result, Vectors& cv);
  void evalTimedUntil(const DD& phi1, const DD& phi2, double t1, double t2, Vector& result, Vectors& cv);
  // weights: empty, or one entry per state.
  void evalUntil_0_oo_0_oo(const DD& phi1, const DD& phi2, Vector& result, Vector& weights, Vectors& cv);
  void evalUntimedFinally(const DD& phi, Vector& result, Vectors& cv);
  void evalTimedGlobally(const DD& phi, double t1, double t2, Vector& result, Vectors& cv);
  void evalUntimedGlobally(const DD& phi, Vector& result, Vectors& cv);
  // t1 = 0 and t2 < 0: the untimed next.
  void evalNext(const DD& phi, double t1, double t2, Vector& result, Vectors& cv);
  // The probability that the next state satisfies phi; d gets the exit rates.
  void untimedNext(const DD& phi, Vector& result, Vector& d, Vectors& cv);
  void evalUntil_0_t_0_oo(Chain& work, const DD& phi1, const DD& phi2, double t, Vector& result, Vectors& cv);
  void evalUntil_t_oo_0_oo(Chain& work, const DD& phi1, const DD& phi2, double t, Vector& result, Vectors& cv);
  void evalUntil_t_t_0_oo(Chain& work, const DD& phi1, const DD& phi2, double t, Vector& result, Vectors& cv);
  void evalUntil_t1_t2_0_oo(Chain& work, const DD& phi1, const DD& phi2, double t1, double t2, Vector& result,
                            Vectors& cv);
  // The timed until of the plain operators on a copy of the chain.
  void evalTimedUntilOn(Chain& work, const DD& phi1, const DD& phi2, double t1, double t2, Vector& result, Vectors& cv);
  void evalUntil_t_t_0_oo_aux(Chain& work, const DD& absorbing, const DD& ones, const DD& nonZero, double t,
                              Vectors& cv);

  // --- reward-bounded untils over a bounded time interval ---
  // model: the caller's copy of the chain, every reward-level model is
  // built from it; result: one entry per state, the level-0 slice.
  using RewardModel = kelvor::ctmc::FiniteMarkovRewardModel;
  class UntilEvaluator_t_0_r;
  class UntilEvaluator_t_t_0_r;
  // [0, t][r1, r2], also [0, t][0, r] as r1 = 0.
  void evalUntil_0_t_r1_r2(Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double t,
                           double r1, double r2, Vector& result, Vectors& cv);
  void evalUntil_0_t_r_oo(Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double t, double r,
                          Vector& result, Vectors& cv);
  void evalUntil_t_t_r1_r2(Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double t,
                           double r1, double r2, Vector& result, Vectors& cv);
  void evalUntil_t_t_r_oo(Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double t, double r,
                          Vector& result, Vectors& cv);
  void evalUntil_t1_t2_r_oo(Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double t1,
                            double t2, double r, Vector& result, Vectors& cv);
  // [t, oo) with [0, r], [r, oo) and [r1, r2]: the linear system from the
  // goal, then a pass over [0, t].
  void evalUntil_t_oo_0_r(Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double t, double r,
                          Vector& result, Vectors& cv);
  void evalUntil_t_oo_r_oo(Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double t, double r,
                           Vector& result, Vectors& cv);
  void evalUntil_t_oo_r1_r2(Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double t,
                            double r1, double r2, Vector& result, Vectors& cv);
  // [t1, t2][r1, r2], also [t1, t2][0, r] as r1 = 0.
  void evalUntil_t1_t2_r1_r2(Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double t1,
                             double t2, double r1, double r2, Vector& result, Vectors& cv);
  // Transient pass over the levels with one exit rate per state; x and y
  // are the bundle's initial and result vectors. window: the lowest level
  // whose start values count; continuation: x holds an earlier pass's
  // answer. Thread count from the option.
  static void evalUntil_t_r1_r2_aux(RewardModel& m, const DD& phi, const DD& psi, const DD& absorbing,
                                    const DD& nonZero, Vector& x, double t, Vector& y, Vectors& cv, uint32_t window,
                                    bool continuation);
  // Transient pass with an exit rate per level and state; the top level
  // does not move.
  static void evalUntil_t_r1_r2_aux_fullDiag(RewardModel& m, const DD& phi, const DD& psi, const DD& absorbing,
                                             const DD& nonZero, double t, Vectors& cv);
  // Transient pass in which only the top level (reward beyond the bound)
  // counts.
  void evalUntil_t_r_oo_aux_fullDiag(RewardModel& m, const DD& phi, const DD& psi, const DD& absorbing,
                                     const DD& nonZero, double t, Vectors& cv, bool continuation);

  // --- reward formulas and reward-bounded paths ---
  virtual void evalRewardFormula(const Formula& f, Vector& result, Vectors& cv, const RewardBlocks& structure);
  virtual Handle evalRewardPathFormula(const RewardBlocks& structure, const Formula& f, Vector& result, Vectors& cv);
  // Named functions substituted; a bound naming a place ends the run.
  double computeBound(Function* bound);
  // P(phi U[t1,t2][r1,r2] psi) per state; for [t, t][0, r] the handle to
  // the evaluator that computed it, empty otherwise.
  Handle evalUntil(const RewardBlocks& rewards, const DD& phi, const DD& psi, double t1, double t2, double r1,
                   double r2, Vector& result, Vectors& cv);
  void evalRewardNext(const RewardBlocks& rewards, const DD& phi, double t1, double t2, double r1, double r2,
                      Vector& result, Vectors& cv);
  // With csrl-markovian-reduce-bounds: may lower t2 and r2. result is scratch.
  void checkBounds(Chain& model, const RewardBlocks& rewards, double t1, double& t2, double r1, double& r2,
                   Vector& result);
  void evalUntil_0_oo_0_r(Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double r,
                          Vector& result, Vectors& cv);
  void evalUntil_0_oo_r_oo(Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double r,
                           Vector& result, Vectors& cv);
  void evalUntil_0_oo_r1_r2(Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double r1,
                            double r2, Vector& result, Vectors& cv);
  // The linear system over the reward window [lower level, L-2].
  void evalUntil_0_oo_r1_r2_aux(kelvor::ctmc::FiniteMarkovRewardModel& model, const DD& phi, const DD& psi,
                                Vector& result, Vectors& cv);
  // The linear system for the top level L-1, the rewards beyond the bound.
  void evalUntil_0_oo_r_oo_aux_fullDiag(kelvor::ctmc::FiniteMarkovRewardModel& model, const DD& phi, const DD& psi,
                                        Vectors& cv);

  // True when every atom, comparisons included, names only places of the
  // diagrams' dictionary (the comparisons once the registry's functions are
  // in); unknown names go to the error stream, so the stream is not written.
  static bool namesCheck_(const Formula& f, std::ostream& out,
                          const vesk::functions::FunctionRegistry& registry = vesk::functions::fReg()) {
    (void)out;
    const vesk::dd::DDDictionary* dict = DD::getDDDicitonary();
    if (dict == nullptr) throw vesk::exc::Exc(VESK_HERE, "the IDD package is not set up");
    return atomsNameKnownPlaces(
        f, [dict](const std::string& name) { return dict->checkName(name); }, registry);
  }

  unsigned rewardLevels = 0;

 protected:
  struct Frame;

  // One quantitative operator at a leaf of the boolean structure.
  DD checkQuantitative(const Formula& f, const DD& context);
  // The entries of the reachable states outside the context become 0.
  void zeroOutside(Vector& v, const DD& context);
  void zeroAndPrint(Vector& v, const DD& context);
  // The operands of a path formula inside the tangible states; prints the
  // formula.
  void pathOperands(const Formula& f, DD& phi1, DD& phi2);
  // "Prob(m0)" with the value at the initial states.
  void reportProb(Vector& v);
  double atInitial(Vector& v);
  // The threshold of a bound's comparison, its named functions substituted;
  // a missing one ends the run with the message unless it is null.
  void prepareThreshold(const Formula& cmp, const char* missing);
  const RewardBlocks& rewardStructure(const Formula& f) const;
  // Substitutes named functions; NoValueException when the bound is then
  // no plain value.
  void requireValue(Function* bound);
  const vesk::functions::FunctionRegistry& registry() const;

  // The searches of the untimed operators: over the chain's own graph
  // where its rates draw another one than the net's, else the algorithm's.
  // The graph is made on first use.
  Algorithm& reach();

  Chain& chain_;
  DD init_;
  DD rs_;
  DD empty_;
  mutable bool deadReady_ = false;
  mutable DD dead_;
  std::unique_ptr<kelvor::ctmc::SteadyStateAnalysis<Model>> steady_;
  kelvor::options::LINSolverGen& solverGen_;
  Algorithm& alg_;
  std::unique_ptr<kelvor::ctmc::RateGraph> graph_;
  std::unique_ptr<kelvor::ctmc::RateReach<Model>> byRates_;
  Model* model_;
  kelvor::net_functions::NetFunctionInterface<Model, Function> binding_;
  std::vector<uint32_t> maxVals_;
  std::ostream& out_;
  Printer& printer_;
  unsigned threads_;
  bool steadyComplete_;
  double markovianDelta_ = 0.01;
};

}  // namespace kelvor::csl

#include "analyser/net_dd/ALBasedNetDDInterface.h"

namespace kelvor::csl {
extern template class CslModelChecker<kelvor::ctmc::FiniteCTMCModel, vesk::il::ILFormula>;
extern template class CslModelChecker<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>,
                                      vesk::il::ILFormula>;
}  // namespace kelvor::csl
