// The finite continuous-time Markov chain of a stochastic net over a given
// reachability set: the Markov model plus the index of the reachable
// states, the vanishing states (those that enable an immediate transition)
// and the tangible rest, one enabling set per record, the initial and
// absorbing states, the random switches that resolve conflicts among
// immediate transitions, and the level at which the matrix traversal caches
// rate-matrix entries.
//
// A record is a transition of the net or a pseudo-transition (random
// switches, reward transitions); every per-record vector grows with the
// pseudo-transitions.
//
// Built, copied and changed on one thread; solver workers only read it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analyser/ctmc/chain/ChainEffects.h"
#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/ctmc/chain/SubCTMCDescription.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/rewards/RewardMap.h"
#include "analyser/sidd/StaticIdd.h"
#include "common/formula/ILFormula.h"
#include "common/formula/Interval.h"
#include "common/idd/Diff.h"
#include "common/idd/Idd.h"
#include "common/idd/Intsec.h"
#include "common/idd/Unio.h"
#include "common/longint/LongInt.h"
#include "common/ulist/UList.h"

namespace kelvor::ctmc {

using ProbVector = kelvor::mult::ProbVector<double, unsigned long>;

// Expressions of the value-assigning functors, evaluated per state index.
struct ConstantExpression {
  double c;
  double operator()(uint64_t) const { return c; }
};
// c * a[i] + b[i]
struct ScaledPlus {
  double c;
  const ProbVector* a;
  const ProbVector* b;
  double operator()(uint64_t i) const { return c * (*a)[i] + (*b)[i]; }
};
// c * (a[i] * b[i]) + d[i]
struct ScaledProductPlus {
  double c;
  const ProbVector* a;
  const ProbVector* b;
  const ProbVector* d;
  double operator()(uint64_t i) const { return c * ((*a)[i] * (*b)[i]) + (*d)[i]; }
};
// c * (a[i] * b[i])
struct ScaledProduct {
  double c;
  const ProbVector* a;
  const ProbVector* b;
  double operator()(uint64_t i) const { return c * ((*a)[i] * (*b)[i]); }
};
// a[i] * b[i]
struct Product {
  const ProbVector* a;
  const ProbVector* b;
  double operator()(uint64_t i) const { return (*a)[i] * (*b)[i]; }
};

template <class Cfg>
class FiniteCTMCModel_ : public MarkovModel_<Cfg> {
 public:
  using Base = MarkovModel_<Cfg>;
  using DD = typename Base::DD;
  using AL = typename Base::AL;
  using NetCfg = typename Base::NetCfg;
  using TrDetails = typename Base::TrDetails;
  using PlaceOrdering = typename Base::PlaceOrdering;
  using TransOrdering = typename Base::TransOrdering;
  using StateIndex = kelvor::sidd::StaticIdd_<unsigned long>;
  using Blocks = std::vector<SubCTMCDescription>;

  // Writes the expression's value into the entry of every state it is
  // called with.
  template <class E>
  struct AssignValue {
    ProbVector* vector;
    E expression;
    AssignValue(ProbVector& v, const E& e) : vector(&v), expression(e) {}
    void operator()(uint64_t i) { (*vector)[i] = expression(i); }
  };
  // Writes the constant into the entries k * stride + i of every copy k
  // that lie in [low, high).
  template <class E>
  struct AssignValueIntervalMulti {
    ProbVector* vector;
    E expression;
    uint32_t copies;
    uint64_t stride;
    uint64_t low;
    uint64_t high;
    AssignValueIntervalMulti(ProbVector& v, const E& e, uint32_t copies, uint64_t stride, uint64_t low, uint64_t high)
        : vector(&v), expression(e), copies(copies), stride(stride), low(low), high(high) {}
    void operator()(uint64_t i) {
      for (uint64_t k = 0; k < copies; ++k) {
        const uint64_t j = k * stride + i;
        if (j >= low && j < high) (*vector)[j] = expression(i);
      }
    }
  };

  // truncationLayer: the option truncation-layer (0: half the places). A
  // value above the number of places raises vesk::exc::Exc.
  FiniteCTMCModel_(const kelvor::ptnet::PTNet& net, const PlaceOrdering& plOrder, const TransOrdering& trOrder,
                   vesk::functions::AbstractFunctionBuilder& builder, const DD& reachable, const DD& initial,
                   unsigned truncationLayer);
  // An independent chain over the source's reachable set; keeps the
  // source's cache level and computes its random switches anew.
  FiniteCTMCModel_(const FiniteCTMCModel_& other);
  FiniteCTMCModel_& operator=(const FiniteCTMCModel_&) = delete;
  ~FiniteCTMCModel_() override;

