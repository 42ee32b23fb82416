// State sets for the index tests, each with its explicit markings, and an
// index computation straight from the edges as an oracle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analyser/dd_alg/Algorithms.h"
#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/sidd/StaticIdd.h"
#include "common/dd/BasicDictionary.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/IddTestSupport.h"
#include "common/idd/Intsec.h"
#include "common/idd/Unio.h"

namespace kelvor::test {

using Index = kelvor::sidd::StaticIdd_<unsigned long>;
using vesk::idd::Idd;

// {(0,0), (0,1), (1,0), (2,0), (2,1)}: x in [0,1) and [2,3) share a node.
inline const Explicit kWorked = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}};

// The markings of a set with var < c for every (var, c), over vars.
inline Idd below(const std::vector<std::pair<uint32_t, uint32_t>>& bounds) {
  Idd s(Idd::ALL);
  for (auto [v, c] : bounds) s = vesk::idd::intsec(s, Idd(Idd::LESS, v, c));
  return s;
}

// The diagram of sorted markings over vars variables, built bottom-up node
// by node: markings [first, last) agree on the variables before level.
inline uint32_t setOf_(Explicit::const_iterator first, Explicit::const_iterator last, uint32_t level, uint32_t vars) {
  if (first == last) return 0;
  if (level == vars) return 1;
  vesk::ulist::UList children;
  vesk::ulist::UList bounds;
  uint32_t p = 0;
  while (first != last) {
    const uint32_t v = (*first)[level];
    auto run = first;
    while (run != last && (*run)[level] == v) ++run;
    if (v > p) {
      children.append(0);
      bounds.append(v);
    }
    children.append(setOf_(first, run, level + 1, vars));
    bounds.append(v + 1);
    p = v + 1;
    first = run;
  }
  children.append(0);
  return Idd::insert(level, children, bounds);
}
inline Idd setOf(const Explicit& e, uint32_t vars) { return Idd(setOf_(e.begin(), e.end(), 0, vars)); }

// The index of m computed from the edges, without the walks under test;
// -1 when m is not in the index.
inline int64_t indexOf(const Index& idx, const Marking& m) {
  unsigned k = idx.getRoot();
  uint64_t sum = 0;
  for (uint32_t v : m) {
    if (k < 2) return -1;
    const auto& node = idx.getNode(k);
    auto e = node.edgeBegin();
    while (e != node.edgeEnd() && e->upperBound() <= v) ++e;
    if (e == node.edgeEnd() || e->child() == 0 || v < e->lowerBound()) return -1;
    sum += e->offset() + static_cast<uint64_t>(v - e->lowerBound()) * e->width();
    k = e->child();
  }
  return k == 1 ? static_cast<int64_t>(sum) : -1;
}

// A set with its markings; the package stays set up while it lives.
class Fixture {
 public:
  std::string name;
  Explicit states;
  Idd set;
  uint32_t vars = 0;

  ~Fixture() {
    set = Idd();
    Idd::done();
  }

  // A set over vars variables built by make from a set-up package.
  static std::unique_ptr<Fixture> ofSet(const std::string& name, uint32_t vars, const Explicit& states,
                                        std::function<Idd()> make = nullptr, uint32_t maxNodes = 200000) {
    auto f = std::unique_ptr<Fixture>(new Fixture);
    f->name = name;
    f->vars = vars;
    f->dict_ = std::make_unique<vesk::dd::BasicDictionary>(vars);
    Idd::init(f->dict_.get(), smallPreset(maxNodes));
    f->states = states;
    f->set = make ? make() : setOf(states, vars);
    return f;
  }
  // The reachability set of a net, by saturation; markings in place order.
  static std::unique_ptr<Fixture> ofNet(const std::string& name, std::function<TestNet()> makeNet) {
    auto f = std::unique_ptr<Fixture>(new Fixture);
    f->name = name;
    f->net_ = std::make_unique<TestNet>(makeNet());
    f->net_->setUp();
    f->vars = f->net_->net->getNrPlaces();
    IddNetDD netDD(*f->net_->net, *f->net_->plOrder, *f->net_->trOrder, noBuilder(), true);
    testing::internal::CaptureStderr();
    f->set = makeAlgo("sat", netDD, 1000)->fwdReach(f->net_->m0());
    testing::internal::GetCapturedStderr();
    f->states = f->net_->explicitStates();
    return f;
  }

