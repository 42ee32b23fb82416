// Reward structures on the chain: every structure of the reward map becomes
// blocks of pseudo-transitions whose "rates" are rewards and whose action
// lists only test a region of states, so the row sums of a block are its
// reward vector.
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/rewards/RewardFunctions.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/formula/reader/ILParser.h"
#include "common/functions/Function.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/functions/repr/MassActionFunction.h"
#include "common/idd/Diff.h"
#include "common/idd/FireAL.h"
#include "common/idd/ILMakeDD.h"
#include "common/idd/Intsec.h"
#include "common/idd/PrintFormula.h"
#include "common/idd/StateNr.h"
#include "common/idd/Unio.h"

namespace kelvor::ctmc {

using vesk::functions::Function;
using vesk::il::ILFormula;

namespace {

// The label of a region holds both labels, sorted, each value once.
std::vector<unsigned> joined(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
  // Both labels must be ascending. For {0, 2} and {1, 2} the loop takes 0 from a, then 1 from b,
  // then 2 once while both iterators advance.
  std::vector<unsigned> r;
  r.reserve(a.size() + b.size());
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() || j != b.end()) {
    if (j == b.end() || (i != a.end() && *i < *j)) {
      r.push_back(*i++);
    } else if (i == a.end() || *j < *i) {
      r.push_back(*j++);
    } else {
      r.push_back(*i++);
      ++j;
    }
  }
  return r;
}

}  // namespace

namespace {

// A chain built anew (after the vanishing states are taken out, say) reads
// the same map again: a transition entry is then multiplied from the
// reward the file gave it, not from the product an earlier chain left.
struct ReplacedReward {
  Function* product;
  Function* given;
};
// One table for the whole process, keyed by the entry's address, so that chains built one after
// another see what the earlier ones stored.
std::map<const kelvor::rewards::RewardStructureEntry*, ReplacedReward>& replacedRewards() {
  static std::map<const kelvor::rewards::RewardStructureEntry*, ReplacedReward> replaced;
  return replaced;
}

}  // namespace

