// Random until formulas on random nets made of two or three independent
// parts, under every place ordering and transition ordering the program
// offers and every choice of the CTL reachability algorithm, in both diagram
// packages, against explicit fixpoints on the explicit state graph.
//
// Independent parts are what the saturation loop's step-back rule meets at
// its worst: a transition of one part shares no place with one of another,
// so the loop does not step back to it, while the limit of an until (its
// left side) may well depend on both parts.
//
// KELVOR_UNTIL_NETS sets the number of random nets, KELVOR_UNTIL_SEED the
// seed of the first one; a larger sweep is run by hand. Among the six nets
// of the default seed are two on which a loop that only steps back to
// firstDep gets untils wrong, in both packages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/ctl/CTLTransformations.h"
#include "analyser/ctl/checker/IddCtlChecker.h"
#include "analyser/ctl/checker/ZbddCtlChecker.h"
#include "analyser/dd_alg/NetInterfaces.h"
#include "analyser/dd_alg/RAlgBFS.h"
#include "analyser/dd_alg/RAlgChain.h"
#include "analyser/dd_alg/RAlgSat.h"
#include "analyser/dd_alg/ZbddReachAlgos.h"
#include "analyser/net/ptnet_order/OrderingChoices.h"
#include "analyser/net_dd/PTNetZbddConfig.h"
#include "analyser/net_dd/TestNets.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/zbdd/SetOps.h"

using namespace kelvor::test;

namespace {

using Marking = std::vector<uint32_t>;

uint32_t envOr(const char* name, uint32_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? static_cast<uint32_t>(std::stoul(v)) : fallback;
}

// --- nets ---

struct ArcDesc {
  std::string place;
  uint32_t weight;
  PTArc::ArcType type;
};
struct TransDesc {
  std::string name;
  std::vector<ArcDesc> in;
  std::vector<std::pair<std::string, uint32_t>> out;
};
struct PartDesc {
  std::vector<std::pair<std::string, uint32_t>> places;
  std::vector<TransDesc> trans;
};

void addPart(TestNet& n, const PartDesc& p) {
  for (const auto& [name, tokens] : p.places) n.place(name, tokens);
  for (const TransDesc& t : p.trans) {
    n.trans(t.name);
    for (const ArcDesc& a : t.in) n.in(a.place, t.name, a.weight, a.type);
    for (const auto& [place, w] : t.out) n.out(t.name, place, w);
  }
}

// One to four places and one to three transitions; a transition takes from
// one place, puts on one (below an inhibitor cap, so every part is bounded)
// or both, and may read a third. In a safe part every weight and cap is 1.
PartDesc randomPart(std::mt19937& rng, uint32_t index, bool safe) {
  auto pick = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
  PartDesc p;
  const uint32_t places = pick(1, 4);
  const std::string prefix = "p" + std::to_string(index) + "_";
  for (uint32_t i = 0; i < places; ++i) p.places.emplace_back(prefix + std::to_string(i), pick(0, safe ? 1 : 2));
  const uint32_t trans = pick(1, 3);
  for (uint32_t k = 0; k < trans; ++k) {
    TransDesc t{"t" + std::to_string(index) + "_" + std::to_string(k), {}, {}};
    const uint32_t shape = pick(0, places > 1 ? 4 : 1) % 3;  // 0: take only, 1: put only, 2: move
    const uint32_t f = pick(0, places - 1);
    const std::string from = p.places[f].first;
    const std::string to = p.places[shape < 2 ? f : (f + pick(1, places - 1)) % places].first;
    if (shape != 1) t.in.push_back({from, safe ? 1 : pick(1, 2), PTArc::ordinaryArc});
    if (shape != 0) {
      const uint32_t w = safe ? 1 : pick(1, 2);
      t.in.push_back({to, safe ? 1 : pick(1, 4), PTArc::inhibitorArc});
      t.out.emplace_back(to, w);
    }
    const std::string side = p.places[pick(0, places - 1)].first;
    if (side != from && side != to && pick(0, 4) == 0) t.in.push_back({side, 1, PTArc::readArc});
    p.trans.push_back(t);
  }
  return p;
}

// Two or three parts of 2 to 40 states each; in a terminating net each part
// can come to a stop, so the net has dead states.
std::unique_ptr<TestNet> randomNet(std::mt19937& rng, bool safe, bool terminating) {
  auto n = std::make_unique<TestNet>();
  const uint32_t parts = std::uniform_int_distribution<uint32_t>(2, 3)(rng);
  for (uint32_t j = 0; j < parts; ++j) {
    for (;;) {
      const PartDesc p = randomPart(rng, j, safe);
      TestNet alone;
      addPart(alone, p);
      const auto states = alone.explicitStates();
      if (states.size() < 2 || states.size() > 40) continue;
      if (terminating && !std::any_of(states.begin(), states.end(), [&](const Marking& m) {
            Marking next;
            for (const Trans* t : alone.net->getTrans())
              if (fireOnArcs(*alone.net, *t, m, next)) return false;
            return true;
          }))
        continue;
      addPart(*n, p);
      break;
    }
  }
  return n;
}

// The explicit state graph on the arcs.
struct Graph {
  std::vector<Marking> states;
  std::vector<std::vector<uint32_t>> succ;
  std::vector<uint32_t> maxTokens;  // per place, over the states