  // Without immediate, deterministic or scheduled transitions the net's
  // image and pre-image. Otherwise img(S) holds the tangible states reached
  // from S's tangible part by one stochastic firing and then immediate
  // firings only, and from S's vanishing part by immediate firings only;
  // preImg(S) the tangible states whose img meets S.
  DD img(const DD& s) const override;
  DD preImg(const DD& s) const override;

  DD getTangibleStates() const;
  DD getVanishingStates() const;
  // The markings of limit from which a listed record leads into targets.
  DD firableStates(const DD& targets, const DD& limit, const vesk::ulist::UList& transitions) const;
  // The successors of sources under the listed records, inside limit.
  DD fireStates(const DD& sources, const DD& limit, const vesk::ulist::UList& transitions) const;
  // Stochastic transitions whose first additive effect is an increase.
  vesk::ulist::UList indexIncreasingTransitions() const;
  DD getRowIndicesDependingCurrentIndex(const DD& states) const;

  // Makes the given states absorbing; always true.
  bool setAbsorbingStates(const DD& absorbing);
  // Whether no unreachable marking leads into the reachable set.
  bool isBackwardClosed() const;
  // Scales the rates by 1/q and turns the exit rates d of diag into
  // 1 - d/q. q must be a positive finite number (vesk::exc::Exc).
  void uniform(ProbVector& diag, double q, bool ratesInCaches);
  void undoUniform(ProbVector& diag, bool ratesInCaches);
  // The state index with its caches, or as a dot graph; a file that
  // cannot be written raises vesk::exc::Exc.
  void writeCompleteCTMC(const std::string& fileName) const;
  void writeDot(const std::string& fileName) const;

  // Recomputes the random switches and checks that their regions
  // partition the vanishing states (ERROR "no partition" / "no cover").
  void computeRandomSwitches();
  void checkRandomSwitches() const;
  void printRandomSwitches() const;
  // Every state of s with its index, in index order.
  void printIndexedStates(const DD& s) const;

  unsigned getCacheLevel() const { return cacheLevel; }
  const StateIndex& getStateIndex() const { return stateIndex; }
  StateIndex& getStateIndex() { return stateIndex; }
  double getUniformisationRate() const { return uniformisationRate; }
  bool isAbsorbingAssigned() const { return absorbingStatesAssigned; }

  StateIndex stateIndex;
  DD initialStates;
  DD absorbingStates;
  bool absorbingStatesAssigned = false;
  DD vanishingStates;
  DD tangibleStates;
  // One per record.
  std::vector<DD> enablingSets;
  Blocks randomSwitches;
  Blocks randomSwitchTargets;
  // Read by the backward propagation and the MRMC export; nothing fills it.
  Blocks backwardBlocks;
  std::map<std::string, std::pair<Blocks, Blocks>> rewardStructures;
  // Per per-visit block (by its first record): the state-reward blocks of
  // the tangible states at the rates they earn it, made on first use.
  std::map<uint32_t, Blocks> visitRateBlocks;
  vesk::ulist::UList rewardTransitions;
  vesk::ulist::UList activeStochasticTransitions;
  vesk::ulist::UList randomSwitchTransitions;
  vesk::ulist::UList addedStochasticTransitions;
  double uniformisationRate = 1;
  unsigned cacheLevel = 0;

  // --- reward structures on the chain (ChainRewards.cc) ---
  // A region: a sorted label of entry positions and its set of markings.
  using Region = std::pair<std::vector<unsigned>, DD>;
  using Regions = std::vector<Region>;
  // The blocks of every structure of the map, then addImplicitRewards; the
  // reward of every transition entry becomes its transition's rate times
  // the reward. A name the chain has already keeps its blocks.
  void addRewards(const kelvor::rewards::RewardMap& rewards);
  // The pseudo-transitions of one state reward, added to block; the chain
  // keeps copies of reward.
  void addStateReward(SubCTMCDescription& block, vesk::il::ILFormula guard, const vesk::functions::Function& reward);
  // The same, binding with the place ids of netFunctions.placeIds().
  void addStateReward(SubCTMCDescription& block, vesk::il::ILFormula guard, const vesk::functions::Function& reward,
                      const std::map<std::string, unsigned>& ids);
  // Every structure named like a transition becomes its throughput; ids
  // as from netFunctions.placeIds().
  void addImplicitRewards(const std::map<std::string, unsigned>& ids);
  // Splits overlapping regions: afterwards the regions holding a reachable
  // state name, disjointly, exactly the entries whose sets hold it.
  void createGuardPartition(Regions& regions) const;
  // One action list per conjunctive term of the formula.
  void makeAL(std::vector<std::unique_ptr<AL>>& actionLists, const vesk::il::ILFormula& formula) const;
  bool getAtomicPropositions(const vesk::il::ILFormula& formula,
                             std::map<std::string, vesk::il::Interval>& bounds) const;
  static bool isNormalizedConjunctiveTerm(const vesk::il::ILFormula& formula);
  // The enabling condition of an action list.
  vesk::il::ILFormula ActionList2ILFormula(const AL& elements) const;
  vesk::il::ILFormula ddToFormula(const DD& set) const;
  // The state-reward blocks of one structure.
  void printRewardStructure(const std::pair<Blocks, Blocks>& blocks) const;
  // Takes rate; returns the new transition's index.
  uint32_t addStochasticTransition(const AL& actionList, vesk::functions::Function* rate);
  // Whether the block's rows are what an immediate transition earns per
  // visit of a vanishing state (its weight times the reward) rather than
  // rates of a tangible state; the reward vectors turn them into rates.
  bool earnsPerVisit(const SubCTMCDescription& block) const;

