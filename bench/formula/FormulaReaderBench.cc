// The readers of CTL, CSL and LTL files over interval atoms: formulas read
// per second from a generated file, and the printing and the simplification
// of what was read. Nodes nothing holds are collected between iterations,
// outside the measured time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <list>
#include <string>

#include "analyser/csl/CSLParser.h"
#include "analyser/csl/CSLTransformations.h"
#include "analyser/ctl/CTLTransformations.h"
#include "analyser/ctl/reader/CTLParser.h"
#include "analyser/ltl/LTLParser.h"
#include "analyser/ltl/LTLTransformations.h"
#include "common/formula/ILFormula.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"

namespace {

using Atom = vesk::il::ILFormula;
using Ctl = kelvor::ctl::CTLFormula<Atom>;
using Csl = kelvor::csl::CSLFormula<Atom>;
using Ltl = kelvor::ltl::LTLFormula<Atom>;

// The index range of one generated file. The CTL writer emits one formula per index and the CSL
// and LTL writers two, so those files hold 4,000 formulas, not 2,000.
constexpr int kFormulas = 2000;

// Each formula has about a dozen nodes over four places of its own.
std::string ctlLine(int i) {
  // The index is part of every place name, so i = 7 gives p7, q7, r7 and s7, and no atom recurs on
  // another index's line.
  const std::string n = std::to_string(i);
  return "EF [p" + n + " > 0 & AG [q" + n + " <= 3 | 1 <= r" + n + " < 4]] -> EX E [ s" + n + " < 2 U !p" + n +
         " >= 1 ];\n";
}

std::string cslLine(int i) {
  // Both formulas of one index share the atom p > 0, while q is bounded by 3 in the first and by 2
  // in the second.
  const std::string n = std::to_string(i);
  return "P>=0.5 [ p" + n + " > 0 & q" + n + " <= 3 U [0,10] 1 <= r" + n + " < 4 | s" + n + " != 2 ];\nS=? [ p" + n +
         " > 0 <-> !q" + n + " < 2 ];\n";
}

std::string ltlLine(int i) {
  const std::string n = std::to_string(i);
  return "P=? [ F [0,10] p" + n + " > 0 & q" + n + " <= 3 U [0,5] G 1 <= r" + n + " < 4 ];\nS=? [ p" + n +
         " > 0 <-> !q" + n + " < 2 ];\n";
}

// Declaration order matters: the builder takes the registry and the parser takes the builder, so
// each must be constructed before its user and destroyed after it.
struct World {
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder{registry};
  vesk::functions::BisonFunctionParser parser{builder};
};

std::string writeFile(const char* name, std::string (*line)(int)) {
  // The process id keeps concurrent runs apart. Within a process, the read and rewrite benchmarks
  // of one logic reuse the same path, each removing its file before the next writes it.
  const std::string path = "/tmp/kelvor_bench_" + std::to_string(getpid()) + "_" + name;
  std::ofstream out(path);
  for (int i = 0; i < kFormulas; ++i) out << line(i);
  return path;
}

template <class F>
void collect() {
  // Formulas are built over atoms, so their storage is collected first; atoms held just by dead
  // formula nodes can then go in the same call.
  F::storage_.gc();
  Atom::storage_.gc();
}

template <class F, class Read>
void benchRead(benchmark::State& state, const char* name, std::string (*line)(int), Read read) {
  World w;
  const std::string path = writeFile(name, line);
  size_t count = 0;
  for (auto _ : state) {
    std::list<F> formulas;
    read(w, path, formulas);
    // Counted from the list, because the formulas per index differ between the logics.
    count += formulas.size();
    state.PauseTiming();
    // The list must let go of its formulas before the collection, or their nodes would survive it
    // and the next read would find them already stored.
    formulas.clear();
    collect<F>();
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  state.counters["formulas/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate);
}

// Prints each formula read, then simplifies it (normal form, redundant
// negations, implications between operands).
template <class F, class Read, class Simplify>
void benchRewrite(benchmark::State& state, const char* name, std::string (*line)(int), Read read, Simplify simplify) {
  World w;
  const std::string path = writeFile(name, line);
  std::list<F> formulas;
  read(w, path, formulas);
  // The loop works on the formulas in memory, so the file can go at once.
  std::remove(path.c_str());
  size_t chars = 0;
  for (auto _ : state) {
    for (const F& f : formulas) {
      // The simplified formula dies with this loop step, so the collection below can drop its new
      // nodes while the list keeps the originals alive. The next iteration then has to build them
      // again.
      const F s = simplify(f);
      chars += f.getRep()->toString().size() + s.getRep()->toString().size();
    }
    state.PauseTiming();
    collect<F>();
    state.ResumeTiming();
  }
  // Consuming the total length keeps the printing from being optimised away.
  benchmark::DoNotOptimize(chars);
  // A formula counts once per iteration, though it is printed twice: 2,000 formulas over 10
  // iterations make 20,000.
  state.counters["formulas/s"] =
      benchmark::Counter(static_cast<double>(formulas.size() * state.iterations()), benchmark::Counter::kIsRate);
}

// These three wrappers give the parsers, whose constructors and path arguments differ, the one
// signature that the templates call. The parser object lasts for one file, the World's function
// parser for the whole benchmark.
void readCtl(World& w, const std::string& path, std::list<Ctl>& out) {
  kelvor::ctl_il::CTLParser(&w.parser).parseCTLFile(path.c_str(), out);
}
void readCsl(World& w, const std::string& path, std::list<Csl>& out) {
  kelvor::csl::CSLParser(&w.parser).parseCSLFile(path, out);
}
void readLtl(World& w, const std::string& path, std::list<Ltl>& out) {
  kelvor::ltl_il::LTLParser(w.parser).parseLTLFile(path, out);
}

void BM_ReadCtl(benchmark::State& state) { benchRead<Ctl>(state, "f.ctl", ctlLine, readCtl); }
void BM_ReadCsl(benchmark::State& state) { benchRead<Csl>(state, "f.csl", cslLine, readCsl); }
void BM_ReadLtl(benchmark::State& state) { benchRead<Ltl>(state, "f.ltl", ltlLine, readLtl); }

void BM_RewriteCtl(benchmark::State& state) {
  benchRewrite<Ctl>(state, "f.ctl", ctlLine, readCtl, [](const Ctl& f) { return kelvor::ctl::simplify(f); });
}
void BM_RewriteCsl(benchmark::State& state) {
  benchRewrite<Csl>(state, "f.csl", cslLine, readCsl, [](const Csl& f) { return kelvor::csl::simplify(f); });
}
void BM_RewriteLtl(benchmark::State& state) {
  benchRewrite<Ltl>(state, "f.ltl", ltlLine, readLtl, [](const Ltl& f) { return kelvor::ltl::simplify(f); });
}

}  // namespace

// No iteration count is fixed, so the library may call a benchmark several times while it looks
// for one; each call starts with a new World and writes its file again.
BENCHMARK(BM_ReadCtl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCsl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLtl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteCtl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteCsl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteLtl)->Unit(benchmark::kMillisecond);
