/*
 * Keeps a Markov chain over a given set of reachable states. Both constructors assign that set and
 * then run init, which finds the states enabling each transition, separates vanishing states
 * (those enabling an immediate transition) from tangible ones, and groups the immediate
 * transitions into random switches. The image operations step over vanishing states, and absorbing
 * states are cut out of the enabling sets of stochastic transitions. The diagonal and the rates
 * are scaled by uniform and brought back by undoUniform.
 */
#include "analyser/ctmc/chain/FiniteCTMCModel.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>

#include "analyser/ctmc/chain/ChainIndex.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/auxi/OutputFile.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/functions/Function.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/repr/SimulatorFunction.h"
#include "common/idd/Diff.h"
#include "common/idd/FireAL.h"
#include "common/idd/Intsec.h"
#include "common/idd/StateNr.h"
#include "common/idd/Unio.h"

namespace kelvor::ctmc {

using vesk::functions::Function;
using vesk::idd::Idd;

template <class Cfg>
FiniteCTMCModel_<Cfg>::FiniteCTMCModel_(const kelvor::ptnet::PTNet& net, const PlaceOrdering& plOrder,
                                        const TransOrdering& trOrder, vesk::functions::AbstractFunctionBuilder& builder,
                                        const DD& reachable, const DD& initial, unsigned truncationLayer)
    : Base(net, plOrder, trOrder, builder), stateIndex(reachable), initialStates(initial) {
  this->assignRS(reachable);
  const uint32_t places = plOrder.size();
  if (truncationLayer > places) {
    throw vesk::exc::Exc(VESK_HERE, "truncation-layer " + std::to_string(truncationLayer) +
                                        " is larger than the number of places (" + std::to_string(places) + ")");
  }
  // Zero asks for the middle: with 9 places the layer is 4 and the cache level 5.
  const unsigned layer = truncationLayer == 0 ? places / 2 : truncationLayer;
  // Caching at the terminal level would cache nothing.
  cacheLevel = places - layer;
  // A layer of 0, as with a single place, gives a level equal to the number of places and is moved
  // up to the last place; without places the level is 0.
  if (cacheLevel >= places) cacheLevel = places == 0 ? 0 : places - 1;
  init();
}

// The index is built again from the reachable set, and init derives the state sets anew. Blocks
// are copied as they are, so the base copy has to keep the transition numbers they hold.
template <class Cfg>
FiniteCTMCModel_<Cfg>::FiniteCTMCModel_(const FiniteCTMCModel_& other)
    : Base(other),
      stateIndex(other.getReachableStates()),
      initialStates(other.initialStates),
      randomSwitches(other.randomSwitches),
      randomSwitchTargets(other.randomSwitchTargets),
      rewardStructures(other.rewardStructures),
      visitRateBlocks(other.visitRateBlocks),
      rewardTransitions(other.rewardTransitions),
      randomSwitchTransitions(other.randomSwitchTransitions),
      addedStochasticTransitions(other.addedStochasticTransitions),
      cacheLevel(other.cacheLevel),
      perVisitRewards_(other.perVisitRewards_) {
  this->assignRS(other.getReachableStates());
  init();
}

template <class Cfg>
FiniteCTMCModel_<Cfg>::~FiniteCTMCModel_() = default;

// Needs the reachable set assigned. The vanishing states must be complete before the tangible ones
// and the random switches are derived from them.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::init() {
  absorbingStates = DD();
  vanishingStates = DD();
  absorbingStatesAssigned = false;
  // Both sets are empty at this point, so the call only marks the absorbing states as assigned;
  // the loop that writes enablingSets, still unfilled here, is not reached.
  setAbsorbingStates(absorbingStates);