  explicit Graph(const TestNet& n) {
    const auto all = n.explicitStates();
    states.assign(all.begin(), all.end());
    std::map<Marking, uint32_t> id;
    for (uint32_t i = 0; i < states.size(); ++i) id[states[i]] = i;
    succ.resize(states.size());
    for (uint32_t i = 0; i < states.size(); ++i) {
      for (const Trans* t : n.net->getTrans()) {
        Marking next;
        if (fireOnArcs(*n.net, *t, states[i], next)) succ[i].push_back(id.at(next));
      }
    }
    maxTokens.assign(n.net->getNrPlaces(), 0);
    for (const Marking& m : states)
      for (uint32_t p = 0; p < m.size(); ++p) maxTokens[p] = std::max(maxTokens[p], m[p]);
  }
};

// --- formulas ---

using Set = std::vector<bool>;

struct Node {
  enum Kind { ATOM, DEAD, NOT, AND, OR, EU, AU, ER, AR } kind;
  uint32_t place = 0, lo = 0, hi = 0;  // ATOM: lo <= tokens < hi
  int a = -1, b = -1;
};

class RandomFormula {
 public:
  RandomFormula(std::mt19937& rng, const TestNet& n, const Graph& g) : rng_(rng), net_(n), graph_(g) {
    root_ = path(1);
  }

  std::string text() const { return text(root_); }

  Set sat() const { return sat(root_); }

  template <class Atom>
  kelvor::ctl::CTLFormula<Atom> formula() const {
    return build<Atom>(root_);
  }

 private:
  int add(Node n) {
    nodes_.push_back(n);
    return static_cast<int>(nodes_.size()) - 1;
  }
  uint32_t pick(uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng_); }

  int atom(bool extreme) {
    Node n{Node::ATOM};
    n.place = pick(0, static_cast<uint32_t>(graph_.maxTokens.size()) - 1);
    const uint32_t top = graph_.maxTokens[n.place];
    if (extreme) {
      // No token or the most the place ever holds.
      n.lo = pick(0, 1) == 0 ? 0 : top;
      n.hi = n.lo + 1;
    } else {
      n.lo = pick(0, top);
      n.hi = pick(n.lo + 1, top + 1);
    }
    return add(n);
  }
  int binary(Node::Kind k, int a, int b) {
    Node n{k};
    n.a = a;
    n.b = b;
    return add(n);
  }
  int negation(int a) {
    Node n{Node::NOT};
    n.a = a;
    return add(n);
  }

