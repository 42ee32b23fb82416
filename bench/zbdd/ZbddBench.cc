// The reachability set of a ring of n one-token stages (transition i moves
// the token of stage i to stage i + 1; k tokens start in the first stages),
// built by repeated firing and union from a table that starts at a
// sixty-fourth of the preset, so the run includes the table's growth. Reports
// the states, the result's node count, collections and the fire cache's hit
// rate.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "common/dd/BasicDictionary.h"
#include "common/zbdd/Fire.h"
#include "common/zbdd/Queries.h"
#include "common/zbdd/SetOps.h"
#include "common/zbdd/VarOps.h"
#include "common/zbdd/Zbdd.h"

namespace {

using vesk::zbdd::ActionList;
using vesk::zbdd::ALEl;
using vesk::zbdd::Zbdd;

// Silences the collections' report lines on standard output.
class QuietStdout {
 public:
  QuietStdout() : saved_(dup(1)) {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

std::unique_ptr<ActionList> stageMove(uint32_t from, uint32_t to) {
  auto al = std::make_unique<ActionList>(2);
  const uint32_t lo = from < to ? from : to;
  const uint32_t hi = from < to ? to : from;
  for (uint32_t i = 0; i < 2; ++i) {
    ALEl& e = (*al)[i];
    e.var_ = i == 0 ? lo : hi;
    e.type_ = ALEl::SET;
    const bool isFrom = e.var_ == from;
    e.may0_ = !isFrom;  // the target is empty (1-safe), the source marked
    e.may1_ = isFrom;
    e.set0_ = isFrom;
    e.set1_ = !isFrom;
  }
  return al;
}

void BM_RingReachability(benchmark::State& state) {
  const auto n = static_cast<uint32_t>(state.range(0));
  const uint32_t k = n / 3;
  vesk::dd::BasicDictionary dict(n);
  std::vector<std::unique_ptr<ActionList>> lists;
  for (uint32_t i = 0; i < n; ++i) lists.push_back(stageMove(i, (i + 1) % n));
  uint32_t nodes = 0;
  uint32_t gcs = 0;
  double states = 0;
  double hitRate = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Zbdd::init(&dict, vesk::zbdd::ZbddInit{1u << 18, 20, 18, 18, 16, 16, 16});
    const uint32_t gc0 = Zbdd::getGcNr();
    state.ResumeTiming();
    {
      QuietStdout quiet;
      Zbdd rs(Zbdd::BASE);
      for (uint32_t i = 0; i < k; ++i) rs = vesk::zbdd::change(rs, i);
      for (;;) {
        Zbdd next = rs;
        for (const auto& al : lists) next = vesk::zbdd::fireFixpAL(next, al.get());
        if (vesk::zbdd::equal(next, rs)) break;
        rs = next;
      }
      nodes = vesk::zbdd::getNodeNr(rs);
      states = std::stod(vesk::zbdd::getStateNr(rs).toString(false));
    }
    state.PauseTiming();
    gcs = Zbdd::getGcNr() - gc0;
    const auto* fc = Zbdd::getFireOpCache();
    hitRate = static_cast<double>(fc->hits) / static_cast<double>(fc->hits + fc->misses + 1);
    Zbdd::done();
    state.ResumeTiming();
  }
  state.counters["states"] = states;
  state.counters["nodes"] = nodes;
  state.counters["collections"] = gcs;
  state.counters["fireHitRate"] = hitRate;
}

BENCHMARK(BM_RingReachability)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond);

}  // namespace