  const DD rs = this->getReachableStates();
  enablingSets.clear();
  // Unlike vanishingStates this covers every marking that enables an immediate transition,
  // reachable or not, since img and preImg may meet markings outside the reachable set.
  enablingImmediate_ = DD();
  const uint32_t n = this->numberOfTransitions();
  enablingSets.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const TrDetails& d = this->getTrDetails(i);
    const DD en = this->neverFires(i) ? DD() : vesk::idd::fireStatesLim(rs, rs, d.revAl);
    enablingSets.push_back(en);
    if (i < this->firingKinds.size() && this->firingKinds[i] == IMMEDIATE && !this->neverFires(i)) {
      vanishingStates = vesk::idd::unio(vanishingStates, en);
      // An immediate transition with an empty list has no condition and so is enabled in every
      // marking.
      enablingImmediate_ =
          vesk::idd::unio(enablingImmediate_, d.al->size() == 0 ? DD(DD::ALL) : NetCfg::setEnabled(*d.al));
    }
  }
  tangibleStates = vesk::idd::diff(rs, vanishingStates);
  // Until the absorbing states first change, every stochastic transition
  // that is enabled somewhere is active.
  activeStochasticTransitions.clear();
  for (uint32_t t : this->stochasticTransitions)
    if (!vesk::idd::empty(enablingSets[t])) activeStochasticTransitions.append(t);

  if (this->hasTimelessOrTimed()) {
    std::ostringstream count;
    count << vesk::idd::getStateNr(vanishingStates);
    MESSAGE("the net contains %u immediate transitions \n", this->immediateTransitions.size());
    MESSAGE("number of vanishing states %s\n", count.str().c_str());
    computeRandomSwitches();
  }
}

template <class Cfg>
auto FiniteCTMCModel_<Cfg>::getTangibleStates() const -> DD {
  if (!this->isRSAssigned()) throw vesk::exc::Exc(VESK_HERE, "may not be called before assigning of rs");
  return tangibleStates;
}

template <class Cfg>
auto FiniteCTMCModel_<Cfg>::getVanishingStates() const -> DD {
  if (!this->isRSAssigned()) throw vesk::exc::Exc(VESK_HERE, "may not be called before assigning of rs");
  return vanishingStates;
}

namespace {

// A list whose every element only reads its place, with any count, fires
// each marking of a bounded set to itself: the walk down to the places,
// one per reward structure of a place, is not needed.
template <class AL>
bool firesToItself(const AL& al) {
  for (uint32_t k = 0; k < al.size(); ++k) {
    const auto& e = al[k];
    if (e.type != e.NOP || e.lo != 0 || e.hi != e.kInf) return false;
  }
  return true;
}

template <class DD, class AL>
DD firedWithin(const DD& from, const DD& limit, const AL* al) {
  if (firesToItself(*al)) return vesk::idd::intsec(from, limit);
  return vesk::idd::fireStatesLim(from, limit, al);
}

}  // namespace

// One backward step: the states inside limit from which one of the transitions leads into targets.
// Each transition starts from targets, not from the result so far, so no chains of firings are
// followed.
template <class Cfg>
auto FiniteCTMCModel_<Cfg>::firableStates(const DD& targets, const DD& limit,
                                          const vesk::ulist::UList& transitions) const -> DD {
  DD r;
  for (uint32_t t : transitions) {
    if (this->neverFires(t)) continue;
    r = vesk::idd::unio(r, firedWithin(targets, limit, this->getTrDetails(t).revAl));
  }
  return r;
}

template <class Cfg>
auto FiniteCTMCModel_<Cfg>::fireStates(const DD& sources, const DD& limit, const vesk::ulist::UList& transitions) const
    -> DD {
  DD r;
  for (uint32_t t : transitions) {
    if (this->neverFires(t)) continue;
    r = vesk::idd::unio(r, firedWithin(sources, limit, this->getTrDetails(t).al));
  }
  return r;
}

// The first element that shifts a place decides for the whole list: shifts +1, -1 put the
// transition in, -1, +1 leave it out. A list without a shift is left out as well.
template <class Cfg>
vesk::ulist::UList FiniteCTMCModel_<Cfg>::indexIncreasingTransitions() const {
  vesk::ulist::UList r;
  for (uint32_t t : this->stochasticTransitions) {
    const AL& al = *this->getTrDetails(t).al;
    for (uint32_t k = 0; k < al.size(); ++k) {
      if (al[k].type != NetCfg::ALEl::SHIFT) continue;
      if (al[k].shift > 0) r.append(t);
      break;
    }
  }
  return r;
}

