// Time and peak heap of reading place/transition PNML files of growing size
// (dining philosophers as in the contest models), and the time of reading a
// single long text: all should grow linearly with the file. Counters: file
// size, peak heap during the read and the peak per byte of input.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <new>
#include <sstream>
#include <string>

#include "bench/support/HeapCounter.h"
#include "common/andl/simple_net_builder.h"
#include "common/pnml/parser.h"
#include "tests/common/pnml/PhilosophersNet.h"  // the generator the tests use too

namespace {

// One file per size, written once into the temporary directory.
const std::string& netFile(int seats) {
  static std::map<int, std::string> files;
  auto& name = files[seats];
  if (name.empty()) {
    name =
        (std::filesystem::temp_directory_path() / ("bench-philosophers-" + std::to_string(seats) + ".pnml")).string();
    std::ofstream(name) << kelvor::test::philosophersPnml(seats);
  }
  return name;
}

void BM_ReadPnml(benchmark::State& state) {
  const int seats = static_cast<int>(state.range(0));
  const std::string& file = netFile(seats);
  const auto bytes = static_cast<long>(std::filesystem::file_size(file));
  std::ostringstream sink;  // the reader's two progress lines
  std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
  long peak = 0;
  for (auto _ : state) {
    const long before = kelvor::bench::heapStartPeak();
    {
      vesk::andl::simple_net_builder b;
      vesk::pnml::parser(b).parse(file);
      benchmark::DoNotOptimize(b.get()->places_.size());
    }
    peak = std::max(peak, kelvor::bench::heapPeak() - before);
    sink.str("");
  }
  std::cout.rdbuf(out);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetComplexityN(bytes);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["heap_per_file_byte"] = static_cast<double>(peak) / static_cast<double>(bytes);
}

BENCHMARK(BM_ReadPnml)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One place whose name is a text of the given size: a token many times the
// scanner's buffer must cost its length, not its length squared.
const std::string& longNameFile(int kib) {
  static std::map<int, std::string> files;
  auto& name = files[kib];
  if (name.empty()) {
    name = (std::filesystem::temp_directory_path() / ("bench-long-name-" + std::to_string(kib) + ".pnml")).string();
    std::ofstream(name) << "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"g\">"
                        << "<place id=\"p\"><name><text>" << std::string(static_cast<size_t>(kib) * 1024, 'x')
                        << "</text></name><initialMarking><text>1</text></initialMarking></place>"
                        << "<transition id=\"t\"/><arc id=\"a\" source=\"p\" target=\"t\"/></page></net></pnml>\n";
  }
  return name;
}

void BM_ReadLongName(benchmark::State& state) {
  const std::string& file = longNameFile(static_cast<int>(state.range(0)));
  const auto bytes = static_cast<long>(std::filesystem::file_size(file));
  std::ostringstream sink;
  std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
  for (auto _ : state) {
    vesk::andl::simple_net_builder b;
    vesk::pnml::parser(b).parse(file);
    benchmark::DoNotOptimize(b.get()->places_.size());
    sink.str("");
  }
  std::cout.rdbuf(out);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetComplexityN(bytes);
}

BENCHMARK(BM_ReadLongName)
    ->Arg(256)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(16384)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