  const TestNet* net() const { return net_.get(); }

 private:
  Fixture() = default;
  std::unique_ptr<vesk::dd::BasicDictionary> dict_;
  std::unique_ptr<TestNet> net_;
};

inline std::string exampleNet(const std::string& file) {
  const char* dir = std::getenv("KELVOR_SOURCE_DIR");
  return (std::filesystem::path(dir ? dir : ".") / "examples" / file).string();
}

inline TestNet andlNet(const std::string& file) {
  vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
  vesk::functions::BisonFunctionParser parser(builder);
  return TestNet(kelvor::ptnet::parseANDL(&parser, exampleNet(file)));
}

// Random markings in [0, bound]^vars, each kept with probability keep.
inline Explicit randomStates(uint32_t seed, uint32_t vars, uint32_t bound, double keep) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution take(keep);
  Explicit e;
  forEachInBox(vars, bound, [&](const Marking& m) {
    if (take(rng)) e.insert(m);
  });
  return e;
}

// Every test set, one at a time (each sets the package up anew).
inline void forEachFixture(const std::function<void(Fixture&)>& f) {
  using Maker = std::function<std::unique_ptr<Fixture>()>;
  const std::vector<Maker> makers = {
      [] { return Fixture::ofSet("worked example", 2, kWorked); },
      // x = 1 and 2 lead to the empty set between two non-empty intervals.
      [] {
        return Fixture::ofSet("gap", 2, {{0, 0}, {0, 1}, {3, 0}, {3, 2}, {4, 1}});
      },
      // The z node {0, 2} lies under both y nodes.
      [] {
        return Fixture::ofSet("shared", 3, {{0, 0, 0}, {0, 0, 2}, {0, 1, 0}, {0, 1, 2}, {1, 2, 0}, {1, 2, 2}});
      },
      [] {
        Explicit e;
        for (uint32_t x = 0; x < 60; ++x) {
          for (uint32_t y = 10; y < 400; ++y) e.insert({x, y});
          e.insert({x, 1000});
        }
        return Fixture::ofSet("wide", 2, e, [] {
          const Idd y = vesk::idd::unio(vesk::idd::intsec(below({{1, 400}}), Idd(Idd::GREATER_EQUAL, 1, 10)),
                                        Idd(Idd::EQUAL, 1, 1000));
          return vesk::idd::intsec(below({{0, 60}}), y);
        });
      },
      [] { return Fixture::ofSet("random", 4, randomStates(7, 4, 4, 0.3)); },
      [] {
        return Fixture::ofNet("weights", [] {
          TestNet n;
          n.place("a", 4).place("b");
          n.trans("t0").in("a", "t0", 2).out("t0", "b", 1);
          n.trans("t1").in("b", "t1", 1).out("t1", "a", 2);
          return n;
        });
      },
      [] {
        return Fixture::ofNet("inhibitor", [] {
          TestNet n;
          n.place("p").place("q");
          n.trans("gen").in("p", "gen", 3, PTArc::inhibitorArc).out("gen", "p");
          n.trans("move").in("p", "move").in("q", "move", 2, PTArc::inhibitorArc).out("move", "q");
          n.trans("drain").in("q", "drain", 2);
          return n;
        });
      },
      [] { return Fixture::ofNet("kanban", [] { return andlNet("kanban.andl"); }); },
      [] { return Fixture::ofNet("philosophers5", [] { return andlNet("philosophers5.andl"); }); },
      [] { return Fixture::ofNet("token_ring", [] { return andlNet("token_ring.andl"); }); },
  };
  for (const Maker& m : makers) {
    auto fx = m();
    SCOPED_TRACE(fx->name);
    f(*fx);
  }
}

}  // namespace kelvor::test