template <class Cfg>
auto FiniteCTMCModel_<Cfg>::getRowIndicesDependingCurrentIndex(const DD& states) const -> DD {
  return fireStates(states, DD(DD::ALL), indexIncreasingTransitions());
}

template <class Cfg>
auto FiniteCTMCModel_<Cfg>::fireImmediate(const DD& s, bool backward) const -> DD {
  return backward ? firableStates(s, DD(DD::ALL), this->immediateTransitions)
                  : fireStates(s, DD(DD::ALL), this->immediateTransitions);
}

// In a net with immediate transitions a step ends in tangible states only. If tangible a leads to
// vanishing b and b to tangible c, the first round finds b fresh and fires it, the second puts c
// in the result and finds nothing fresh: the image of {a} is {c}.
template <class Cfg>
auto FiniteCTMCModel_<Cfg>::img(const DD& s) const -> DD {
  if (!this->hasTimelessOrTimed()) return Base::img(s);
  const DD& v = enablingImmediate_;
  // A marking that enables an immediate transition leaves by immediate firings alone, so s is
  // split and each part is fired with its own kind.
  DD w = vesk::idd::unio(fireStates(vesk::idd::diff(s, v), DD(DD::ALL), this->stochasticTransitions),
                         fireImmediate(vesk::idd::intsec(s, v), false));
  DD result;
  DD seen;
  for (;;) {
    VESK_POLL_INTERRUPT();
    result = vesk::idd::unio(result, vesk::idd::diff(w, v));
    // Vanishing states already fired are taken out, which ends the loop when immediate firings
    // form a cycle.
    const DD fresh = vesk::idd::diff(vesk::idd::intsec(w, v), seen);
    if (vesk::idd::empty(fresh)) return result;
    seen = vesk::idd::unio(seen, fresh);
    w = fireImmediate(fresh, false);
  }
}

// The reverse of img: for {c} in the example there, the loop adds b to hit, and the stochastic
// step back from {b, c} gives a.
template <class Cfg>
auto FiniteCTMCModel_<Cfg>::preImg(const DD& s) const -> DD {
  if (!this->hasTimelessOrTimed()) return Base::preImg(s);
  const DD& v = enablingImmediate_;
  // Only tangible states are ever reached; the vanishing states that reach
  // them by immediate firings stand in for them.
  DD hit = vesk::idd::diff(s, v);
  DD frontier = hit;
  for (;;) {
    VESK_POLL_INTERRUPT();
    const DD pred = vesk::idd::diff(vesk::idd::intsec(fireImmediate(frontier, true), v), hit);
    if (vesk::idd::empty(pred)) break;
    hit = vesk::idd::unio(hit, pred);
    frontier = pred;
  }
  return vesk::idd::diff(firableStates(hit, DD(DD::ALL), this->stochasticTransitions), v);
}

// Replaces the absorbing states and cuts them out of the enabling sets of the stochastic
// transitions; random switches and rewards keep theirs. Passing the empty set later lifts the cut
// again. The result is true on each path.
template <class Cfg>
bool FiniteCTMCModel_<Cfg>::setAbsorbingStates(const DD& absorbing) {
  if (vesk::idd::equal(absorbing, absorbingStates)) {
    if (!absorbingStatesAssigned) {
      absorbingStatesAssigned = true;
      absorbingStates = absorbing;
    }
    return true;
  }
  absorbingStates = absorbing;
  activeStochasticTransitions.clear();
  const DD rs = this->getReachableStates();
  for (uint32_t t : this->stochasticTransitions) {
    const DD en = vesk::idd::diff(vesk::idd::fireStatesLim(rs, tangibleStates, this->getTrDetails(t).revAl), absorbing);
    enablingSets.at(t) = en;
    if (!vesk::idd::empty(en)) activeStochasticTransitions.append(t);
  }
  return true;
}

