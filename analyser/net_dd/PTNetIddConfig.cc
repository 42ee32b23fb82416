/*
 * Translates between the net and interval diagrams. Action lists built from a transition's arcs
 * are the common input: they are reversed or extended for firing, compared for merging, and turned
 * into the sets of markings that do or do not enable the transition. Markings cross over by place
 * name through the package's dictionary, which must therefore be set up first.
 */
#include "analyser/net_dd/PTNetIddConfig.h"

#include "analyser/auxi/Ordering.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net_dd/ActionList.h"
#include "analyser/net_dd/AlIniter.h"
#include "common/exc/Exc.h"
#include "common/idd/NodeVisitors.h"

namespace kelvor::ptnet_idd {

using kelvor::ptnet::Place;
using kelvor::ptnet::Trans;
using vesk::idd::Idd;

std::unique_ptr<PTNetIddConfig::AL> PTNetIddConfig::makeAL(const Trans* t, const PlaceOrdering& plOrder) {
  return kelvor::ptnet_dd::makeActionList<AL, AlIniter>(t, plOrder);
}

std::unique_ptr<PTNetIddConfig::AL> PTNetIddConfig::makeRevAL(const AL& al) {
  return std::unique_ptr<AL>(vesk::dd::genRevAL(al));
}

std::unique_ptr<PTNetIddConfig::AL> PTNetIddConfig::makeExtAL(const AL& al, const vesk::ulist::UList& vars) {
  return std::unique_ptr<AL>(vesk::dd::genExtAL(al, vars));
}

std::unique_ptr<vesk::ulist::UList> PTNetIddConfig::makeVarList(const AL& al) {
  return std::unique_ptr<vesk::ulist::UList>(vesk::dd::genVarList(al));
}

Idd PTNetIddConfig::setEnabled(const AL& al) {
  // An empty list stands for a transition that never fires, so no marking enables it;
  // setNotEnabled answers with all markings to match.
  if (al.size() == 0) return Idd(Idd::EMPTY);
  Idd s(Idd::ALL);
  for (uint32_t i = 0; i < al.size(); ++i) {
    const ALEl& e = al[i];
    s = vesk::idd::intsec(s, Idd(Idd::GREATER_EQUAL, e.var, e.lo));
    if (e.hi != ALEl::kInf) s = vesk::idd::intsec(s, Idd(Idd::LESS, e.var, e.hi));
  }
  return s;
}

// The complement of setEnabled, built as a union because one violated bound is enough to disable.
// With lo 2 and hi 5 a place contributes the counts below 2 and those from 5 up; lo 0 adds
// nothing, as no count is below it.
Idd PTNetIddConfig::setNotEnabled(const AL& al) {
  if (al.size() == 0) return Idd(Idd::ALL);
  Idd s(Idd::EMPTY);
  for (uint32_t i = 0; i < al.size(); ++i) {
    const ALEl& e = al[i];
    if (e.lo != 0) s = vesk::idd::unio(s, Idd(Idd::LESS, e.var, e.lo));
    if (e.hi != ALEl::kInf) s = vesk::idd::unio(s, Idd(Idd::GREATER_EQUAL, e.var, e.hi));
  }
  return s;
}

Idd PTNetIddConfig::makeDD(const kelvor::ptnet::PTNetBasicMarking& m, const kelvor::ptnet::PTNet& net,
                           uint32_t factor) {
  const vesk::dd::DDDictionary* dict = Idd::getDDDicitonary();
  const uint32_t n = Idd::getVarNr();
  if (n > 0 && dict == nullptr) throw vesk::exc::Exc(VESK_HERE, "the interval package has no dictionary");
  Idd s(Idd::ALL);
  // From the last variable up, so that each intersection meets the partial
  // result only below its own level.
  for (uint32_t i = n; i-- > 0;) {
    const Place* p = net.findPlaceByName(dict->getName(i));
    const uint32_t value = p != nullptr ? m.getNrTokens(p) * factor : 0;
    s = vesk::idd::intsec(Idd(Idd::EQUAL, i, value), s);
  }
  return s;
}

bool PTNetIddConfig::isRevBounded(const Trans* t) {
  if (t == nullptr) return true;
  if (t->getNet() == nullptr) throw vesk::exc::Exc(VESK_HERE, "the transition " + t->getName() + " has no net");
  return t->getNet()->getNrPostArcs(t) != 0;
}

bool PTNetIddConfig::equalAL(const AL& a, const AL& b) {
  if (a.size() != b.size()) return false;
  for (uint32_t i = 0; i < a.size(); ++i) {
    const ALEl& x = a[i];
    const ALEl& y = b[i];
    // Fields are compared whatever the type, so the test is strict; a pair it rejects merely stays
    // as two records in mergeRecords.
    if (x.var != y.var || x.lo != y.lo || x.hi != y.hi || x.type != y.type || x.shift != y.shift || x.alo != y.alo ||
        x.ahi != y.ahi || x.flag != y.flag)
      return false;
  }
  return true;
}

std::unique_ptr<kelvor::ptnet::PTNetBasicMarking> makeMaxMarking(const Idd& s, const kelvor::ptnet::PTNet& net) {
  vesk::idd::MaxValsVisitor v;
  Idd::accept_(s.getRoot(), v);
  // Clears the marks of the traversal so that a later one over the same nodes starts fresh.
  Idd::unMark(s.getRoot());
  auto m = std::make_unique<kelvor::ptnet::PTNetBasicMarking>(net);
  const vesk::dd::DDDictionary* dict = Idd::getDDDicitonary();
  if (dict == nullptr) return m;
  // The second bound guards against the visitor holding fewer values than there are variables.
  for (uint32_t i = 0; i < Idd::getVarNr() && i < v.maxVals.size(); ++i)
    if (const Place* p = net.findPlaceByName(dict->getName(i))) m->setNrTokens(p, v.maxVals[i]);
  return m;
}

}  // namespace kelvor::ptnet_idd
