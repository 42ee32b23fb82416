// Every reachability algorithm against explicit search on random bounded
// nets, once with roomy tables and once with tables so small that the unique
// table keeps long chains and the caches overwrite each other all the time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Algorithms.h"
#include "common/idd/StateNr.h"

using namespace kelvor::test;
using vesk::idd::Idd;

namespace {

// Three to five places and up to eight transitions; every output place has an
// inhibitor cap, so the nets stay bounded whatever the weights.
TestNet randomNet(std::mt19937& rng) {
  auto pick = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
  auto name = [](uint32_t p) { return "p" + std::to_string(p); };
  TestNet n;
  const uint32_t places = pick(3, 5);
  for (uint32_t p = 0; p < places; ++p) n.place(name(p), pick(0, 4));
  const uint32_t transitions = pick(3, 8);
  for (uint32_t t = 0; t < transitions; ++t) {
    const std::string tr = "t" + std::to_string(t);
    n.trans(tr);
    const uint32_t from = pick(0, places - 1);
    n.in(name(from), tr, pick(1, 2));
    const uint32_t to = (from + pick(1, places - 1)) % places;
    n.in(name(to), tr, pick(3, 5), PTArc::inhibitorArc);
    n.out(tr, name(to), pick(1, 2));
    const uint32_t extra = (to + pick(1, places - 1)) % places;
    if (extra != from && pick(0, 1) == 0) {
      n.in(name(extra), tr, pick(3, 5), PTArc::inhibitorArc);
      n.out(tr, name(extra), 1);
    }
  }
  return n;
}

struct Tables {
  const char* name;
  vesk::idd::IDDInit preset;
};

const Tables kTables[] = {
    {"roomy", vesk::idd::IDDInit{200000, 16, 14, 14, 12, 12, 10, 4096, 64}},
    {"cramped", vesk::idd::IDDInit{200000, 3, 2, 2, 2, 2, 2, 4096, 64}},
};

}  // namespace

TEST(RandomNets, AllAlgorithmsAgreeWithExplicitSearch) {
  std::mt19937 rng(20261217);
  for (int k = 0; k < 60; ++k) {
    TestNet n = randomNet(rng);
    n.setUp();
    const auto states = n.explicitStates();
    for (const Tables& t : kTables) {
      Idd::init(n.dict.get(), t.preset);
      {
        IddNetDD netDD(*n.net, *n.plOrder, *n.trOrder, noBuilder(), true);
        const Idd m0 = n.m0();
        const Idd oracle = n.asDD(states);
        testing::internal::CaptureStderr();
        for (const char* a : kAlgorithms) {
          const Idd rs = makeAlgo(a, netDD, 1000)->fwdReach(m0);
          EXPECT_TRUE(vesk::idd::equal(rs, oracle)) << "net " << k << " " << t.name << " " << a;
          EXPECT_EQ(vesk::idd::getStateNr(rs).toString(false), std::to_string(states.size()))
              << "net " << k << " " << t.name << " " << a;
        }
        testing::internal::GetCapturedStderr();
      }
      Idd::done();
    }
  }
}

namespace {

using Marking = std::vector<uint32_t>;
using Markings = std::set<Marking>;

// The markings of limit reachable from start along markings of limit
// (start lies in limit), forward or backward, by explicit search.
Markings closureInside(const TestNet& n, const Markings& start, const Markings& limit, bool backward) {
  std::map<Marking, std::vector<Marking>> next;
  for (const Marking& m : limit) {
    for (const Trans* t : n.net->getTrans()) {
      Marking s;
      if (!fireOnArcs(*n.net, *t, m, s) || !limit.count(s)) continue;
      if (backward)
        next[s].push_back(m);
      else
        next[m].push_back(s);
    }
  }
  Markings seen = start;
  std::vector<Marking> todo(start.begin(), start.end());
  while (!todo.empty()) {
    const Marking m = todo.back();
    todo.pop_back();
    for (const Marking& s : next[m])
      if (seen.insert(s).second) todo.push_back(s);
  }
  return seen;
}

template <class Pick>
Markings subset(const Markings& from, Pick keep) {
  Markings out;
  for (const Marking& m : from)
    if (keep(m)) out.insert(m);
  return out;
}

}  // namespace