template <class Cfg>
bool FiniteCTMCModel_<Cfg>::isBackwardClosed() const {
  const DD rs = this->getReachableStates();
  // Transition by transition: the predecessors of a reset hold every count
  // of its place, a set no further firing may take.
  for (uint32_t i = 0; i < this->getTrNr(); ++i) {
    VESK_POLL_INTERRUPT();
    const TrDetails& d = this->getTrDetails(i);
    if (d.multiplicity == 0 || d.al->size() == 0) continue;
    if (!vesk::idd::empty(vesk::idd::diff(vesk::idd::fireAL(rs, d.revAl), rs))) return false;
  }
  return true;
}

// Turns exit rates into the probabilities of staying: with q = 4, an exit rate of 3 becomes 1 -
// 3/4 = 0.25, and the stochastic rates are divided by 4. q should be at least the largest exit
// rate, or entries turn negative.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::uniform(ProbVector& diag, double q, bool ratesInCaches) {
  // Written as !(q > 0) so that NaN is refused too.
  if (!(q > 0) || !std::isfinite(q)) {
    std::ostringstream text;
    text << "the uniformisation rate must be a positive number, not " << q;
    throw vesk::exc::Exc(VESK_HERE, text.str());
  }
  uniformisationRate = q;
  const uint64_t n = diag.getSize();
  for (uint64_t i = 0; i < n; ++i) diag[i] = 1 - diag[i] / q;
  if (ratesInCaches) {
    scaleCachedRates(1 / q);
  } else {
    for (uint32_t t : this->stochasticTransitions) *this->rateFunctions[t] /= q;
  }
}

// Inverts the last uniform: 0.25 with q = 4 becomes (1 - 0.25) * 4 = 3. Call it once per uniform
// and with the same flag, because the rate is set back to 1 and a second call would turn the
// diagonal once more.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::undoUniform(ProbVector& diag, bool ratesInCaches) {
  const double q = uniformisationRate;
  if (ratesInCaches) {
    scaleCachedRates(q);
  } else {
    for (uint32_t t : this->stochasticTransitions) *this->rateFunctions[t] *= q;
  }
  const uint64_t n = diag.getSize();
  for (uint64_t i = 0; i < n; ++i) diag[i] = (1 - diag[i]) * q;
  uniformisationRate = 1;
}

template <class Cfg>
void FiniteCTMCModel_<Cfg>::scaleCachedRates(double factor) {
  multiplyCachedRates(stateIndex, cacheLevel, factor);
}

namespace {

// Through the checked writer: a write that fails ends the run naming the
// file.
template <class Write>
void writeFile(const std::string& fileName, const vesk::exc::Exc::FileLine& where, Write write) {
  vesk::aux::OutputFile out(fileName);
  if (!out.isOpen()) throw vesk::exc::Exc(where, "Could not write to the file " + fileName);
  write(out.stream());
  out.close();
}

}  // namespace

// For an index type without printNodes the file is created and left empty.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::writeCompleteCTMC(const std::string& fileName) const {
  writeFile(fileName, VESK_HERE, [&](std::ostream& out) { writeIndexNodes(stateIndex, out); });
}

template <class Cfg>
void FiniteCTMCModel_<Cfg>::writeDot(const std::string& fileName) const {
  writeFile(fileName, VESK_HERE, [&](std::ostream& out) { stateIndex.writeDot(out); });
}

template <class Cfg>
void FiniteCTMCModel_<Cfg>::computeRandomSwitches() {
  // A copy comes with its source's switches; they are made again here, so
  // the source and target blocks stay paired.
  randomSwitches.clear();
  randomSwitchTargets.clear();
  randomSwitchTransitions.clear();
  std::vector<uint32_t> immediates(this->immediateTransitions.begin(), this->immediateTransitions.end());
  computeRandomSwitches_(vanishingStates, immediates, {}, 0, this->netFunctions.placeIds());
  checkRandomSwitches();
}

