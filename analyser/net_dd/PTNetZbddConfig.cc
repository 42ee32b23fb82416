/*
 * Turns transitions into action lists and markings into zero-suppressed diagrams. For each place,
 * AlIniter works out which token counts let the transition fire and what firing leaves there;
 * makeAL collects these elements through makeActionList. setEnabled reads only the enabling flags
 * of such a list, while makeDD and makeMaxMarking translate between markings and sets by looking
 * up variable names in the package's dictionary.
 */
#include "analyser/net_dd/PTNetZbddConfig.h"

#include <vector>

#include "analyser/auxi/Ordering.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet/WeightsAccu.h"
#include "analyser/net_dd/ActionList.h"
#include "common/exc/Exc.h"
#include "common/zbdd/VarOps.h"

namespace kelvor::ptnet_zbdd {

using kelvor::ptnet::Place;
using kelvor::ptnet::Trans;
using vesk::zbdd::Zbdd;

namespace {

// Folds the arcs of one transition per place; the package has no use for
// a dictionary here, the variable is the place's position.
class AlIniter : public kelvor::ptnet::WeightsAccu<Place> {
 public:
  void initAl(vesk::zbdd::ALEl& el, const Place* p, const PTNetZbddConfig::PlaceOrdering& plOrder) {
    const Weights& w = *getWeights(p);
    if (w.pre > 1 || w.post > 1 || w.read > 1)
      throw vesk::exc::BoundedExc(VESK_HERE, "arc weight greater than 1 found!");
    el.var_ = plOrder.getIdx(p);
    // An input or read arc rules out 0 tokens, an inhibitor weight of 1 rules out 1. Both may hold
    // for one place, and setEnabled then returns the empty set.
    el.may0_ = w.pre == 0 && w.read == 0;
    el.may1_ = w.inhibitor != 1;
    el.type_ = vesk::zbdd::ALEl::NOP;
    el.set0_ = false;
    el.set1_ = false;
    // Firing never changes a fixed place: only its enabling counts.
    if (p->isFixed()) return;
    // With pre = 1 and post = 1 neither case applies: the token taken is put back, so the element
    // stays NOP and only may0_ = false records that it is needed.
    if (w.post == 0 && (w.reset || w.pre != 0)) {
      el.set0_ = true;
      el.type_ = vesk::zbdd::ALEl::SET;
    }
    if (w.post == 1 && w.pre == 0) {
      el.set1_ = true;
      el.type_ = vesk::zbdd::ALEl::SET;
    }
  }
};

}  // namespace

std::unique_ptr<PTNetZbddConfig::AL> PTNetZbddConfig::makeAL(const Trans* t, const PlaceOrdering& plOrder) {
  return kelvor::ptnet_dd::makeActionList<AL, AlIniter>(t, plOrder);
}

std::unique_ptr<PTNetZbddConfig::AL> PTNetZbddConfig::makeRevAL(const AL& al) {
  return std::unique_ptr<AL>(vesk::dd::genRevAL(al));
}

Zbdd PTNetZbddConfig::setEnabled(const AL& al) {
  if (al.size() == 0) return Zbdd(Zbdd::EMPTY);
  Zbdd s(Zbdd::ALL);
  for (uint32_t i = 0; i < al.size(); ++i) {
    const ALEl& e = al[i];
    if (!e.may0_ && !e.may1_) return Zbdd(Zbdd::EMPTY);
    // With both flags true the place stays unconstrained. If variable 2 needs a token and variable
    // 5 must have none, the result is every set with 2 and without 5.
    if (e.may0_ && !e.may1_) s = vesk::zbdd::intsec(s, Zbdd(e.var_, false));
    if (e.may1_ && !e.may0_) s = vesk::zbdd::intsec(s, Zbdd(e.var_, true));
  }
  return s;
}

// An empty list gives ALL here, because setEnabled returns EMPTY for it.
Zbdd PTNetZbddConfig::setNotEnabled(const AL& al) { return vesk::zbdd::diff(Zbdd(Zbdd::ALL), setEnabled(al)); }

Zbdd PTNetZbddConfig::makeDD(const kelvor::ptnet::PTNetBasicMarking& m, const kelvor::ptnet::PTNet& net,
                             uint32_t factor) {
  const vesk::dd::DDDictionary* dict = Zbdd::getDDDicitonary();
  const uint32_t n = Zbdd::getVarNr();
  if (n > 0 && dict == nullptr) throw vesk::exc::Exc(VESK_HERE, "the zero-suppressed package has no dictionary");
  Zbdd s(Zbdd::BASE);
  // From the last variable up: each change then puts one node on top of the
  // partial result instead of walking down to its level.
  for (uint32_t i = n; i-- > 0;) {
    const Place* p = net.findPlaceByName(dict->getName(i));
    if (p == nullptr) continue;
    // Widened before multiplying: in 32 bits 65536 * 65536 would wrap to 0 and pass the bound
    // test.
    const uint64_t tokens = static_cast<uint64_t>(m.getNrTokens(p)) * factor;
    if (tokens > 1) throw vesk::exc::BoundedExc(VESK_HERE, "net is not 1-bounded!");
    // With variables 0 and 2 marked out of three, s goes from {{}} to {{2}} and then {{0, 2}}.
    if (tokens == 1) s = vesk::zbdd::change(s, i);
  }
  return s;
}

bool PTNetZbddConfig::equalAL(const AL& a, const AL& b) {
  if (a.size() != b.size()) return false;
  for (uint32_t i = 0; i < a.size(); ++i) {
    const ALEl& x = a[i];
    const ALEl& y = b[i];
    if (x.var_ != y.var_ || x.may0_ != y.may0_ || x.may1_ != y.may1_ || x.type_ != y.type_ || x.set0_ != y.set0_ ||
        x.set1_ != y.set1_)
      return false;
  }
  return true;
}

// The maximum is taken for each place on its own, so the result need not be a member of s: {{0},
// {1}} gives a marking with both places marked.
std::unique_ptr<kelvor::ptnet::PTNetBasicMarking> makeMaxMarking(const Zbdd& s, const kelvor::ptnet::PTNet& net) {
  const std::vector<bool> marked = vesk::zbdd::getMaxVals(s);
  auto m = std::make_unique<kelvor::ptnet::PTNetBasicMarking>(net);
  const vesk::dd::DDDictionary* dict = Zbdd::getDDDicitonary();
  if (dict == nullptr) return m;
  for (uint32_t i = 0; i < Zbdd::getVarNr() && i < marked.size(); ++i)
    if (const Place* p = net.findPlaceByName(dict->getName(i))) m->setNrTokens(p, marked[i] ? 1 : 0);
  return m;
}

}  // namespace kelvor::ptnet_zbdd
