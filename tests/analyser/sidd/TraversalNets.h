// Small stochastic nets for the rate-matrix walks, as ANDL texts, a net read
// with its reachability set, action lists and state index, and an
// explicit-state oracle of the matrix entries that fires the arcs directly.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analyser/auxi/Ordering.h"
#include "analyser/dd_alg/SingleFireSatReach.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/andl_parser/CommonNetRepr.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net_dd/ALBasedNetDDInterface.h"
#include "analyser/net_dd/PTNetIddConfig.h"
#include "analyser/net_dd/TestNets.h"
#include "analyser/sidd/StaticIdd.h"
#include "common/andl/reader/reader.h"
#include "common/dd/BasicDictionary.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Idd.h"
#include "common/idd/Unio.h"
#include "common/ulist/UList.h"
#include "support/TempDir.h"

namespace kelvor::test {

struct TraversalNet {
  const char* name;
  const char* andl;
};

// Each with what its text shows; the totals over the reachability set in
// the comments are the forward counts with all transitions.
inline const TraversalNet kTraversalNets[] = {
    // p0 + p1 = 2; 4 entries.
    {"swap",
     "spn [swap] { places: p0 = 2; p1 = 0; transitions: "
     "t1 : [p0 >= 1] : [p0 - 1] & [p1 + 1] : 1.0; "
     "t2 : [p1 >= 1] : [p1 - 1] & [p0 + 1] : 2.0; }"},
    // M/M/1/K with K = 5; 10 entries.
    {"mm1k",
     "spn [mm1k] { places: queue = 0; free = 5; transitions: "
     "arrive : [free >= 1] : [free - 1] & [queue + 1] : 2.0; "
     "serve : [queue >= 1] : [queue - 1] & [free + 1] : 3.0 * queue; }"},
    // Three stations in a cycle, three jobs; 18 entries.
    {"cycle",
     "spn [cycle] { places: s1 = 3; s2 = 0; s3 = 0; transitions: "
     "t12 : [s1 >= 1] : [s1 - 1] & [s2 + 1] : s1; "
     "t23 : [s2 >= 1] : [s2 - 1] & [s3 + 1] : 2 * s2; "
     "t31 : [s3 >= 1] : [s3 - 1] & [s1 + 1] : 3; }"},
    // gen is inhibited by a full buffer, move reads a token it keeps.
    {"inhibitor_read",
     "spn [inhibitor_read] { places: buf = 0; ctl = 1; out = 0; transitions: "
     "gen : [buf < 3] : [buf + 1] : 1.0; "
     "move : [buf >= 1] & [ctl >= 1] & [out < 2] : [buf - 1] & [out + 1] : ctl; "
     "toggle : [ctl >= 1] : [ctl - 1] : 0.5; "
     "back : [ctl < 1] & [out >= 1] : [ctl + 1] & [out - 1] : 0.5; }"},
    // clear empties the place whatever it holds.
    {"reset",
     "spn [reset] { places: a = 0; b = 1; transitions: "
     "fill : [a < 3] & [b >= 1] : [a + 1] : 1.0; "
     "clear : [b >= 1] : [a = 0] & [b - 1] : 2.0; "
     "again : [b < 1] : [b + 1] : 1.0; }"},
    // A reset below a place that turns on and off, to the largest count of
    // a: backwards, both nodes of a's level lead to predecessors from
    // their last value.
    {"reset_below",
     "spn [reset_below] { places: x = 0; a = 0; transitions: "
     "on : [x < 1] : [x + 1] : 1.0; "
     "off : [x >= 1] : [x - 1] : 1.5; "
     "fill : [a < 2] : [a + 1] : 1.0; "
     "jump : [a < 2] : [a = 2] : 2.0; "
     "drain : [a >= 2] : [a - 2] : 0.5; }"},
    // idle has no arcs: one diagonal entry per state.
    {"no_arcs",
     "spn [no_arcs] { places: x = 0; y = 2; transitions: "
     "up : [y >= 1] : [y - 1] & [x + 1] : 1.0; "
     "down : [x >= 1] : [x - 1] & [y + 1] : 1.0; "
     "idle : : : 4.0; }"},
    // never waits for a place no transition marks.
    {"never_marked",
     "spn [never_marked] { places: dead = 0; p = 1; q = 0; transitions: "
     "go : [p >= 1] : [p - 1] & [q + 1] : 1.0; "
     "come : [q >= 1] : [q - 1] & [p + 1] : 1.0; "
     "never : [dead >= 1] & [p >= 1] : [dead - 1] & [q + 1] : 1.0; }"},
};

inline const TraversalNet& traversalNet(const std::string& name) {
  for (const TraversalNet& n : kTraversalNets)
    if (name == n.name) return n;
  throw std::runtime_error("no traversal net " + name);
}

using TMarking = std::vector<uint32_t>;

// A net with its reachability set, forward and reversed action lists by
// transition number, and the index of a state set (the reachability set
// unless chosen otherwise). The package stays set up while it lives.
class WalkedNet {
 public:
  using Cfg = kelvor::ptnet_idd::PTNetIddConfig;
  using NetDD = kelvor::net_dd::ALBasedNetDDInterface<Cfg>;
  using Index = kelvor::sidd::StaticIdd_<unsigned long>;