// Sorts the entries of each structure by kind, cuts their guards into regions and turns every
// region with reachable states into pseudo-transitions, one block per kind. The entries themselves
// change on the way: a transition entry's reward becomes its product with the rate.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::addRewards(const kelvor::rewards::RewardMap& rewards) {
  const DD rs = this->getReachableStates();
  auto& registry = this->getBuilder().registry();
  // Once for all entries: a map per function would be quadratic in the places.
  const std::map<std::string, unsigned> ids = this->netFunctions.placeIds();
  const std::vector<std::string> names = this->netFunctions.placeNames();
  for (const auto& [name, entries] : rewards) {
    std::vector<const kelvor::rewards::RewardStructureEntry*> stateEntries;
    std::vector<const kelvor::rewards::RewardStructureEntry*> transitionEntries;
    // A region's label lists positions in the entry vector of its own kind, and the rewards at
    // those positions are added up further down.
    Regions stateRegions;
    Regions transitionRegions;
    // An immediate transition fires in vanishing states, which no time is
    // spent in: its entries earn per visit and get a block of their own.
    std::vector<const kelvor::rewards::RewardStructureEntry*> visitEntries;
    Regions visitRegions;
    for (const auto& entry : *entries) {
      if (!entry->isTransitionReward()) {
        stateRegions.emplace_back(std::vector<unsigned>{static_cast<unsigned>(stateEntries.size())},
                                  vesk::il::makeDD(entry->guard));
        stateEntries.push_back(entry.get());
        continue;
      }
      const kelvor::ptnet::Trans* t = this->getNet().findTransByName(entry->getTrName());
      const uint32_t p = this->getTrOrder().getIdx(t);
      const Function* rate = this->rateFunctions.at(p);
      // A reward earned per firing amounts, in a given state, to rate times reward. The product is
      // built on a new function, so the chain's own rate stays as it is.
      std::unique_ptr<Function> r;
      if (const auto* ma = dynamic_cast<const vesk::functions::MassActionFunction*>(rate)) {
        r.reset(this->netFunctions.bma2arithmetic(ma, t));
      } else {
        r.reset(rate->copy());
        r->substituteFunctions(registry);
      }
      // The stored pair counts only while the entry still holds that very product. With rate 3 and
      // reward 2 the first chain leaves 6; the second finds 6 recorded, goes back to 2 and gets 6
      // again, where multiplying the product would give 18.
      const auto replaced = replacedRewards().find(entry.get());
      Function* given = replaced != replacedRewards().end() && replaced->second.product == entry->reward
                            ? replaced->second.given
                            : entry->reward;
      *r *= *given;
      r->substituteFunctions(registry);
      this->netFunctions.bindPlaceIds(*r, ids);
      // The entry keeps the product.
      entry->reward = kelvor::rewards::keepRewardFunction(r.release());
      replacedRewards()[entry.get()] = ReplacedReward{entry->reward, given};
      // The rate applies only where the transition is enabled, so its input conditions are cut
      // into the guard.
      const DD enabled = vesk::il::makeDD(ActionList2ILFormula(*this->getTrDetails(p).al));
      const bool visit = this->firingKinds.at(p) == IMMEDIATE;
      // This name hides the loop's own entries up to the end of the body. Region and entry must go
      // to the lists of the same kind, or the label would point at another entry.
      auto& entries = visit ? visitEntries : transitionEntries;
      (visit ? visitRegions : transitionRegions)
          .emplace_back(std::vector<unsigned>{static_cast<unsigned>(entries.size())},
                        vesk::idd::intsec(vesk::il::makeDD(entry->guard), enabled));
      entries.push_back(entry.get());
    }
    createGuardPartition(stateRegions);
    createGuardPartition(transitionRegions);
    createGuardPartition(visitRegions);

    // Index 0 takes the state blocks; index 1 takes the transition blocks followed by the visit
    // blocks.
    Blocks kept[2];
    const Regions* regions[3] = {&stateRegions, &transitionRegions, &visitRegions};
    const std::vector<const kelvor::rewards::RewardStructureEntry*>* of[3] = {&stateEntries, &transitionEntries,
                                                                              &visitEntries};
    for (int kind = 0; kind < 3; ++kind) {
      SubCTMCDescription block;
      for (const Region& region : *regions[kind]) {
        // A region without reachable states earns nowhere.
        if (vesk::idd::empty(vesk::idd::intsec(region.second, rs))) continue;
        const ILFormula formula = ddToFormula(region.second);
        // The region earns the sum over its label: {0, 2} gives the reward of entry 0 plus that of
        // entry 2. The sum grows on a copy, so the entries keep their functions for other regions.
        std::unique_ptr<Function> reward((*of[kind])[region.first.front()]->reward->copy());
        for (size_t k = 1; k < region.first.size(); ++k) *reward += *(*of[kind])[region.first[k]]->reward;
        reward->substituteFunctions(registry);
        this->netFunctions.processRegularExpressions(*reward, names);
        this->netFunctions.bindPlaceIds(*reward, ids);
        addRegionTransitions(block, formula, *reward);
      }
      finishBlock(block);
      if (kind == 2) markPerVisit(block);
      if (!block.transitions.empty()) kept[kind == 0 ? 0 : 1].push_back(block);
    }
    // The first structure of a name stays.
    rewardStructures.emplace(name, std::make_pair(kept[0], kept[1]));
  }
  // Runs last because it looks up structures by name and overwrites the ones it finds.
  addImplicitRewards(ids);
}

template <class Cfg>
void FiniteCTMCModel_<Cfg>::addStateReward(SubCTMCDescription& block, ILFormula guard, const Function& reward) {
  addStateReward(block, guard, reward, this->netFunctions.placeIds());
}

// Binds a copy, so the caller's function is not changed. The block may already hold transitions:
// the new ones are appended and finishBlock computes its states again from all of them.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::addStateReward(SubCTMCDescription& block, ILFormula guard, const Function& reward,
                                           const std::map<std::string, unsigned>& ids) {
  std::unique_ptr<Function> bound(reward.copy());
  bound->substituteFunctions(this->getBuilder().registry());
  this->netFunctions.bindPlaceIds(*bound, ids);
  addRegionTransitions(block, guard, *bound);
  finishBlock(block);
}

// A structure named like a transition is replaced as a whole: whatever the map gave under that
// name is dropped for one state block that earns the transition's rate where its action list is
// enabled. A transition whose name is not a structure adds nothing.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::addImplicitRewards(const std::map<std::string, unsigned>& ids) {
  const auto& trOrder = this->getTrOrder();
  for (uint32_t p = 0; p < trOrder.size(); ++p) {
    const auto it = rewardStructures.find(trOrder[p]->getName());
    if (it == rewardStructures.end()) continue;
    std::unique_ptr<Function> f(this->rateFunctions.at(p)->copy());
    const ILFormula guard = ActionList2ILFormula(*this->getTrDetails(p).al);
    SubCTMCDescription block;
    addStateReward(block, guard, *f, ids);
    if (this->firingKinds.at(p) == IMMEDIATE) markPerVisit(block);
    it->second = std::make_pair(Blocks{block}, Blocks{});
  }
}

