// A net read from ANDL text (or any net file), its reachability set over the
// interval package (small memory preset) with the default algorithm, and an
// explicit-state oracle that fires the arcs directly.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <sstream>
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
#include "common/andl/reader/reader.h"
#include "common/dd/BasicDictionary.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Idd.h"
#include "common/idd/Unio.h"
#include "support/TempDir.h"

namespace kelvor::test {

using IddNetDD = kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>;
using Cfg = kelvor::ptnet_idd::PTNetIddConfig;
using Marking = std::vector<uint32_t>;

// The memory preset "0".
inline vesk::idd::IDDInit smallPreset() { return vesk::idd::IDDInit{500000, 9, 9, 7, 7, 6, 6, 524288, 64}; }

// Builds a net and works out its behaviour twice, independently, so that tests can hold one result
// against the other. A factory parses the net; the private constructor then sets up orderings,
// dictionary, diagram interface and algorithm, computes m0 and rs with them, and last runs
// explore(), which fills states and succ by firing arcs without touching a diagram. The queries
// from edgeCount() to notLiveTrans() read just net, states and succ. State indices are positions
// in states, transition indices are positions in net->getTrans().
class AnalysedNet {
 public:
  // A net file by path.
  static std::unique_ptr<AnalysedNet> fromFile(const std::string& path) {
    vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
    vesk::functions::BisonFunctionParser parser(builder);
    // The size test keeps the substr start from wrapping below zero. A path of five characters or
    // fewer, even ".andl" itself, goes to the general reader below.
    if (path.size() > 5 && path.substr(path.size() - 5) == ".andl")
      return std::unique_ptr<AnalysedNet>(new AnalysedNet(kelvor::ptnet::parseANDL(&parser, path)));
    vesk::andl::reader read;
    read(path);
    return std::unique_ptr<AnalysedNet>(new AnalysedNet(kelvor::ptnet::createFromCommonNetRepr(&parser, read.get())));
  }
  static std::unique_ptr<AnalysedNet> fromAndl(const std::string& text) {
    TempDir dir;
    writeFile(dir.file("net.andl"), text);
    // The net is parsed and analysed completely inside this call, while dir still exists; the file
    // is not needed afterwards.
    return fromFile(dir.file("net.andl"));
  }

  ~AnalysedNet() {
    // algo was built on *netDD, so it goes first. Resetting both here also ends them before m0 and
    // rs, which are declared later and would otherwise be destroyed before them.
    algo.reset();
    netDD.reset();
  }

  const kelvor::ptnet::Trans* t(const std::string& name) const { return net->findTransByName(name); }

  // --- the oracle ---
  std::vector<Marking> states;                                   // states[0] is the initial marking
  // Runs parallel to states: succ[i] holds the firings out of states[i] in rising transition
  // index. An empty entry means a dead state.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> succ;  // (transition index, target)

  // Counts firings, not distinct pairs of states. In kTwins go and go2 both leave the first two
  // states and back leaves the third, which gives 2 + 2 + 1 = 5.
  uint64_t edgeCount() const {
    uint64_t n = 0;
    for (const auto& s : succ) n += s.size();
    return n;
  }
  std::vector<uint32_t> deadIdx() const {
    std::vector<uint32_t> d;
    for (uint32_t i = 0; i < states.size(); ++i)
      if (succ[i].empty()) d.push_back(i);
    return d;
  }
  uint32_t maxToken() const {
    uint32_t m = 0;
    for (const auto& s : states)
      for (uint32_t v : s) m = std::max(m, v);
    return m;
  }
  uint64_t maxSum() const {
    uint64_t m = 0;
    for (const auto& s : states) {
      uint64_t sum = 0;
      for (uint32_t v : s) sum += v;
      m = std::max(m, sum);
    }
    return m;
  }
  // reach[i][j]: j is reachable from i.
  std::vector<std::vector<bool>> reachability() const {
    // The table is quadratic in the number of states, so this suits small nets.
    std::vector<std::vector<bool>> reach(states.size(), std::vector<bool>(states.size(), false));
    for (uint32_t i = 0; i < states.size(); ++i) {
      std::vector<uint32_t> todo{i};
      // A state reaches itself without firing. This lets a dead state form a component of its own
      // in terminalSCCs().
      reach[i][i] = true;
      while (!todo.empty()) {
        const uint32_t s = todo.back();
        todo.pop_back();
        for (auto [tr, d] : succ[s])
          if (!reach[i][d]) {
            reach[i][d] = true;
            todo.push_back(d);
          }
      }
    }
    return reach;
  }
  bool reversible() const {
    // The states were all found from state 0, so if each one leads back to 0, any state reaches
    // any other.
    const auto reach = reachability();
    for (uint32_t i = 0; i < states.size(); ++i)
      if (!reach[i][0]) return false;
    return true;
  }
  // Terminal components as sets of state indices.
  std::vector<std::set<uint32_t>> terminalSCCs() const {
    // For state i, comp gathers what i reaches. If each member reaches i again, comp is one
    // component that nothing leaves; otherwise i lies in no terminal component. In kTwoTerminals
    // state 0 fails because nothing returns to it, while {1, 3} (a1, a2) and {2, 4} (b1, b2) are
    // reported.
    const auto reach = reachability();
    std::vector<std::set<uint32_t>> out;
    std::vector<bool> done(states.size(), false);
    for (uint32_t i = 0; i < states.size(); ++i) {
      if (done[i]) continue;
      bool terminal = true;
      std::set<uint32_t> comp;
      for (uint32_t j = 0; j < states.size(); ++j) {
        if (!reach[i][j]) continue;
        if (!reach[j][i]) terminal = false;
        comp.insert(j);
      }
      if (!terminal) continue;
      // The other members would give the same set again, so they are skipped from here on.
      for (uint32_t j : comp) done[j] = true;
      out.push_back(comp);
    }
    return out;
  }
  // Names of the transitions that some terminal component never enables.
  std::set<std::string> notLiveTrans() const {
    std::set<std::string> out;
    const auto comps = terminalSCCs();
    for (uint32_t t = 0; t < net->getTrans().size(); ++t) {
      for (const auto& c : comps) {
        bool enabled = false;
        for (uint32_t s : c)
          for (auto [tr, d] : succ[s]) enabled = enabled || tr == t;
        if (!enabled) out.insert(net->getTrans()[t]->getName());
      }
    }
    return out;
  }