  // Any state formula: atoms, deadlocks and their combinations.
  int state(int depth) {
    const uint32_t r = pick(0, 9);
    if (r == 0) return add({Node::DEAD});
    if (depth == 0 || r < 6) return atom(false);
    if (r == 6) return negation(state(depth - 1));
    return binary(r < 9 ? Node::AND : Node::OR, state(depth - 1), state(depth - 1));
  }

  // The goal of an until or the guard of a release: mostly where paths
  // end or a part sits at one end of its range, often joined over parts.
  int goal() {
    const uint32_t r = pick(0, 9);
    if (r < 3) return add({Node::DEAD});
    if (r < 5) return atom(true);
    if (r < 8) return binary(Node::AND, r == 5 ? add({Node::DEAD}) : atom(true), atom(r == 7));
    return state(2);
  }

  // The side that has to hold on the way: mostly one part's condition.
  int way() {
    const uint32_t r = pick(0, 9);
    if (r < 4) return atom(false);
    if (r < 8) return negation(atom(true));
    return state(1);
  }

  int path(int depth) {
    const uint32_t r = pick(0, 19);
    Node n{r < 8 ? Node::EU : r < 13 ? Node::AU : r < 17 ? Node::ER : Node::AR};
    const bool until = n.kind == Node::EU || n.kind == Node::AU;
    // The left side of a release ends what its right side has to keep up:
    // it plays the goal.
    int a = depth > 0 && pick(0, 5) == 0 ? path(depth - 1) : (until ? way() : goal());
    int b = depth > 0 && pick(0, 5) == 0 ? path(depth - 1) : (until ? goal() : way());
    n.a = a;
    n.b = b;
    return add(n);
  }

  std::string text(int i) const {
    const Node& n = nodes_[i];
    const char* ops[] = {"", "DEADLOCK", "!", " & ", " | ", " U ", " U ", " R ", " R "};
    switch (n.kind) {
      case Node::ATOM:
        return std::to_string(n.lo) + "<=" + net_.net->getPlaces()[n.place]->getName() + "<" +
               std::to_string(n.hi);
      case Node::DEAD: return ops[n.kind];
      case Node::NOT: return "!(" + text(n.a) + ")";
      case Node::AND:
      case Node::OR: return "(" + text(n.a) + ops[n.kind] + text(n.b) + ")";
      default:
        return std::string(n.kind == Node::EU || n.kind == Node::ER ? "E[" : "A[") + text(n.a) + ops[n.kind] +
               text(n.b) + "]";
    }
  }

  Set where(const std::function<bool(uint32_t)>& p) const {
    Set s(graph_.states.size());
    for (uint32_t m = 0; m < s.size(); ++m) s[m] = p(m);
    return s;
  }

  // The fixpoints in the checker's semantics, where a path may end in a
  // dead state: an until reaches its right side through its left side; a
  // release keeps its right side up to and with the first state of its
  // left side, or for ever (up to a dead state).
  Set sat(int i) const {
    const Node& n = nodes_[i];
    const auto& succ = graph_.succ;
    switch (n.kind) {
      case Node::ATOM:
        return where([&](uint32_t m) {
          const uint32_t v = graph_.states[m][n.place];
          return n.lo <= v && v < n.hi;
        });
      case Node::DEAD: return where([&](uint32_t m) { return succ[m].empty(); });
      case Node::NOT: {
        const Set a = sat(n.a);
        return where([&](uint32_t m) { return !a[m]; });
      }
      case Node::AND:
      case Node::OR: {
        const Set a = sat(n.a);
        const Set b = sat(n.b);
        return where([&](uint32_t m) { return n.kind == Node::AND ? a[m] && b[m] : a[m] || b[m]; });
      }
      default: break;
    }
    const Set a = sat(n.a);
    const Set b = sat(n.b);
    const bool until = n.kind == Node::EU || n.kind == Node::AU;
    const bool every = n.kind == Node::AU || n.kind == Node::AR;
    // From b up to the least fixpoint (until) or down to the greatest (release).
    Set z = b;
    for (bool moved = true; moved;) {
      moved = false;
      for (uint32_t m = 0; m < z.size(); ++m) {
        const auto& s = succ[m];
        bool some = false, all = true;
        for (uint32_t k : s) {
          some = some || z[k];
          all = all && z[k];
        }
        bool in;
        if (until)
          in = b[m] || (a[m] && (every ? !s.empty() && all : some));
        else
          in = b[m] && (a[m] || s.empty() || (every ? all : some));
        if (in != z[m]) {
          z[m] = in;
          moved = true;
        }
      }
    }
    return z;
  }

