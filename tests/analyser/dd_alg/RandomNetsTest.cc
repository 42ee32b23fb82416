// Every reachability algorithm against explicit search on random bounded
// nets, once with roomy tables and once with tables so small that the unique
// table keeps long chains and the caches overwrite each other all the time.
#include <gtest/gtest.h>

#include <random>
#include <string>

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