  // The diagram of explicit markings.
  vesk::idd::Idd asDD(const std::vector<Marking>& ms) const { return markingsDD(*net, ms); }

  // Fires t explicitly; false when t is not enabled in m.
  bool fire(const kelvor::ptnet::Trans& tr, const Marking& m, Marking& next) const {
    return fireOnArcs(*net, tr, m, next);
  }

  std::unique_ptr<kelvor::ptnet::PTNet> net;
  std::unique_ptr<kelvor::aux::Ordering<const kelvor::ptnet::Place*>> plOrder;
  std::unique_ptr<kelvor::aux::Ordering<const kelvor::ptnet::Trans*>> trOrder;
  std::unique_ptr<vesk::dd::BasicDictionary> dict;
  std::unique_ptr<vesk::functions::SIMFunctionBuilder> builder;
  std::unique_ptr<IddNetDD> netDD;
  std::unique_ptr<kelvor::dd_alg::ReachAlgo<IddNetDD>> algo;
  vesk::idd::Idd m0;
  vesk::idd::Idd rs;

 private:
  // Takes ownership of read. The order of the steps matters: position i of each ordering is
  // element i of the net's own list, the dictionary comes from plOrder, and Idd::init needs that
  // dictionary and must run before makeDD and fwdReach create diagrams.
  explicit AnalysedNet(kelvor::ptnet::PTNet* read) : net(read) {
    plOrder = std::make_unique<kelvor::aux::Ordering<const kelvor::ptnet::Place*>>(net->getNrPlaces());
    for (uint32_t i = 0; i < net->getNrPlaces(); ++i) plOrder->assign(i, net->getPlaces()[i]);
    trOrder = std::make_unique<kelvor::aux::Ordering<const kelvor::ptnet::Trans*>>(net->getNrTrans());
    for (uint32_t i = 0; i < net->getNrTrans(); ++i) trOrder->assign(i, net->getTrans()[i]);
    dict = Cfg::genDict(*plOrder);
    vesk::idd::Idd::init(dict.get(), smallPreset());
    builder = std::make_unique<vesk::functions::SIMFunctionBuilder>(vesk::functions::fReg());
    netDD = std::make_unique<IddNetDD>(*net, *plOrder, *trOrder, *builder, true);
    algo = std::make_unique<kelvor::dd_alg::SingleFireSatReach<IddNetDD>>(*netDD, 100000);
    m0 = Cfg::makeDD(kelvor::ptnet::PTNetBasicMarking(*net), *net, 1);
    rs = algo->fwdReach(m0);
    // rs exists only after the algorithm has run over netDD, so it is handed back to netDD here,
    // before a test can use either.
    netDD->assignRS(rs);
    explore();
  }

  void explore() {
    Marking start;
    for (const kelvor::ptnet::Place* q : net->getPlaces()) start.push_back(q->getTokens());
    std::map<Marking, uint32_t> index{{start, 0}};
    states.push_back(start);
    succ.emplace_back();
    // states doubles as the breadth-first queue, so the bound is read anew as the loop appends. It
    // ends only if the net has finitely many markings. states[s] is indexed afresh for each firing
    // because push_back may move the elements.
    for (uint32_t s = 0; s < states.size(); ++s) {
      for (uint32_t t = 0; t < net->getTrans().size(); ++t) {
        Marking next;
        if (!fire(*net->getTrans()[t], states[s], next)) continue;
        // The offered value is the index next would get if it were new. For a known marking
        // emplace changes nothing, and it->second is the older index, so the edge leads to the
        // existing state.
        auto [it, fresh] = index.emplace(next, states.size());
        if (fresh) {
          states.push_back(next);
          // Keeps succ as long as states; succ[s] would otherwise run out of range when s gets
          // there.
          succ.emplace_back();
        }
        succ[s].emplace_back(t, it->second);
      }
    }
  }
};

}  // namespace kelvor::test