// Marks the transition numbers and not the block, because blocks are stored as copies and the
// numbers are the same in each copy.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::markPerVisit(const SubCTMCDescription& block) {
  for (uint32_t t : block.transitions) perVisitRewards_.insert(t);
}

// Looking at the first transition is enough, since markPerVisit enters all transitions of a block.
// An empty block earns nothing per visit.
template <class Cfg>
bool FiniteCTMCModel_<Cfg>::earnsPerVisit(const SubCTMCDescription& block) const {
  return !block.transitions.empty() && perVisitRewards_.count(*block.transitions.begin()) > 0;
}

// Adds one pseudo-transition per alternative of the formula, each carrying its own copy of the
// reward. The caller must run finishBlock afterwards, which sets the block's states and narrows
// the enabling sets.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::addRegionTransitions(SubCTMCDescription& block, const ILFormula& formula,
                                                 Function& reward) {
  vesk::ulist::UList placesRead;
  for (uint32_t i : this->placesRead(reward)) placesRead.append(i);
  std::vector<std::unique_ptr<AL>> lists;
  makeAL(lists, formula);
  const DD rs = this->getReachableStates();
  for (const auto& list : lists) {
    std::unique_ptr<AL> ext = NetCfg::makeExtAL(*list, placesRead);
    std::unique_ptr<AL> rev = NetCfg::makeRevAL(*ext);
    auto record = std::make_unique<TrDetails>(nullptr, std::move(ext), std::move(rev), true, 1);
    const uint32_t n = this->addPseudoTransition(std::move(record), std::unique_ptr<Function>(reward.copy()));
    rewardTransitions.append(n);
    block.transitions.append(n);
    // enablingSets is indexed by transition number and must grow by one with each record. The full
    // reachable set stands in until finishBlock replaces it.
    enablingSets.push_back(rs);
  }
}

// Call this once all transitions are in the block. Reward lists only test tokens and never move
// them, so the states that lead back into the reachable set are the reachable ones passing a test
// of the block.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::finishBlock(SubCTMCDescription& block) {
  const DD rs = this->getReachableStates();
  block.states = firableStates(rs, rs, block.transitions);
  const DD effective = block.effectiveStates();
  for (uint32_t t : block.transitions) enablingSets.at(t) = effective;
}

// A region whose label ends with k lies inside the region k was given as,
// and in the pass of b the regions whose label ends with b are apart from
// b's own already. So only the regions given after b can meet it there: a
// pass whose region meets none of their reachable states changes nothing
// and is skipped, and a pass ends once its region has no reachable state
// left. Both keep the result of the full pairwise sweep, in linear time
// for guards that are all alike or all apart.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::createGuardPartition(Regions& regions) const {
  const DD rs = this->getReachableStates();
  const size_t given = regions.size();
  // later[b]: the reachable states of the regions b, b + 1, ... as given.
  std::vector<DD> later(given + 1, DD(DD::EMPTY));
  for (size_t b = given; b-- > 0;) {
    VESK_POLL_INTERRUPT();
    later[b] = vesk::idd::unio(vesk::idd::intsec(regions[b].second, rs), later[b + 1]);
  }
  for (size_t b = 0; b < regions.size(); ++b) {
    VESK_POLL_INTERRUPT();
    if (b + 1 >= given || vesk::idd::empty(vesk::idd::intsec(regions[b].second, later[b + 1]))) continue;
    const size_t n = regions.size();
    for (size_t i = b + 1; i < n; ++i) {
      // Regions made in this pass hold only labels of earlier regions.
      if (regions[i].first.back() < b) continue;
      // For two regions {s1, s2} labelled {0} and {s2, s3} labelled {1}, common is {s2}: the first
      // keeps s1, the second keeps s3, and a new region {s2} gets the label {0, 1}.
      const DD common = vesk::idd::intsec(regions[i].second, regions[b].second);
      // An overlap without reachable states cannot earn anything and is left in both regions.
      if (vesk::idd::empty(vesk::idd::intsec(common, rs))) continue;
      regions[b].second = vesk::idd::diff(regions[b].second, common);
      regions[i].second = vesk::idd::diff(regions[i].second, common);
      regions.emplace_back(joined(regions[i].first, regions[b].first), common);
      if (vesk::idd::empty(vesk::idd::intsec(regions[b].second, rs))) break;
    }
  }
}

