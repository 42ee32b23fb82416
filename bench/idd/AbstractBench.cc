// Comparisons of sums of places, as contest properties ask them, on the box
// [0, 3]^n: all places against a constant, and the even places against the
// odd ones. Reports the nodes of the result.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/dd/BasicDictionary.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/idd/Abstract.h"
#include "common/idd/Idd.h"
#include "common/idd/Intsec.h"
#include "common/idd/Shape.h"

namespace {

namespace fn = vesk::functions;
using vesk::idd::Idd;

// Builds both sides as text, parses them and times the comparison over the box. For n = 4 the
// texts are p0 + p1 + p2 + p3, p0 + p2 and p1 + p3.
void compare(benchmark::State& state, bool evenAgainstOdd) {
  const auto n = static_cast<uint32_t>(state.range(0));
  vesk::dd::BasicDictionary dict(n);
  std::string all;
  std::string even;
  std::string odd;
  for (uint32_t v = 0; v < n; ++v) {
    const std::string name = "p" + std::to_string(v);
    dict.setName(v, name);
    all += (v == 0 ? "" : " + ") + name;
    // The emptiness of the chosen side decides its separator, because v == 0 marks the start of
    // the even sum but not of the odd one.
    std::string& side = v % 2 == 0 ? even : odd;
    side += (side.empty() ? "" : " + ") + name;
  }
  // Must run before the first Idd is made. It receives the address of dict, which is declared
  // earlier and so outlives Idd::done.
  Idd::init(&dict, vesk::idd::IDDInit{4000000, 20, 18, 18, 16, 16, 16, 65536, 256});
  {
    // The enclosing block destroys box and the parsed functions before Idd::done runs.
    Idd box(Idd::ALL);
    for (uint32_t v = 0; v < n; ++v) box = vesk::idd::intsec(box, Idd(Idd::LESS_EQUAL, v, 3));
    fn::FunctionRegistry registry;
    fn::SIMFunctionBuilder builder(registry);
    fn::BisonFunctionParser parser(builder);
    std::unique_ptr<fn::Function> f(fn::parseFunctionString(parser, evenAgainstOdd ? even : all));
    // The constant n is a third of the largest sum in the box, 50 of 150 for n = 50, so some
    // markings satisfy the comparison and others do not.
    std::unique_ptr<fn::Function> g(fn::parseFunctionString(parser, evenAgainstOdd ? odd : std::to_string(n)));
    uint32_t nodes = 0;
    for (auto _ : state) {
      const Idd r = Idd::abstract<fn::LE<double>>(box, f.get(), g.get());
      nodes = getNodeNr(r);
      benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = nodes;
  }
  Idd::done();
}

void BM_SumAgainstConstant(benchmark::State& state) { compare(state, false); }
void BM_EvenAgainstOdd(benchmark::State& state) { compare(state, true); }

}  // namespace

BENCHMARK(BM_SumAgainstConstant)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvenAgainstOdd)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