  template <class Atom>
  static Atom interval(const std::string& name, uint32_t lo, uint32_t hi);

  template <class Atom>
  kelvor::ctl::CTLFormula<Atom> build(int i) const {
    using F = kelvor::ctl::CTLFormula<Atom>;
    const Node& n = nodes_[i];
    switch (n.kind) {
      case Node::ATOM: return F::create(interval<Atom>(net_.net->getPlaces()[n.place]->getName(), n.lo, n.hi));
      case Node::DEAD: return F::create(F::DEADLOCK, nullptr, nullptr);
      case Node::NOT: return F::create(F::NEG, build<Atom>(n.a));
      default: break;
    }
    const typename F::TType ops[] = {F::ATOM, F::DEADLOCK, F::NEG, F::AND, F::OR, F::EU, F::AU, F::ER, F::AR};
    return F::create(ops[n.kind], build<Atom>(n.a), build<Atom>(n.b));
  }

  std::mt19937& rng_;
  const TestNet& net_;
  const Graph& graph_;
  std::vector<Node> nodes_;
  int root_;
};

template <>
vesk::il::ILFormula RandomFormula::interval<vesk::il::ILFormula>(const std::string& name, uint32_t lo, uint32_t hi) {
  return vesk::il::ILFormula::createVarIn(name, lo, hi);
}

// Token counts 0 and 1 only.
template <>
vesk::bl::BLFormula RandomFormula::interval<vesk::bl::BLFormula>(const std::string& name, uint32_t lo, uint32_t hi) {
  using B = vesk::bl::BLFormula;
  if (lo == 0 && hi >= 2) return B::createConst(B::TRUE_);
  if (lo == 0) return B::createNeg(B::createVar(name));
  return B::createVar(name);
}

// --- the two packages ---

struct IddKind {
  using DD = vesk::idd::Idd;
  using NetDD = IddNetDD;
  using Cfg = kelvor::ptnet_idd::PTNetIddConfig;
  using Atom = vesk::il::ILFormula;
  using Checker = kelvor::ctl::IddCtlModelChecker;
  static constexpr const char* name = "interval";
  static void init(vesk::dd::BasicDictionary* dict) {
    DD::init(dict, vesk::idd::IDDInit{200000, 16, 14, 14, 12, 12, 10, 4096, 64});
  }
};

struct ZbddKind {
  using DD = vesk::zbdd::Zbdd;
  using NetDD = kelvor::net_dd::ZbddNetDDInterface;
  using Cfg = kelvor::ptnet_zbdd::PTNetZbddConfig;
  using Atom = vesk::bl::BLFormula;
  using Checker = kelvor::ctl::ZbddCtlModelChecker;
  static constexpr const char* name = "zero-suppressed";
  static void init(vesk::dd::BasicDictionary* dict) { DD::init(dict, vesk::zbdd::ZbddInit{1000000, 19, 15, 8, 8, 6, 6}); }
};

