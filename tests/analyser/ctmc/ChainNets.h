// Small stochastic nets read from ANDL text, the options the chain reads,
// and an explicit-state oracle that works on the arcs and the rate texts
// alone (no action lists, no diagrams but the ones it builds to compare).
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <type_traits>

#include "analyser/ctmc/DenseSolve.h"
#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/ptnet/Firing.h"
#include "analyser/net/ptnet/Marking.h"
#include "analyser/net_dd/TestNets.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/policy/Firing.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/rewards/RewardMap.h"
#include "analyser/rewards/RewardsFile.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "support/TempDir.h"

namespace kelvor::test {

using Marking = std::vector<uint32_t>;
using States = std::set<Marking>;

// p0 (1 token) -t0-> p1; immediate i1: p1 -> p2, i2: p1 -> p3; stochastic
// t2: p2 -> p0, t3: p3 -> p0, t4: p1 -> p4 (never from the vanishing p1).
inline const char* const kGspn = R"(gspn [g] {
places: p0 = 1; p1 = 0; p2 = 0; p3 = 0; p4 = 0;
transitions:
  t0 : [p0 >= 1] : [p0 - 1] & [p1 + 1] : 1;
  i1 : [p1 >= 1] : [p1 - 1] & [p2 + 1] : ImmediateFiring(1);
  i2 : [p1 >= 1] : [p1 - 1] & [p3 + 1] : ImmediateFiring(2);
  t2 : [p2 >= 1] : [p2 - 1] & [p0 + 1] : 1;
  t3 : [p3 >= 1] : [p3 - 1] & [p0 + 1] : 1;
  t4 : [p1 >= 1] : [p1 - 1] & [p4 + 1] : 1;
})";

// The vanishing start p = 2: ia (weight p) and ib (weight 1) take it,
// through p = 1 (weights 1 and 1), to q = 2 with 2/3 * 1/2 = 1/3, to
// q = r = 1 with 2/3 * 1/2 + 1/3 * 1/2 = 1/2 and to r = 2 with 1/6; sx never
// fires. The tangible chain over (q2, q1r1, r2): tq (1) leads from q2 back
// through p = 1, half to q2 and half to q1r1; from q1r1 tq (1) leads half to
// r2 and tr (2) half to q2; from r2 tr (2) leads half to q1r1.
inline const char* const kVanishingStart = R"(gspn [g2] {
places: p = 2; q = 0; r = 0; z = 0;
transitions:
  ia : [p >= 1] : [p - 1] & [q + 1] : ImmediateFiring(p);
  ib : [p >= 1] : [p - 1] & [r + 1] : ImmediateFiring(1);
  sx : [p >= 1] : [p - 1] & [z + 1] : 7;
  tq : [q >= 1] : [q - 1] & [p + 1] : 1;
  tr : [r >= 1] : [r - 1] & [p + 1] : 2;
})";

// A fixture net of the chain tests.
struct Fixture {
  const char* name;
  const char* andl;
  bool backward;  // walked backward as well
};

// One entry of the rate matrix of the stochastic transitions.
struct RateEntry {
  uint64_t row;  // the state the transition fires in
  uint64_t col;  // the state it reaches
  double rate;
};

// A read arc (look), inhibitors and a rate that reads a place the
// transition does not change.
inline const char* const kReadInhibitor = R"(spn [ri] {
places: buf = 0; ctl = 1; out = 0;
transitions:
  gen : [buf < 3] : [buf + 1] : 1.0 + out;
  move : [buf >= 1] & [ctl >= 1] & [out < 2] : [buf - 1] & [out + 1] : 2 * buf;
  toggle : [ctl >= 1] : [ctl - 1] : 0.5;
  back : [ctl < 1] & [out >= 1] : [ctl + 1] & [out - 1] : 0.5 * out;
  look : [buf >= 2] : : 3;
})";