// Appends one action list per alternative of the formula: FALSE appends none, TRUE appends an
// empty list, which tests nothing.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::makeAL(std::vector<std::unique_ptr<AL>>& actionLists, const ILFormula& formula) const {
  switch (formula.getToken()) {
    case ILFormula::FALSE_: return;
    // Both sides give lists of their own. The alternatives must not overlap, as a state admitted
    // by two lists would have the full reward in two pseudo-transitions and so twice in its row
    // sum.
    case ILFormula::OR:
      makeAL(actionLists, ILFormula(formula.getRep()->getDown()));
      makeAL(actionLists, ILFormula(formula.getRep()->getRight()));
      return;
    default: break;
  }
  std::map<std::string, vesk::il::Interval> bounds;
  getAtomicPropositions(formula, bounds);
  std::map<uint32_t, vesk::il::Interval> byPosition;
  for (const auto& [place, interval] : bounds)
    byPosition.emplace(this->getPlOrder().getIdx(this->getNet().findPlaceByName(place)), interval);
  auto al = std::make_unique<AL>(static_cast<uint32_t>(byPosition.size()));
  uint32_t k = 0;
  for (const auto& [position, interval] : byPosition) {
    auto& e = (*al)[k++];
    e.var = position;
    e.lo = interval.lower;
    e.hi = interval.upper;
    e.type = vesk::idd::ALEl::NOP;
    e.shift = 0;
  }
  actionLists.push_back(std::move(al));
}

// Collects one interval per place from a conjunction. Further conditions on the same place narrow
// it: bounds 1 to 5 followed by 3 to 9 leave 3 to 5.
template <class Cfg>
bool FiniteCTMCModel_<Cfg>::getAtomicPropositions(const ILFormula& formula,
                                                  std::map<std::string, vesk::il::Interval>& bounds) const {
  switch (formula.getToken()) {
    case ILFormula::FALSE_: bounds.clear(); return false;
    case ILFormula::TRUE_: return true;
    case ILFormula::VAR_IN: {
      const vesk::il::Interval in = formula.getInterval();
      const auto it = bounds.find(formula.getName());
      if (it == bounds.end()) {
        bounds.emplace(formula.getName(), in);
      } else if (!vesk::il::intersecting(it->second, in)) {
        bounds.clear();
        return false;
      } else {
        it->second = vesk::il::intsec(it->second, in);
      }
      return true;
    }
    case ILFormula::AND:
      if (!isNormalizedConjunctiveTerm(formula)) return false;
      if (!getAtomicPropositions(ILFormula(formula.getRep()->getDown()), bounds)) return false;
      return getAtomicPropositions(ILFormula(formula.getRep()->getRight()), bounds);
    default:
      std::cout << formula.getRep()->toString() << "\n";
      WARNING("we assume that we deal with an conjunctive normalized term term\n!!!!");
      return false;
  }
}

// Accepts constants, interval tests and AND over such terms; one OR or other operator anywhere
// below makes the whole term fail.
template <class Cfg>
bool FiniteCTMCModel_<Cfg>::isNormalizedConjunctiveTerm(const ILFormula& formula) {
  switch (formula.getToken()) {
    case ILFormula::FALSE_:
    case ILFormula::TRUE_:
    case ILFormula::VAR_IN: return true;
    case ILFormula::AND:
      return isNormalizedConjunctiveTerm(ILFormula(formula.getRep()->getDown())) &&
             isNormalizedConjunctiveTerm(ILFormula(formula.getRep()->getRight()));
    default: return false;
  }
}

// Gives the condition under which the list is enabled. Only the bounds of each element are read;
// its type and shift are dropped, so the result says nothing of what firing changes.
template <class Cfg>
ILFormula FiniteCTMCModel_<Cfg>::ActionList2ILFormula(const AL& elements) const {
  const auto* e = elements.getRep();
  // The element with var ~0u ends a list. Met at once, it means no condition at all, hence TRUE.
  if (e->var == ~0u) return ILFormula::createConst(ILFormula::TRUE_);
  const auto atom = [&](const vesk::idd::ALEl& el) {
    return ILFormula::createVarIn(this->getPlOrder()[el.var]->getName(), el.lo, el.hi);
  };
  ILFormula f = atom(*e);
  for (++e; e->var != ~0u; ++e) f = ILFormula::createBinary(ILFormula::AND, f, atom(*e));
  return f;
}