// Every choice of ctl-rs-algorithm: breadth-first search, chaining, and
// saturation on its own ordering or on the given one, with and without
// single firing.
template <class Kind>
struct Algorithms {
  using Choice = kelvor::dd_alg::ReachAlgoGen<typename Kind::NetDD>;
  using Sat = kelvor::dd_alg::RAlgSat<typename Kind::NetDD>;
  using Named = std::pair<std::string, std::shared_ptr<Choice>>;
  std::vector<Named> onGivenOrder, onOwnOrder;
  Algorithms() {
    onGivenOrder.emplace_back("1", std::make_shared<kelvor::dd_alg::RAlgBFS<typename Kind::NetDD>>("1", 10));
    onGivenOrder.emplace_back("2", std::make_shared<kelvor::dd_alg::RAlgChain<typename Kind::NetDD>>("2", 10));
    for (bool single : {true, false}) {
      const std::string name = single ? "3 single" : "3";
      onGivenOrder.emplace_back(name, std::make_shared<Sat>("3", 100000, "noown", "", true, "single", "", single));
      onOwnOrder.emplace_back(name, std::make_shared<Sat>("3", 100000, "noown", "", false, "single", "", single));
    }
  }
};

// The algorithms' statistics and the orderings' reports are not looked at;
// gtest's own output, exceptions included, is.
struct Quiet {
  Quiet() {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
  }
  ~Quiet() {
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
  }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;
};

const char* const kPlaceOrders[] = {"0", "1", "2", "3", "4", "5", "6", "8", "9", "98", "99"};
const char* const kTransOrders[] = {"1", "2", "3", "4", "5", "7", "8", "98"};

template <class Kind>
class Sweep {
 public:
  using DD = typename Kind::DD;
  using NetDD = typename Kind::NetDD;
  using PlaceOrdering = kelvor::ptnet::PlaceOrdering;
  using TransOrdering = kelvor::ptnet::TransOrdering;

  Sweep(const TestNet& n, const Graph& g, const std::vector<RandomFormula>& formulas, const std::string& net)
      : net_(n), graph_(g), formulas_(formulas), netName_(net), m0_(*n.net) {
    // Built once: formula nodes live as long as the process.
    for (const RandomFormula& f : formulas)
      normalized_.push_back(kelvor::ctl::normalize(f.template formula<typename Kind::Atom>()));
    kelvor::ptnet::addPlaceOrderChoices(placeOrder_);
    kelvor::ptnet::addTransOrderChoices(transOrder_);
  }

  void run() {
    for (const char* p : kPlaceOrders) {
      placeOrder_.onParse(p);
      auto& placeMaker = *placeOrder_.getValue();
      if (placeMaker.requiresTrOrder()) {
        // The place ordering follows each transition ordering.
        for (const char* t : kTransOrders) {
          transOrder_.onParse(t);
          auto& transMaker = *transOrder_.getValue();
          if (transMaker.requiresPlOrder()) continue;
          std::vector<std::pair<std::string, kelvor::ptnet::TransOrderingPtr>> tr;
          tr.emplace_back(t, transMaker.genOrder(*net_.net, &m0_, nullptr));
          kelvor::ptnet::PlaceOrderingPtr pl = placeMaker.genOrder(*net_.net, &m0_, tr.front().second.get());
          onPlaceOrdering(p, *pl, tr);
        }
        continue;
      }
      kelvor::ptnet::PlaceOrderingPtr pl = placeMaker.genOrder(*net_.net, &m0_, nullptr);
      std::vector<std::pair<std::string, kelvor::ptnet::TransOrderingPtr>> tr;
      for (const char* t : kTransOrders) {
        transOrder_.onParse(t);
        tr.emplace_back(t, transOrder_.getValue()->genOrder(*net_.net, &m0_, pl.get()));
      }
      onPlaceOrdering(p, *pl, tr);
    }
  }

 private:
  void onPlaceOrdering(const std::string& p, const PlaceOrdering& pl,
                       const std::vector<std::pair<std::string, kelvor::ptnet::TransOrderingPtr>>& tr) {
    auto dict = Kind::Cfg::genDict(pl);
    Kind::init(dict.get());
    {
      const DD rs = asDD(graph_.states);
      std::vector<DD> expected;
      for (const RandomFormula& f : formulas_) {
        const Set s = f.sat();
        std::vector<Marking> ms;
        for (uint32_t m = 0; m < s.size(); ++m)
          if (s[m]) ms.push_back(graph_.states[m]);
        expected.push_back(asDD(ms));
      }
      bool own = false;
      for (const auto& [t, order] : tr) {
        kelvor::dd_alg::NetInterfaces<NetDD> netDDs(*net_.net, pl, *order, builder_);
        for (const auto& [a, choice] : algorithms_.onGivenOrder) check(*choice, netDDs, rs, expected, p, t, a);
        // Saturation's own ordering ignores the given one.
        if (own) continue;
        own = true;
        for (const auto& [a, choice] : algorithms_.onOwnOrder) check(*choice, netDDs, rs, expected, p, "own", a);
      }
    }
    Kind::DD::done();
  }