// A reset arc: backward, each count of a leads to the emptied place, and
// clear's rate reads the count it empties.
inline const char* const kReset = R"(spn [reset] {
places: a = 0; b = 1;
transitions:
  fill : [a < 3] & [b >= 1] : [a + 1] : 1.0 + a;
  clear : [b >= 1] : [a = 0] & [b - 1] : 2.0 + a;
  again : [b < 1] : [b + 1] : 1.0;
})";

// The registry with the options the models read.
struct ChainOptions {
  kelvor::options::OptionsRegistry reg;
  kelvor::options::BasicOption<bool> simulative{"simulative", "", false, ""};
  kelvor::options::BasicOption<bool> bookkeeping{"bookkeeping", "", false, ""};
  kelvor::options::BasicOption<bool> cacheAtOnce{"cache-at-once", "", false, ""};
  kelvor::options::BasicOption<std::string> writeCache{"write-cache", ""};
  kelvor::options::BasicOption<std::string> writeDot{"write-dot", ""};
  kelvor::options::BasicOption<int> blockSize{"block-size", "", 100, ""};
  kelvor::options::BasicOption<int> taskThreadRatio{"task-thread-ratio", "", 4, ""};
  kelvor::options::BasicOption<int> mergeFactor{"merge-factor", "", 2, ""};
  kelvor::options::BasicOption<int> maxIterations{"max-iterations", "", 10000, ""};
  ChainOptions() {
    reg.registerOption(&simulative);
    reg.registerOption(&bookkeeping);
    reg.registerOption(&cacheAtOnce);
    reg.registerOption(&writeCache);
    reg.registerOption(&writeDot);
    reg.registerOption(&blockSize);
    reg.registerOption(&taskThreadRatio);
    reg.registerOption(&mergeFactor);
    reg.registerOption(&maxIterations);
    kelvor::options::oReg(&reg);
  }
};

// The chain's states by index, read off the state index itself.
inline std::vector<Marking> markingsByIndex(const kelvor::ctmc::FiniteCTMCModel& chain) {
  struct Collect {
    Marking current;
    std::vector<Marking>* out;
    void record(unsigned level, unsigned value) { current[level] = value; }
    void operator()(unsigned long i) {
      if (out->size() <= i) out->resize(i + 1);
      (*out)[i] = current;
    }
  };
  std::vector<Marking> out;
  Collect c{Marking(chain.getPlOrder().size(), 0), &out};
  const auto& index = chain.getStateIndex();
  index.indexedTraverse_(chain.getReachableStates().getRoot(), index.getRoot(), 0, c);
  return out;
}

class ChainKit {
 public:
  explicit ChainKit(const std::string& andl) : parser(builder), net(read(andl)) { net.setUp(); }

  // The net with the plain orders; the chain over the qualitative
  // reachability set.
  std::unique_ptr<kelvor::ctmc::FiniteCTMCModel> chain(unsigned layer = 0) {
    return std::make_unique<kelvor::ctmc::FiniteCTMCModel>(*net.net, *net.plOrder, *net.trOrder, builder,
                                                           dd(qualitative()), net.m0(), layer);
  }
  std::unique_ptr<kelvor::ctmc::MarkovModel> model() {
    return std::make_unique<kelvor::ctmc::MarkovModel>(*net.net, *net.plOrder, *net.trOrder, builder);
  }

  // --- the oracle ---
  const std::vector<kelvor::ptnet::Trans*>& trans() const { return net.net->getTrans(); }
  static bool immediate(const kelvor::ptnet::Trans* t) { return t->getFunction().rfind("ImmediateFiring(", 0) == 0; }
  static bool timed(const kelvor::ptnet::Trans* t) {
    return t->getFunction().rfind("DeterministicFiring(", 0) == 0 || t->getFunction().rfind("ScheduledFiring(", 0) == 0;
  }
  static bool stochastic(const kelvor::ptnet::Trans* t) { return !immediate(t) && !timed(t); }

