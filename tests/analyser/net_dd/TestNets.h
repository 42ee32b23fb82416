// Small nets built in code for the diagram tests, the interval package set
// up on their plain place order, and an explicit-state oracle that reads the
// arcs directly (independent of the action lists).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analyser/auxi/Ordering.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "common/dd/BasicDictionary.h"
#include "common/idd/Idd.h"
#include "common/idd/Unio.h"

namespace kelvor::test {

using kelvor::ptnet::Place;
using kelvor::ptnet::PTArc;
using kelvor::ptnet::PTNet;
using kelvor::ptnet::TPArc;
using kelvor::ptnet::Trans;
using IddNetDD = kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>;
using Cfg = kelvor::ptnet_idd::PTNetIddConfig;

// Fires tr on the arcs of net; false when tr is not enabled in m.
inline bool fireOnArcs(const PTNet& net, const Trans& tr, const std::vector<uint32_t>& m, std::vector<uint32_t>& next) {
  next = m;
  std::map<uint32_t, uint64_t> consumed;
  std::set<uint32_t> reset;
  if (auto pre = net.getPreArcs(&tr)) {
    for (const PTArc* a : *pre) {
      const uint32_t i = a->getPlace()->getIdx();
      const uint32_t w = a->getWeight();
      switch (a->getArcType()) {
        case PTArc::ordinaryArc:
          consumed[i] += w;
          if (m[i] < consumed[i]) return false;
          break;
        case PTArc::readArc:
          if (m[i] < w) return false;
          break;
        case PTArc::inhibitorArc:
          if (m[i] >= w) return false;
          break;
        case PTArc::resetArc: reset.insert(i); break;
        default: break;
      }
    }
    for (const PTArc* a : *pre)
      if (a->getArcType() == PTArc::ordinaryArc) next[a->getPlace()->getIdx()] -= a->getWeight();
  }
  for (uint32_t i : reset) next[i] = 0;
  if (auto post = net.getPostArcs(&tr))
    for (const TPArc* a : *post) next[a->getPlace()->getIdx()] += a->getWeight();
  return true;
}

// The union of explicit markings as a diagram; the package must be set up.
template <class Markings>
vesk::idd::Idd markingsDD(const PTNet& net, const Markings& ms) {
  vesk::idd::Idd s;
  for (const auto& m : ms) {
    kelvor::ptnet::PTNetBasicMarking mk(net);
    for (uint32_t i = 0; i < m.size(); ++i) mk.setNrTokens(net.getPlaces()[i], m[i]);
    s = vesk::idd::unio(s, Cfg::makeDD(mk, net, 1));
  }
  return s;
}

class TestNet {
 public:
  TestNet() : net(std::make_unique<PTNet>("test")) {}
  explicit TestNet(PTNet* read) : net(read) {}

  TestNet& place(const std::string& n, uint32_t tokens = 0) {
    net->add(new Place(n, n, tokens, false, 0));
    return *this;
  }
  TestNet& trans(const std::string& n) {
    net->add(new Trans(n, n, "1", 0));
    return *this;
  }
  TestNet& in(const std::string& p, const std::string& t, uint32_t w = 1, PTArc::ArcType k = PTArc::ordinaryArc) {
    net->add(new PTArc(PTNet::generateId(), p, t, k, w));
    return *this;
  }
  TestNet& out(const std::string& t, const std::string& p, uint32_t w = 1) {
    net->add(new TPArc(PTNet::generateId(), t, p, w));
    return *this;
  }

  // Net orders, dictionary, package (a small table keeps tests quick).
  void setUp(uint32_t maxNodes = 200000) {
    plOrder = std::make_unique<kelvor::aux::Ordering<const Place*>>(net->getNrPlaces());
    for (uint32_t i = 0; i < net->getNrPlaces(); ++i) plOrder->assign(i, net->getPlaces()[i]);
    trOrder = std::make_unique<kelvor::aux::Ordering<const Trans*>>(net->getNrTrans());
    for (uint32_t i = 0; i < net->getNrTrans(); ++i) trOrder->assign(i, net->getTrans()[i]);
    dict = Cfg::genDict(*plOrder);
    vesk::idd::Idd::init(dict.get(), vesk::idd::IDDInit{maxNodes, 16, 14, 14, 12, 12, 10, 4096, 64});
  }
  vesk::idd::Idd m0() const { return Cfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*net), *net, 1); }
  const Trans* t(const std::string& n) const { return net->findTransByName(n); }
  const Place* p(const std::string& n) const { return net->findPlaceByName(n); }

  // Explicit reachability from the initial marking, on the arcs.
  std::set<std::vector<uint32_t>> explicitStates() const {
    std::vector<uint32_t> start;
    for (const Place* q : net->getPlaces()) start.push_back(q->getTokens());
    std::set<std::vector<uint32_t>> seen{start};
    std::vector<std::vector<uint32_t>> todo{start};
    while (!todo.empty()) {
      std::vector<uint32_t> m = todo.back();
      todo.pop_back();
      for (const Trans* tr : net->getTrans()) {
        std::vector<uint32_t> next;
        if (fireOnArcs(*net, *tr, m, next) && seen.insert(next).second) todo.push_back(next);
      }
    }
    return seen;
  }

  // The union of the explicit markings as a diagram.
  vesk::idd::Idd asDD(const std::set<std::vector<uint32_t>>& states) const { return markingsDD(*net, states); }

  std::unique_ptr<PTNet> net;
  std::unique_ptr<kelvor::aux::Ordering<const Place*>> plOrder;
  std::unique_ptr<kelvor::aux::Ordering<const Trans*>> trOrder;
  std::unique_ptr<vesk::dd::BasicDictionary> dict;
};

}  // namespace kelvor::test
