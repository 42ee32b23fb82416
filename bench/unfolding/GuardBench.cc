// The decision-diagram guard engine on chains of comparisons between
// neighbouring variables x0, x1, ..., each over 0..d-1: building the
// representation (domains, one abstraction per comparison, the combination)
// and handing out every solution. Reports the nodes of the solutions and
// their number.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/colexpr/Environment.h"
#include "common/colexpr/Expression.h"
#include "common/colexpr/Parser.h"
#include "common/ds/IntSet.h"
#include "common/idd/Shape.h"
#include "common/unfolding/IddGuardRepresentation.h"

namespace {

using Guards = std::vector<vesk::misc::expression<vesk::colexpr::colexpr_node>>;

// n variables over 0..d-1 and the guards [x0 op x1], [x1 op x2], ...
struct Chain {
  Chain(int n, int d, const std::string& op) {
    env.registerIntColorset("D", vesk::ds::IntSet(0, d - 1));
    vesk::colexpr::col_expr_parser parse;
    for (int i = 0; i < n; ++i) {
      names.push_back("x" + std::to_string(i));
      env.registerVariable(names.back(), "D");
      if (i > 0) guards.emplace_back(parse("[" + names[i - 1] + " " + op + " " + names[i] + "]"));
    }
  }
  vesk::colexpr::environment env;
  std::vector<std::string> names;
  Guards guards;
};

void run(benchmark::State& state, const std::string& op, bool enumerate) {
  Chain chain(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), op);
  uint32_t nodes = 0;
  int64_t solutions = 0;
  for (auto _ : state) {
    std::vector<std::string> vars = chain.names;
    vesk::unfolding::idd_guard_representation rep(chain.guards, chain.env, vars, false);
    nodes = vesk::idd::getNodeNr(rep.getSolutions());
    solutions = 0;
    if (enumerate) {
      while (auto* s = rep.next()) {
        benchmark::DoNotOptimize(s->getValue(vars.back()));
        ++solutions;
      }
    }
  }
  state.counters["nodes"] = nodes;
  if (enumerate) state.counters["solutions"] = static_cast<double>(solutions);
}

// d solutions: one path per value.
void BM_EqualChain(benchmark::State& state) { run(state, "==", true); }
// The ordered tuples: C(d, n) solutions, enumerated up to three variables.
void BM_LessChain(benchmark::State& state) { run(state, "<", state.range(0) <= 3); }
// Nearly the product: built, not enumerated.
void BM_NotEqualChain(benchmark::State& state) { run(state, "!=", false); }

void shapes(benchmark::internal::Benchmark* b) {
  for (int n : {2, 4, 8}) {
    for (int d : {10, 100, 1000}) b->Args({n, d});
  }
}

}  // namespace

BENCHMARK(BM_EqualChain)->Apply(shapes)->Unit(benchmark::kMillisecond);
// Longer chains of these grow steeply with the domain (eight variables over
// 50 values take seconds), so the shapes stop there.
BENCHMARK(BM_LessChain)
    ->Args({2, 200})
    ->Args({2, 1000})
    ->Args({3, 200})
    ->Args({4, 100})
    ->Args({8, 20})
    ->Args({8, 50})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotEqualChain)
    ->Args({2, 1000})
    ->Args({4, 100})
    ->Args({4, 200})
    ->Args({8, 10})
    ->Args({8, 20})
    ->Unit(benchmark::kMillisecond);