  bool enabled(const kelvor::ptnet::Trans* t, const Marking& m) const {
    return kelvor::ptnet::isEnabled(*t, marking(m));
  }
  Marking fire(const kelvor::ptnet::Trans* t, const Marking& m) const {
    kelvor::ptnet::PTNetBasicMarking mk = marking(m);
    kelvor::ptnet::fire(*t, mk);
    Marking r;
    for (const kelvor::ptnet::Place* p : net.net->getPlaces()) r.push_back(mk.getNrTokens(p));
    return r;
  }
  bool vanishing(const Marking& m) const {
    for (const auto* t : trans())
      if (immediate(t) && enabled(t, m)) return true;
    return false;
  }
  Marking initial() const {
    Marking m;
    for (const kelvor::ptnet::Place* p : net.net->getPlaces()) m.push_back(p->getTokens());
    return m;
  }
  // Every marking reachable by any firing; the test nets are small, so a
  // large count means a net that is not bounded.
  States qualitative() const {
    States seen{initial()};
    std::vector<Marking> todo{initial()};
    while (!todo.empty()) {
      const Marking m = todo.back();
      todo.pop_back();
      for (const auto* t : trans()) {
        if (!enabled(t, m)) continue;
        const Marking next = fire(t, m);
        if (seen.insert(next).second) todo.push_back(next);
      }
      if (seen.size() > 10000) throw std::runtime_error("the test net is not bounded");
    }
    return seen;
  }
  // Everything reachable from `from` when vanishing markings fire only
  // immediate transitions and tangible ones only stochastic transitions.
  States stochasticReach(const States& from) const {
    States seen = from;
    std::vector<Marking> todo(from.begin(), from.end());
    while (!todo.empty()) {
      const Marking m = todo.back();
      todo.pop_back();
      const bool v = vanishing(m);
      for (const auto* t : trans()) {
        if ((v ? !immediate(t) : !stochastic(t)) || !enabled(t, m)) continue;
        if (seen.insert(fire(t, m)).second) todo.push_back(fire(t, m));
      }
    }
    return seen;
  }
  States filter(const States& s, bool (ChainKit::*keep)(const Marking&) const, bool want) const {
    States r;
    for (const auto& m : s)
      if ((this->*keep)(m) == want) r.insert(m);
    return r;
  }

  vesk::idd::Idd dd(const States& s) const { return net.asDD(s); }
  Marking at(const std::string& place, uint32_t tokens, Marking m) const {
    m[net.p(place)->getIdx()] = tokens;
    return m;
  }

  // The value of function f of the model at marking m.
  static double rate(kelvor::ctmc::MarkovModel& model, uint32_t t, const Marking& m) {
    std::unique_ptr<vesk::functions::FunctionArgument> a(model.getFunctionArgument(t));
    for (uint32_t i = 0; i < m.size(); ++i)
      if (dynamic_cast<vesk::functions::VectorBasedFunctionArgument*>(a.get())) a->set(m[i], i);
    return model.getRateFunctions()[t]->compute(a.get(), static_cast<unsigned>(m.size()));
  }

  ChainOptions options;
  vesk::functions::SIMFunctionBuilder builder{vesk::functions::fReg()};
  vesk::functions::BisonFunctionParser parser;
  TempDir dir;
  TestNet net;

 private:
  kelvor::ptnet::PTNet* read(const std::string& andl) {
    const std::string file = dir.file("net.andl");
    writeFile(file, andl);
    return kelvor::ptnet::parseANDL(&parser, file);
  }
  kelvor::ptnet::PTNetBasicMarking marking(const Marking& m) const {
    kelvor::ptnet::PTNetBasicMarking mk(*net.net);
    for (uint32_t i = 0; i < m.size(); ++i) mk.setNrTokens(net.net->getPlaces()[i], m[i]);
    return mk;
  }
};

