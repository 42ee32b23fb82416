// Time of reading an ANDL net into the net model: a ring of N places and N
// transitions, so that the reading of markings, arcs and rates grows with
// N; each transition has a rate over its own place and a constant ("own"),
// or all share one rate text ("shared"). Counter: transitions read per
// second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "analyser/net/andl_parser/AndlParser.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"

namespace {

// One file per size, written once into the temporary directory.
const std::string& ringFile(int n, bool shared) {
  static std::map<std::pair<int, bool>, std::string> files;
  std::string& name = files[{n, shared}];
  if (!name.empty()) return name;
  name = (std::filesystem::temp_directory_path() /
          ("bench-ring-" + std::to_string(n) + (shared ? "-shared" : "") + ".andl"))
             .string();
  std::ofstream out(name);
  out << "spn [ring] {\nconstants:\n  double k = 2.0;\nplaces:\n";
  for (int i = 0; i < n; ++i) out << "  p" << i << " = " << (i == 0 ? 1 : 0) << ";\n";
  out << "transitions:\n";
  for (int i = 0; i < n; ++i) {
    out << "  t" << i << " : [p" << i << " >= 1] : [p" << i << " - 1] & [p" << (i + 1) % n << " + 1] : ";
    if (shared)
      out << "k * 2 + min(k, 3) / 2;\n";
    else
      out << "k * p" << i << " + min(p" << i << ", 3) / 2;\n";
  }
  out << "}\n";
  return name;
}

void BM_ReadAndl(benchmark::State& state, bool shared) {
  const int n = static_cast<int>(state.range(0));
  const std::string& file = ringFile(n, shared);
  for (auto _ : state) {
    vesk::functions::fReg().clear();
    vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
    vesk::functions::BisonFunctionParser parser(builder);
    std::unique_ptr<kelvor::ptnet::PTNet> net(kelvor::ptnet::parseANDL(&parser, file));
    benchmark::DoNotOptimize(net->getNrTrans());
  }
  state.counters["transitions/s"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_ReadAndl, own, false)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAndl, shared, true)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
