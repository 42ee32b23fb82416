// The long-run behaviour of the chain without one global solve over a
// reducible chain: when every reachable state reaches the initial states the
// reachable set is one closed class and one steady-state solve answers;
// otherwise the terminal components are found symbolically, each gets its
// local steady state and the probability of reaching it, and dead states
// need no steady-state solve at all.
//
// Complete mode: the result holds every state's long-run probability from
// the initial states (with rewards, times the state's reward). Per-state
// mode: for every start state, the long-run probability of the states of
// interest (with rewards, the long-run reward rate earned there).
//
// NetDD is the net interface of the reachability algorithm: the chain
// itself (breadth-first over its own image) or the net's interface for nets
// with stochastic transitions only.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <utility>
#include <vector>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/chain/SubCTMCDescription.h"
#include "analyser/ctmc/solver/ComputationVectors.h"
#include "analyser/dd_alg/ReachAlgo.h"
#include "analyser/options/LINSolverGen.h"
#include "analyser/witness/SCCObserver.h"
#include "common/idd/Idd.h"

namespace kelvor::witness {
template <class NetDD>
class SCCDecomposer;
}  // namespace kelvor::witness

namespace kelvor::ctmc {

// A reward structure as the chain stores it: state and transition blocks.
using RewardBlocks = std::pair<std::vector<SubCTMCDescription>, std::vector<SubCTMCDescription>>;

template <class NetDD>
class SteadyStateAnalysis {
 public:
  using Vector = ComputationVectors::Vector;

  // rewards may be null; not owned, nor are the other pointers.
  SteadyStateAnalysis(FiniteCTMCModel* model, kelvor::options::LINSolverGen* solverGen,
                      kelvor::dd_alg::ReachAlgo<NetDD>* reachAlgo, std::ostream& out, uint32_t threads, bool complete,
                      const RewardBlocks* rewards = nullptr);

  // diag and result have one entry per state; states are those of interest
  // (in complete mode only read for the reward line).
  void compute(Vector& diag, Vector& result, const vesk::idd::Idd& states);

  bool allReachInitial() const { return allReachInitial_; }
  const Vector& rewardVector() const { return rewardVector_; }

 private:
  FiniteCTMCModel* model;
  kelvor::options::LINSolverGen* solverGen;
  kelvor::dd_alg::ReachAlgo<NetDD>* reachAlgo;
  std::ostream& out;
  uint32_t threads;
  bool complete;
  const RewardBlocks* rewards;
  Vector rewardVector_;
  bool allReachInitial_ = false;
};

template <class NetDD>
class SteadyStateSCCObserver : public kelvor::witness::SCCObserver<NetDD> {
 public:
  using Vector = ComputationVectors::Vector;
  using DD = vesk::idd::Idd;
  using Decomposer = kelvor::witness::SCCDecomposer<NetDD>;

  SteadyStateSCCObserver(std::ostream& out, FiniteCTMCModel* model, Vector& diag, Vector& result,
                         ComputationVectors* vectors, kelvor::options::LINSolverGen* solverGen,
                         kelvor::dd_alg::ReachAlgo<NetDD>* reachAlgo, uint32_t threads, bool complete,
                         const DD* relevant, const RewardBlocks* rewards, Vector* rewardVector, bool allReachInitial,
                         const DD& stopped = DD());

  bool onSCCFound(const DD& scc, Decomposer& decomposer) override;
  bool onTermSCCFound(const DD& scc, Decomposer& decomposer) override;
  bool onTrivialTermSCCsFound(const DD& states, Decomposer& decomposer) override;
  bool onTrivialSCCsFound(const DD& states, Decomposer& decomposer) override;
  ~SteadyStateSCCObserver() override = default;
  // Ends a run of the marks of onTrivialSCCsFound with a line end; the
  // headers of the other handlers begin with one.
  void endMarks();
  // A component's contribution, weighted by its reach probability p.
  virtual void updateResultProbs(const DD& component, Vector& local, double p);
  virtual void updateResultRewards(const DD& component, Vector& local, double p);

  // "#nodes ", the set's node count, its scientific form, " #states " and
  // the state count.
  void outputSizes(const DD& set);
  // x: the probability of eventually reaching target, from every state.
  void probToReachSCC(const DD& target, Vector& x);
  // x: the steady state inside the closed component, summing to 1 there.
  void probsInSCC(const DD& component, Vector& x);

 private:
  std::ostream& out;
  FiniteCTMCModel* model;
  Vector& diag;
  Vector& result;
  ComputationVectors* vectors;
  kelvor::options::LINSolverGen* solverGen;
  kelvor::dd_alg::ReachAlgo<NetDD>* reachAlgo;
  uint32_t threads;
  bool complete;
  const DD* relevant;
  const RewardBlocks* rewards;
  Vector* rewardVector;
  bool allReachInitial;
  // The states no rate leaves.
  DD stopped;
  bool marks = false;
};

}  // namespace kelvor::ctmc

#include "analyser/net_dd/ALBasedNetDDInterface.h"

namespace kelvor::ctmc {
extern template class SteadyStateAnalysis<FiniteCTMCModel>;
extern template class SteadyStateAnalysis<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
extern template class SteadyStateSCCObserver<FiniteCTMCModel>;
extern template class SteadyStateSCCObserver<
    kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>>;
}  // namespace kelvor::ctmc