  void check(const kelvor::dd_alg::ReachAlgoGen<NetDD>& choice, kelvor::dd_alg::NetInterfaces<NetDD>& netDDs,
             const DD& rs, const std::vector<DD>& expected, const std::string& p, const std::string& t,
             const std::string& a) {
    kelvor::ctl::CtlStepSetup<NetDD> setup(choice, netDDs.forChoice(choice), 100000, rs);
    std::ostringstream out;
    typename Kind::Checker checker(Kind::Cfg::makeDD(m0_, *net_.net, 1), rs, setup.algorithm(), out);
    for (size_t k = 0; k < formulas_.size(); ++k) {
      const DD got = checker.check(normalized_[k]);
      if (!equal(got, expected[k]))
        wrong.push_back(std::string(Kind::name) + " net " + netName_ + " " + formulas_[k].text() + " place order " +
                        p + " transition order " + t + " algorithm " + a);
    }
  }

  template <class Markings>
  DD asDD(const Markings& ms) const {
    DD s;
    for (const Marking& m : ms) {
      kelvor::ptnet::PTNetBasicMarking mk(*net_.net);
      for (uint32_t i = 0; i < m.size(); ++i) mk.setNrTokens(net_.net->getPlaces()[i], m[i]);
      s = unio(s, Kind::Cfg::makeDD(mk, *net_.net, 1));
    }
    return s;
  }

 public:
  // What went wrong, reported once the captured output is released.
  std::vector<std::string> wrong;

 private:
  const TestNet& net_;
  const Graph& graph_;
  const std::vector<RandomFormula>& formulas_;
  std::vector<kelvor::ctl::CTLFormula<typename Kind::Atom>> normalized_;
  std::string netName_;
  kelvor::ptnet::PTNetBasicMarking m0_;
  vesk::functions::SIMFunctionBuilder builder_{vesk::functions::fReg()};
  kelvor::ptnet::PlaceOrderOption placeOrder_{"place-order", ""};
  kelvor::ptnet::TransOrderOption transOrder_{"trans-order", ""};
  Algorithms<Kind> algorithms_;
};

}  // namespace

TEST(UntilProperty, RandomUntilsOnIndependentPartsMatchExplicitFixpoints) {
  const uint32_t nets = envOr("KELVOR_UNTIL_NETS", 6);
  const uint32_t seed = envOr("KELVOR_UNTIL_SEED", 777);
  for (uint32_t k = 0; k < nets; ++k) {
    std::mt19937 rng(seed + k);
    // Every other net is safe and goes through both packages; two in three
    // come to a stop, where untils meet their goals most often.
    const bool safe = k % 2 == 0;
    const auto n = randomNet(rng, safe, k % 3 != 2);
    const Graph g(*n);
    std::vector<RandomFormula> formulas;
    for (int f = 0; f < 8; ++f) formulas.emplace_back(rng, *n, g);
    const std::string name = std::to_string(seed + k);
    Sweep<IddKind> idd(*n, g, formulas, name);
    Sweep<ZbddKind> zbdd(*n, g, formulas, name);
    {
      const Quiet quiet;
      idd.run();
      if (safe) zbdd.run();
    }
    for (const auto* sweep : {&idd.wrong, &zbdd.wrong})
      for (const std::string& w : *sweep) ADD_FAILURE() << w;
    if (HasFailure()) break;
  }
}