  static std::unique_ptr<WalkedNet> fromAndl(const std::string& text, uint32_t maxNodes = 500000) {
    TempDir dir;
    writeFile(dir.file("net.andl"), text);
    return fromFile(dir.file("net.andl"), maxNodes);
  }
  static std::unique_ptr<WalkedNet> fromFile(const std::string& path, uint32_t maxNodes = 500000) {
    vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
    vesk::functions::BisonFunctionParser parser(builder);
    kelvor::ptnet::PTNet* net = nullptr;
    if (path.size() > 5 && path.substr(path.size() - 5) == ".andl") {
      net = kelvor::ptnet::parseANDL(&parser, path);
    } else {
      vesk::andl::reader read;
      read(path);
      net = kelvor::ptnet::createFromCommonNetRepr(&parser, read.get());
    }
    return std::unique_ptr<WalkedNet>(new WalkedNet(net, maxNodes));
  }

  ~WalkedNet() {
    index.reset();
    indexed = vesk::idd::Idd();
    rs = vesk::idd::Idd();
    netDD.reset();
    vesk::idd::Idd::done();
  }

  uint32_t places() const { return net->getNrPlaces(); }
  uint32_t transitions() const { return static_cast<uint32_t>(net->getTrans().size()); }
  uint32_t trNr(const std::string& name) const {
    for (uint32_t t = 0; t < transitions(); ++t)
      if (net->getTrans()[t]->getName() == name) return t;
    throw std::runtime_error("no transition " + name);
  }

  // Indexes the reachable states that keep accepts instead.
  void restrictIndex(const std::function<bool(const TMarking&)>& keep) {
    std::set<TMarking> kept;
    for (const TMarking& m : explicitStates())
      if (keep(m)) kept.insert(m);
    indexed = asDD(kept);
    index = std::make_unique<Index>(indexed);
  }

  const vesk::idd::ALEl* const* effects(bool backward) const {
    return backward ? revEffects_.data() : fwdEffects_.data();
  }
  static vesk::ulist::UList listOf(const std::vector<uint32_t>& v) {
    vesk::ulist::UList l;
    for (uint32_t x : v) l.append(x);
    return l;
  }
  vesk::ulist::UList allTransitions() const {
    std::vector<uint32_t> v;
    for (uint32_t t = 0; t < transitions(); ++t) v.push_back(t);
    return listOf(v);
  }

  // --- the oracle ---