// Goes through text: the set is printed as a formula and parsed back, so the printer's output must
// stay readable for the parser.
template <class Cfg>
ILFormula FiniteCTMCModel_<Cfg>::ddToFormula(const DD& set) const {
  std::ostringstream text;
  vesk::idd::printFormula(set, text);
  vesk::functions::BisonFunctionParser parser(this->getBuilder());
  return vesk::il::ILParser(parser).parseILStr(text.str().c_str());
}

// Covers the first list of blocks only, and shows the function of each block's first transition
// even when later ones carry other rewards.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::printRewardStructure(const std::pair<Blocks, Blocks>& blocks) const {
  for (const SubCTMCDescription& block : blocks.first) {
    if (block.transitions.empty()) continue;
    std::cout << "#states: " << vesk::idd::getStateNr(block.effectiveStates())
              << " #transitions: " << block.transitions.size() << "\n";
    std::cout << "reward function: ";
    this->rateFunctions.at(block.transitions.front())->print();
    std::cout << "\n";
  }
}

// Takes ownership of rate. The reachable set is not extended: the new transition is enabled only
// where its firing stays inside that set.
template <class Cfg>
uint32_t FiniteCTMCModel_<Cfg>::addStochasticTransition(const AL& actionList, Function* rate) {
  const uint32_t n = this->numberOfTransitions();
  this->stochasticTransitions.append(n);
  addedStochasticTransitions.append(n);
  std::unique_ptr<AL> ext = NetCfg::makeExtAL(actionList, vesk::ulist::UList());
  std::unique_ptr<AL> rev = NetCfg::makeRevAL(*ext);
  // rev is moved into the record below; this pointer stays good because the record keeps the list.
  const AL* revAl = rev.get();
  auto record = std::make_unique<TrDetails>(nullptr, std::move(ext), std::move(rev), true, 1);
  this->addPseudoTransition(std::move(record), std::unique_ptr<Function>(rate));
  const DD rs = this->getReachableStates();
  // Firing backward from the reachable states, limited to tangible ones, yields the sources;
  // absorbing states are left out because no stochastic transition may leave them.
  enablingSets.push_back(vesk::idd::diff(vesk::idd::fireStatesLim(rs, tangibleStates, revAl), absorbingStates));
  return n;
}

// These members are defined in a .cc file, so other translation units can use them only if they
// are instantiated here. A further member defined above needs its own line.
#define KELVOR_CHAIN_REWARDS(Cfg)                                                                               \
  template void FiniteCTMCModel_<Cfg>::addRewards(const kelvor::rewards::RewardMap&);                           \
  template void FiniteCTMCModel_<Cfg>::addStateReward(SubCTMCDescription&, ILFormula, const Function&);         \
  template void FiniteCTMCModel_<Cfg>::addStateReward(SubCTMCDescription&, ILFormula, const Function&,          \
                                                      const std::map<std::string, unsigned>&);                  \
  template void FiniteCTMCModel_<Cfg>::addImplicitRewards(const std::map<std::string, unsigned>&);              \
  template void FiniteCTMCModel_<Cfg>::createGuardPartition(Regions&) const;                                    \
  template void FiniteCTMCModel_<Cfg>::makeAL(std::vector<std::unique_ptr<AL>>&, const ILFormula&) const;       \
  template bool FiniteCTMCModel_<Cfg>::getAtomicPropositions(const ILFormula&,                                  \
                                                             std::map<std::string, vesk::il::Interval>&) const; \
  template bool FiniteCTMCModel_<Cfg>::isNormalizedConjunctiveTerm(const ILFormula&);                           \
  template ILFormula FiniteCTMCModel_<Cfg>::ActionList2ILFormula(const AL&) const;                              \
  template ILFormula FiniteCTMCModel_<Cfg>::ddToFormula(const DD&) const;                                       \
  template void FiniteCTMCModel_<Cfg>::printRewardStructure(const std::pair<Blocks, Blocks>&) const;            \
  template uint32_t FiniteCTMCModel_<Cfg>::addStochasticTransition(const AL&, Function*);                       \
  template void FiniteCTMCModel_<Cfg>::addRegionTransitions(SubCTMCDescription&, const ILFormula&, Function&);  \
  template void FiniteCTMCModel_<Cfg>::finishBlock(SubCTMCDescription&);                                        \
  template void FiniteCTMCModel_<Cfg>::markPerVisit(const SubCTMCDescription&);                                 \
  template bool FiniteCTMCModel_<Cfg>::earnsPerVisit(const SubCTMCDescription&) const;

KELVOR_CHAIN_REWARDS(kelvor::net_dd::IddNetDDTraits)
#undef KELVOR_CHAIN_REWARDS

}  // namespace kelvor::ctmc
