/*
 * Reduces each record of the chain to the markings where it really moves the chain, then computes
 * images and fixpoints over these edges. The constructor fills one list for stochastic transitions
 * and one for random switches, filtering both through add. Single steps unite the images over a
 * list, and the closures repeat them until nothing new appears. The queries only read what the
 * constructor stored.
 */
#include "analyser/ctmc/engine/RateGraph.h"

#include <cstdint>

#include "analyser/ctmc/engine/ChainJob.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/sidd/Compare.h"
#include "common/exc/Interrupt.h"
#include "common/functions/Function.h"
#include "common/functions/eval/Comparison.h"
#include "common/idd/Diff.h"
#include "common/idd/FireAL.h"
#include "common/idd/Intsec.h"
#include "common/idd/Unio.h"

namespace kelvor::ctmc {

namespace {

using DD = vesk::idd::Idd;
using AL = FiniteCTMCModel::AL;
using ALEl = FiniteCTMCModel::NetCfg::ALEl;

// The markings of s that the list fires to themselves: no element shifts,
// and every assigned place holds the value it gets already.
DD firedToThemselves(const AL& al, const DD& s) {
  uint32_t assigned = 0;
  for (uint32_t k = 0; k < al.size(); ++k) {
    const ALEl& e = al[k];
    // A non-zero shift changes its place in every marking, so no marking can fire to itself.
    if (e.type == ALEl::SHIFT && e.shift != 0) return DD();
    if (e.type == ALEl::ASSIGN) {
      if (e.assignsSeveral()) return DD();
      ++assigned;
    }
  }
  if (assigned == 0) return s;
  AL test(assigned);
  uint32_t j = 0;
  for (uint32_t k = 0; k < al.size(); ++k) {
    const ALEl& e = al[k];
    if (e.type != ALEl::ASSIGN) continue;
    ALEl& t = test[j++];
    t.var = e.var;
    // The range is half-open and admits just the assigned value: for alo 2 it is [2, 3).
    t.lo = e.alo;
    t.hi = e.alo + 1;
    t.type = ALEl::NOP;
  }
  return vesk::idd::intsec(s, FiniteCTMCModel::NetCfg::setEnabled(test));
}

// The markings of s where the record's rate is positive.
DD positiveRate(FiniteCTMCModel& chain, uint32_t record, const DD& s) {
  const vesk::functions::Function& rate = *chain.getRateFunctions()[record];
  // A constant decides for the whole set at once, without a vector over the states.
  if (rate.isValue()) return rate.getValue() > 0 ? s : DD();
  ProbVector rates(chain.getStateIndex().getStateNr(), true);
  // Entries the job does not reach must stay at 0.0, so that the comparison below rejects them.
  rates = 0.0;
  runChainJob<C02>(chain, SubCTMCDescription(s, DD(), vesk::ulist::UList(record)), rates, rates);
  kelvor::sidd::Compare<ProbVector, vesk::functions::G<double>> positive(rates, 0.0);
  return chain.getStateIndex().abstract(s, positive);
}

DD limited(const DD& s, const DD* limit) { return limit == nullptr ? s : vesk::idd::intsec(s, *limit); }

}  // namespace

RateGraph::RateGraph(FiniteCTMCModel& chain) : chain_(chain), vanishing_(chain.getVanishingStates()) {
  const DD rs = chain.getReachableStates();
  const DD tangible = chain.getTangibleStates();
  DD leaving;
  for (uint32_t t : chain.getStochasticTransitions()) {
    if (chain.neverFires(t)) continue;
    // Firing the reachable markings backwards, limited to the tangible ones, gives the markings
    // where t fires.
    add(timed_, t, vesk::idd::fireStatesLim(rs, tangible, chain.getTrDetails(t).revAl));
    // This takes the filtered sources, not the firing set, so a marking with only zero rates or
    // self-loops ends up in stopped_.
    leaving = vesk::idd::unio(leaving, timed_.back().sources);
  }
  for (const SubCTMCDescription& block : chain.randomSwitches)
    for (uint32_t r : block.transitions) add(switches_, r, block.effectiveStates());
  stopped_ = vesk::idd::diff(tangible, leaving);
}

void RateGraph::add(std::vector<Edges>& list, uint32_t record, const DD& firing) {
  VESK_POLL_INTERRUPT();
  const FiniteCTMCModel::TrDetails& d = chain_.getTrDetails(record);
  const DD positive = positiveRate(chain_, record, firing);
  const DD sources = vesk::idd::diff(positive, firedToThemselves(*d.al, positive));
  // One dropped marking in one record is enough, and the flag is never reset.
  if (!vesk::idd::equal(sources, firing)) differs_ = true;
  list.push_back(Edges{d.al, d.revAl, sources});
}

DD RateGraph::step(const std::vector<Edges>& list, const DD& s, bool backward) const {
  const DD all(DD::ALL);
  DD r;
  for (const Edges& e : list) {
    // Sources are the markings before firing: backward they limit the result, forward they cut the
    // input and the result stays unlimited.
    if (backward)
      r = vesk::idd::unio(r, vesk::idd::fireStatesLim(s, e.sources, e.rev));
    else
      r = vesk::idd::unio(r, vesk::idd::fireStatesLim(vesk::idd::intsec(s, e.sources), all, e.al));
  }
  return r;
}

DD RateGraph::from(const DD& s, const DD* limit) const {
  return limited(vesk::idd::unio(step(timed_, s, false), step(switches_, s, false)), limit);
}

DD RateGraph::to(const DD& s, const DD* limit) const {
  return limited(vesk::idd::unio(step(timed_, s, true), step(switches_, s, true)), limit);
}

// Breadth-first: every marking's edges are followed once, when it joins;
// with a limit that is not closed under the edges this is still the
// fixpoint.
DD RateGraph::closure(const DD& s, const DD* limit, bool backward) const {
  DD r = s;
  DD frontier = s;
  while (!vesk::idd::empty(frontier)) {
    VESK_POLL_INTERRUPT();
    // Removing r keeps only markings not followed yet, which ends cycles: from {a} with a to b and
    // b to a, the second round finds nothing new.
    const DD next = vesk::idd::diff(backward ? to(frontier, limit) : from(frontier, limit), r);
    r = vesk::idd::unio(r, next);
    frontier = next;
  }
  return r;
}

DD RateGraph::tangibleImage(const DD& s) const {
  DD w = from(s, nullptr);
  DD result;
  DD seen;
  for (;;) {
    VESK_POLL_INTERRUPT();
    result = vesk::idd::unio(result, vesk::idd::diff(w, vanishing_));
    // Vanishing markings can form cycles, so each is expanded once. If s leads to v1, v1 to t1 and
    // v2, and v2 to v1 and t2, the third round finds nothing fresh and returns {t1, t2}.
    const DD fresh = vesk::idd::diff(vesk::idd::intsec(w, vanishing_), seen);
    if (vesk::idd::empty(fresh)) return result;
    seen = vesk::idd::unio(seen, fresh);
    // Only the switches leave vanishing markings, so the timed edges are needed for the first step
    // alone.
    w = step(switches_, fresh, false);
  }
}

}  // namespace kelvor::ctmc