  // The reachable markings, by firing the arcs from the initial marking.
  std::set<TMarking> explicitStates() const {
    TMarking start;
    for (const kelvor::ptnet::Place* q : net->getPlaces()) start.push_back(q->getTokens());
    std::set<TMarking> seen{start};
    std::vector<TMarking> todo{start};
    while (!todo.empty()) {
      const TMarking m = todo.back();
      todo.pop_back();
      for (const kelvor::ptnet::Trans* tr : net->getTrans()) {
        TMarking next;
        if (fire(*tr, m, next) && seen.insert(next).second) todo.push_back(next);
      }
    }
    return seen;
  }
  // Per transition: the pairs (source, target) of walked states firing it
  // into the indexed states; backward, (target, source) pairs of walked
  // targets with an indexed source.
  std::vector<uint64_t> entryCounts(const std::set<TMarking>& walked, const std::set<TMarking>& indexedStates,
                                    bool backward) const {
    std::vector<uint64_t> n(transitions(), 0);
    const std::set<TMarking>& from = backward ? indexedStates : walked;
    const std::set<TMarking>& to = backward ? walked : indexedStates;
    for (const TMarking& m : from) {
      for (uint32_t t = 0; t < transitions(); ++t) {
        TMarking next;
        if (fire(*net->getTrans()[t], m, next) && to.count(next) != 0) ++n[t];
      }
    }
    return n;
  }

  // The diagram of explicit markings.
  vesk::idd::Idd asDD(const std::set<TMarking>& ms) const { return markingsDD(*net, ms); }

  // Fires t on the arcs; false when t is not enabled in m.
  bool fire(const kelvor::ptnet::Trans& tr, const TMarking& m, TMarking& next) const {
    return fireOnArcs(*net, tr, m, next);
  }

  std::unique_ptr<kelvor::ptnet::PTNet> net;
  std::unique_ptr<kelvor::aux::Ordering<const kelvor::ptnet::Place*>> plOrder;
  std::unique_ptr<kelvor::aux::Ordering<const kelvor::ptnet::Trans*>> trOrder;
  std::unique_ptr<vesk::dd::BasicDictionary> dict;
  std::unique_ptr<vesk::functions::SIMFunctionBuilder> builder;
  std::unique_ptr<NetDD> netDD;
  vesk::idd::Idd rs;
  // The set the index numbers.
  vesk::idd::Idd indexed;
  std::unique_ptr<Index> index;

 private:
  WalkedNet(kelvor::ptnet::PTNet* read, uint32_t maxNodes) : net(read) {
    plOrder = std::make_unique<kelvor::aux::Ordering<const kelvor::ptnet::Place*>>(net->getNrPlaces());
    for (uint32_t i = 0; i < net->getNrPlaces(); ++i) plOrder->assign(i, net->getPlaces()[i]);
    trOrder = std::make_unique<kelvor::aux::Ordering<const kelvor::ptnet::Trans*>>(net->getNrTrans());
    for (uint32_t i = 0; i < net->getNrTrans(); ++i) trOrder->assign(i, net->getTrans()[i]);
    dict = Cfg::genDict(*plOrder);
    vesk::idd::Idd::init(dict.get(), vesk::idd::IDDInit{maxNodes, 16, 14, 14, 12, 12, 10, 524288, 64});
    builder = std::make_unique<vesk::functions::SIMFunctionBuilder>(vesk::functions::fReg());
    netDD = std::make_unique<NetDD>(*net, *plOrder, *trOrder, *builder, true);
    kelvor::dd_alg::SingleFireSatReach<NetDD> algo(*netDD, 1000000);
    rs = algo.fwdReach(Cfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*net), *net, 1));
    indexed = rs;
    index = std::make_unique<Index>(indexed);
    for (const kelvor::ptnet::Trans* t : net->getTrans()) {
      fwd_.push_back(Cfg::makeAL(t, *plOrder));
      rev_.push_back(Cfg::makeRevAL(*fwd_.back()));
      fwdEffects_.push_back(fwd_.back()->getRep());
      revEffects_.push_back(rev_.back()->getRep());
    }
  }

  std::vector<std::unique_ptr<Cfg::AL>> fwd_;
  std::vector<std::unique_ptr<Cfg::AL>> rev_;
  std::vector<const vesk::idd::ALEl*> fwdEffects_;
  std::vector<const vesk::idd::ALEl*> revEffects_;
};

}  // namespace kelvor::test