// The switches must split the vanishing states without overlap and without a gap, so that each
// vanishing state has exactly one group of competing transitions.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::checkRandomSwitches() const {
  DD covered;
  for (size_t k = 0; k < randomSwitches.size(); ++k) {
    const DD a = randomSwitches[k].effectiveStates();
    covered = vesk::idd::unio(covered, a);
    for (size_t j = k + 1; j < randomSwitches.size(); ++j)
      if (!vesk::idd::empty(vesk::idd::intsec(a, randomSwitches[j].effectiveStates()))) ERROR("no partition");
  }
  if (!vesk::idd::equal(covered, vanishingStates)) ERROR("no cover");
}

// Splits s by one immediate transition per level, into states where it can fire and the rest. With
// x enabling only t1 and y both t1 and t2, level 0 keeps {x, y} with t1, and level 1 parts {y}
// with {t1, t2} from {x} with {t1}. Each leaf with a transition chosen is one switch.
template <class Cfg>
void FiniteCTMCModel_<Cfg>::computeRandomSwitches_(const DD& s, const std::vector<uint32_t>& immediates,
                                                   std::vector<uint32_t> chosen, uint32_t position,
                                                   const std::map<std::string, unsigned>& ids) {
  // Without this cut the recursion would visit all 2^n subsets of n immediate transitions.
  if (vesk::idd::empty(s)) return;
  if (position < immediates.size()) {
    const uint32_t t = immediates[position];
    const DD f = firableStates(this->getReachableStates(), s, vesk::ulist::UList(t));
    std::vector<uint32_t> with = chosen;
    with.push_back(t);
    computeRandomSwitches_(f, immediates, std::move(with), position + 1, ids);
    computeRandomSwitches_(vesk::idd::diff(s, f), immediates, std::move(chosen), position + 1, ids);
    return;
  }
  if (!chosen.empty()) addSwitch(s, chosen, ids);
}

template <class Cfg>
void FiniteCTMCModel_<Cfg>::addSwitch(const DD& region, const std::vector<uint32_t>& chosen,
                                      const std::map<std::string, unsigned>& ids) {
  // A share depends on the weights of all members, so each member's list is extended by the places
  // of the whole group.
  vesk::ulist::UList places;
  for (uint32_t t : chosen) {
    std::unique_ptr<vesk::ulist::UList> vars = NetCfg::makeVarList(*this->getTrDetails(t).al);
    places.merge(*vars);
  }

  // Each member fires with its weight over the group's total weight; the
  // weights stay functions of the marking.
  std::vector<std::unique_ptr<Function>> rates;
  auto& builder = this->getBuilder();
  // A lone transition has no rival in its region, so its weight does not matter.
  if (chosen.size() == 1) {
    rates.emplace_back(builder.createConstantFunction(1.0));
  } else {
    std::unique_ptr<Function> total(this->rateFunctions[chosen.front()]->copy());
    for (size_t k = 1; k < chosen.size(); ++k) *total += *this->rateFunctions[chosen[k]];
    // Weights 1 and 3 give shares 0.25 and 0.75. All members are enabled throughout the region, so
    // the shares add up to 1 there.
    for (uint32_t t : chosen) {
      std::unique_ptr<Function> share(this->rateFunctions[t]->copy());
      *share /= *total;
      std::unique_ptr<Function> folded(share->setConstants(nullptr));
      folded->substituteFunctions(builder.registry());
      this->netFunctions.bindPlaceIds(*folded, ids);
      rates.push_back(std::move(folded));
    }
  }

  SubCTMCDescription source;
  SubCTMCDescription target;
  for (size_t k = 0; k < chosen.size(); ++k) {
    // Fetched again in each round and not used after addPseudoTransition, which adds to the
    // records.
    const TrDetails& d = this->getTrDetails(chosen[k]);
    std::unique_ptr<AL> al = NetCfg::makeExtAL(*d.al, places);
    std::unique_ptr<AL> rev = NetCfg::makeRevAL(*al);
    auto record = std::make_unique<TrDetails>(d.trans, std::move(al), std::move(rev), NetCfg::isRevBounded(d.trans), 1);
    const uint32_t n = this->addPseudoTransition(std::move(record), std::move(rates[k]));
    randomSwitchTransitions.append(n);
    source.transitions.append(n);
    target.transitions.append(n);
    enablingSets.push_back(region);
  }
  source.states = region;
  target.states = fireStates(region, DD(DD::ALL), source.transitions);
  // Both lists grow together: position k holds the vanishing sources and the direct successors of
  // one switch. The successors may be vanishing themselves.
  randomSwitches.push_back(source);
  randomSwitchTargets.push_back(target);
}