  // --- transition caches (ChainCaches.h) ---
  // The counting (P a configuration, TD the counting data) or building (P
  // a matrix extraction, TD the building data) pass over the block; the
  // number of its state transitions. Caches of another pass are dropped
  // first: the node caches do not tell which pass built them.
  template <class P, class TD>
  vesk::aux::LongInt traverseStateTransitions(const SubCTMCDescription& block);
  // Builds the block's caches for ME, with the row information of the
  // row-wise and block-wise replays and the optional dumps.
  template <class ME>
  vesk::aux::LongInt initCache(const SubCTMCDescription& block);
  // Drops every cache of the chain and the shared run tables.
  template <class A>
  void deleteCache();
  // Whether the caches present were built for ME.
  template <class ME>
  bool cachesBuiltFor() const;
  // Moves on whenever the caches are dropped: a job compares it with the
  // value it saw when it was made.
  uint64_t cacheGeneration() const { return cacheGeneration_; }
  // The walks' effect per record (ChainEffects), made on first use and
  // again after records were added; call before workers start.
  const vesk::idd::ALEl* const* walkEffects(bool backward);

 private:
  // Makes tag the owner of the caches, dropping another owner's first.
  void claimCaches_(const void* tag, bool rowTable);
  void dropCaches_();

  const void* cacheOwner_ = nullptr;
  bool cacheOwnerRows_ = false;
  uint32_t cacheSlots_ = 0;
  uint32_t cachedLevel_ = 0;
  uint64_t cacheGeneration_ = 0;
  std::unique_ptr<ChainEffects> effects_;

  void init();
  // ids: netFunctions.placeIds(), built once for every switch.
  void computeRandomSwitches_(const DD& s, const std::vector<uint32_t>& immediates, std::vector<uint32_t> chosen,
                              uint32_t position, const std::map<std::string, unsigned>& ids);
  void addSwitch(const DD& region, const std::vector<uint32_t>& chosen, const std::map<std::string, unsigned>& ids);
  // The cached rates, multiplied by factor.
  void scaleCachedRates(double factor);
  // Successors (or predecessors) of s under the immediate transitions.
  DD fireImmediate(const DD& s, bool backward) const;

  // Appends the pseudo-transitions of one region (one per term of formula)
  // to the model and to block.
  void addRegionTransitions(SubCTMCDescription& block, const vesk::il::ILFormula& formula,
                            vesk::functions::Function& reward);
  // The block's states: where its transitions fire; their enabling sets.
  void finishBlock(SubCTMCDescription& block);
  void markPerVisit(const SubCTMCDescription& block);
  // The reward records of the per-visit blocks.
  std::set<uint32_t> perVisitRewards_;

  // All markings, reachable or not, that enable some immediate transition.
  DD enablingImmediate_;
};

// The chain's state listings on standard output.
template <class Cfg>
void printStates(const FiniteCTMCModel_<Cfg>& chain);
// label "(" number of states ")" and a line end.
template <class Cfg>
void printStateInfo(const FiniteCTMCModel_<Cfg>& chain, const vesk::idd::Idd& s, const std::string& label);
// How many states of s no index-increasing transition leads to from s.
template <class Cfg>
void evalStates(const FiniteCTMCModel_<Cfg>& chain, const vesk::idd::Idd& s);
template <class Cfg>
void printRandomSwitches(const FiniteCTMCModel_<Cfg>& chain);
template <class Cfg>
void printSubCTMC(const FiniteCTMCModel_<Cfg>& chain, const SubCTMCDescription& block);

extern template class FiniteCTMCModel_<kelvor::net_dd::IddNetDDTraits>;
using FiniteCTMCModel = FiniteCTMCModel_<kelvor::net_dd::IddNetDDTraits>;

}  // namespace kelvor::ctmc