// The rate of transition t in marking m, on the chain's own argument.
inline double rateIn(kelvor::ctmc::FiniteCTMCModel& chain, uint32_t t, const Marking& m) {
  std::unique_ptr<vesk::functions::FunctionArgument> a(chain.getFunctionArgument(t));
  for (uint32_t i = 0; i < m.size(); ++i) a->set(m[i], i);
  return chain.getRateFunctions()[t]->compute(a.get(), static_cast<unsigned>(m.size()));
}

// The entries of the stochastic transitions over the chain's states (by
// index), one per enabled pair whose target is a state, from the markings
// alone.
inline std::vector<RateEntry> rateEntries(ChainKit& kit, kelvor::ctmc::FiniteCTMCModel& chain,
                                          const std::vector<Marking>& states) {
  std::map<Marking, uint64_t> index;
  for (uint64_t i = 0; i < states.size(); ++i) index[states[i]] = i;
  std::vector<RateEntry> out;
  for (uint32_t t : chain.getStochasticTransitions()) {
    for (uint64_t r = 0; r < states.size(); ++r) {
      if (!kit.enabled(kit.trans()[t], states[r])) continue;
      const auto c = index.find(kit.fire(kit.trans()[t], states[r]));
      if (c != index.end()) out.push_back({r, c->second, rateIn(chain, t, states[r])});
    }
  }
  return out;
}

// y as a product of configuration A with the entries would leave it, from
// y = 0: y[r] += rate x[c] (MV), rate x[c] d[r] (MVE) or rate (RS), with
// row and column swapped for backward firing.
template <class A>
std::vector<double> entryProduct(const std::vector<RateEntry>& entries, const std::vector<double>& x,
                                 const std::vector<double>& d) {
  constexpr bool backward = std::is_same_v<typename A::Firing, kelvor::ctmc::BWDFiring>;
  using Mode = typename A::ValueMode;
  std::vector<double> y(x.size(), 0.0);
  for (const RateEntry& e : entries) {
    const uint64_t row = backward ? e.col : e.row;
    const uint64_t col = backward ? e.row : e.col;
    if constexpr (std::is_same_v<Mode, kelvor::ctmc::RS>)
      y[row] += e.rate;
    else if constexpr (std::is_same_v<Mode, kelvor::ctmc::MVE>)
      y[row] += e.rate * x[col] * d[row];
    else
      y[row] += e.rate * x[col];
  }
  return y;
}

// The level-expanded matrix over copies copies of S states: the base entries
// in every copy (but the top one when it stops the process), and from copy
// j to j + 1 (j <= copies - 2) one entry per state with a reward, at
// reward / width.
inline std::vector<RateEntry> levelExpanded(const std::vector<RateEntry>& base, const std::vector<double>& reward,
                                            uint32_t copies, bool topStops, double width) {
  const uint64_t S = reward.size();
  std::vector<RateEntry> q;
  for (uint64_t j = 0; j < copies; ++j) {
    if (!(topStops && copies > 1 && j + 1 == copies))
      for (const RateEntry& e : base) q.push_back({e.row + j * S, e.col + j * S, e.rate});
    if (j + 1 < copies) {
      for (uint64_t s = 0; s < S; ++s)
        if (reward[s] != 0) q.push_back({s + j * S, s + (j + 1) * S, reward[s] / width});
    }
  }
  return q;
}

// A vector holding the values.
inline kelvor::ctmc::ProbVector vectorOf(const std::vector<double>& v) {
  kelvor::ctmc::ProbVector p(v.size(), true);
  for (uint64_t i = 0; i < v.size(); ++i) p[i] = v[i];
  return p;
}

// The reward structures of a rewards file's text, over the kit's net.
inline kelvor::rewards::RewardMap readRewards(ChainKit& kit, const std::string& text) {
  const std::string file = kit.dir.file("r.rewards");
  writeFile(file, text);
  kelvor::rewards::RewardMap map;
  kelvor::rewards::parseRewardsFile(*kit.net.net, kit.parser, file.c_str(), map);
  return map;
}

}  // namespace kelvor::test