template <class Cfg>
void FiniteCTMCModel_<Cfg>::printIndexedStates(const DD& s) const {
  printIndexStates(stateIndex, s, this->getPlOrder());
}

template <class Cfg>
void FiniteCTMCModel_<Cfg>::printRandomSwitches() const {
  for (const SubCTMCDescription& block : randomSwitches) {
    const DD states = block.effectiveStates();
    std::cout << "states (" << vesk::idd::getStateNr(states) << ")\n";
    printIndexedStates(states);
    for (uint32_t t : block.transitions) {
      std::cout << "id: " << t << "\n";
      this->rateFunctions[t]->print(std::cout);
      std::cout << "\n";
    }
  }
  std::cout.flush();
}

template <class Cfg>
void printStates(const FiniteCTMCModel_<Cfg>& chain) {
  MESSAGE("---------The states------------\n");
  MESSAGE("Tangible states:\n");
  chain.printIndexedStates(chain.getTangibleStates());
  MESSAGE("\nVanishing states:\n");
  chain.printIndexedStates(chain.getVanishingStates());
}

template <class Cfg>
void printStateInfo(const FiniteCTMCModel_<Cfg>&, const vesk::idd::Idd& s, const std::string& label) {
  std::cout << label << "(" << vesk::idd::getStateNr(s) << ")"
            << "\n";
  std::cout.flush();
}

template <class Cfg>
void evalStates(const FiniteCTMCModel_<Cfg>& chain, const vesk::idd::Idd& s) {
  // Holds the states of s that one index-increasing firing reaches from within s; the printout
  // below counts the others.
  const Idd reached = vesk::idd::intsec(chain.getRowIndicesDependingCurrentIndex(s), s);
  printStateInfo(chain, vesk::idd::diff(s, reached), "ind");
  std::cout << "\n\n";
  std::cout.flush();
}

template <class Cfg>
void printRandomSwitches(const FiniteCTMCModel_<Cfg>& chain) {
  MESSAGE("---------The Random Switches------------\n");
  chain.printRandomSwitches();
}

template <class Cfg>
void printSubCTMC(const FiniteCTMCModel_<Cfg>& chain, const SubCTMCDescription& block) {
  MESSAGE("subctmc: ");
  chain.printIndexedStates(block.effectiveStates());
  block.transitions.print();
  block.firstCopies.print();
  block.endCopies.print();
  MESSAGE("-------------------\n");
}

using Traits = kelvor::net_dd::IddNetDDTraits;
// Instantiates the members defined in this file for the one traits type; the free functions below
// are not members and need lines of their own.
template class FiniteCTMCModel_<Traits>;
template void printStates(const FiniteCTMCModel_<Traits>&);
template void printStateInfo(const FiniteCTMCModel_<Traits>&, const vesk::idd::Idd&, const std::string&);
template void evalStates(const FiniteCTMCModel_<Traits>&, const vesk::idd::Idd&);
template void printRandomSwitches(const FiniteCTMCModel_<Traits>&);
template void printSubCTMC(const FiniteCTMCModel_<Traits>&, const SubCTMCDescription&);

}  // namespace kelvor::ctmc