// Limits of every kind: a random part of the reachable set (which firings
// leave and enter again), the reachable set itself, and the markings that
// reach a target (closed under the paths between them), each under shuffled
// transition orders, forward and backward, for every algorithm; the
// searches for closed limits too where the limit is closed. Each net has a
// part of its own that shares no place with the rest, where a firing cut off
// by the limit may lead inside once the rest has moved on.
TEST(RandomNets, LimitedSearchesReachTheFixpointOfEveryLimit) {
  std::mt19937 rng(20260311);
  auto coin = [&](double p) { return std::bernoulli_distribution(p)(rng); };
  for (int k = 0; k < 12; ++k) {
    TestNet n = randomNet(rng);
    // A part of its own: a counter up to 2 or a single step.
    n.place("x", k % 2);
    n.trans("tx");
    if (k % 2 == 0)
      n.in("x", "tx", 2, PTArc::inhibitorArc).out("tx", "x");
    else
      n.in("x", "tx");
    n.setUp();
    const Markings rs = n.explicitStates();
    std::vector<const Trans*> trans(n.net->getTrans().begin(), n.net->getTrans().end());
    for (int order = 0; order < 3; ++order) {
      std::shuffle(trans.begin(), trans.end(), rng);
      kelvor::aux::Ordering<const Trans*> trOrder(trans.size());
      for (uint32_t i = 0; i < trans.size(); ++i) trOrder.assign(i, trans[i]);
      IddNetDD netDD(*n.net, *n.plOrder, trOrder, noBuilder(), true);
      // Half of the runs know the reachable set.
      if (order != 1) netDD.assignRS(n.asDD(rs));
      const double share = std::uniform_real_distribution<double>(0.3, 0.9)(rng);
      const Markings part = subset(rs, [&](const Marking&) { return coin(share); });
      if (part.empty()) continue;
      const Markings start = subset(part, [&](const Marking&) { return coin(0.2); });
      const Markings seed = start.empty() ? Markings{*part.begin()} : start;
      const Markings reaching = closureInside(n, seed, rs, true);
      struct Limit {
        const char* name;
        Markings set;
        bool closed;
      };
      const Limit limits[] = {{"part", part, false}, {"reachable", rs, true}, {"reaching", reaching, true}};
      testing::internal::CaptureStderr();
      for (const Limit& l : limits) {
        const Markings from = subset(l.set, [&](const Marking& m) { return seed.count(m) > 0 || coin(0.05); });
        const Idd s = n.asDD(from);
        const Idd lim = n.asDD(l.set);
        const Idd fwd = n.asDD(closureInside(n, from, l.set, false));
        const Idd bwd = n.asDD(closureInside(n, from, l.set, true));
        for (const char* a : kAlgorithms) {
          const std::string where = std::string("net ") + std::to_string(k) + " order " + std::to_string(order) +
                                    " limit " + l.name + " " + a;
          auto alg = makeAlgo(a, netDD, 1000);
          EXPECT_TRUE(vesk::idd::equal(alg->limFwdReach(s, lim), fwd)) << where;
          EXPECT_TRUE(vesk::idd::equal(alg->limBwdReach(s, lim), bwd)) << where;
          if (!l.closed) continue;
          EXPECT_TRUE(vesk::idd::equal(alg->limFwdReachClosed(s, lim), fwd)) << where;
          EXPECT_TRUE(vesk::idd::equal(alg->limBwdReachClosed(s, lim), bwd)) << where;
        }
      }
      testing::internal::GetCapturedStderr();
    }
    vesk::idd::Idd::done();
  }
}
