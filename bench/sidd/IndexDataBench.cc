// Replay of arithmetic-progression runs, the inner loop of every
// matrix-vector product over the caches: pairs per second per type and
// value mode, for short, middle and long runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "analyser/mult/ProbVector.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/IndexDataType3.h"

namespace {

using Index = unsigned long;
using kelvor::ctmc::MV;
using kelvor::ctmc::MVE;
using kelvor::ctmc::RS;

// A run of n pairs with gaps in both directions. The row bound passed is inclusive: n = 10 gives
// (10 - 1) * 2 = 18, so the rows are 0, 2, up to 18.
struct Strided {
  static constexpr Index rowStep = 2, colStep = 3;
  template <class Mode>
  static std::unique_ptr<kelvor::sidd::IndexDataBase<Index>> make(Index n) {
    return std::make_unique<kelvor::sidd::IndexDataType1<Index, Mode>>(0, (n - 1) * rowStep, 0, 0, rowStep, colStep);
  }
};

// The gap-free counterpart: both bounds are inclusive, so n = 10 covers rows and columns 0 to 9.
struct Contiguous {
  static constexpr Index rowStep = 1, colStep = 1;
  template <class Mode>
  static std::unique_ptr<kelvor::sidd::IndexDataBase<Index>> make(Index n) {
    return std::make_unique<kelvor::sidd::IndexDataType3<Index, Mode>>(0, n - 1, 0, n - 1);
  }
};

template <class Type, class Mode>
void BM_ProcessData(benchmark::State& state) {
  const auto n = static_cast<Index>(state.range(0));
  auto run = Type::template make<Mode>(n);
  // The steps scale the vectors so that the whole run fits: Strided with n = 10 needs columns up
  // to 27 and rows up to 18, and gets 30 and 20 entries.
  std::vector<double> x(n * Type::colStep, 1.0), y(n * Type::rowStep, 0.0);
  kelvor::mult::ProbVector<double, unsigned long> diag(y.size(), true);
  for (Index i = 0; i < y.size(); ++i) diag[i] = 0.5;
  // The diagonal is reached through a static pointer, not an argument of processData; it is
  // cleared at the end because diag is local.
  MVE::diag = &diag;
  double rate = 1e-9;
  for (auto _ : state) {
    run->processData(0, 0, rate, x.data(), y.data());
    // Makes the writes to y count as observed, so that no replay is optimised away.
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(y.data());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
  MVE::diag = nullptr;
}

#define KELVOR_RUN_BENCH(Type, Mode) BENCHMARK_TEMPLATE(BM_ProcessData, Type, Mode)->Arg(10)->Arg(1000)->Arg(1000000)

KELVOR_RUN_BENCH(Strided, MV);
KELVOR_RUN_BENCH(Strided, MVE);
KELVOR_RUN_BENCH(Strided, RS);
KELVOR_RUN_BENCH(Contiguous, MV);
KELVOR_RUN_BENCH(Contiguous, MVE);
KELVOR_RUN_BENCH(Contiguous, RS);

}  // namespace
