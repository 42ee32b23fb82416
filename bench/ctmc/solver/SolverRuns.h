// What the solver benchmarks share: the options the transient solvers read
// beyond the chain's, and the figures of the engine's time table.
#pragma once

#include <cstdlib>
#include <string>

#include "analyser/options/BasicOption.h"
#include "bench/ctmc/KanbanChain.h"

namespace kelvor::bench {

// Registered once, in the chain's registry.
inline void registerSolverOptions() {
  struct Options {
    kelvor::options::BasicOption<bool> sparse{"sparse", "", false, ""};
    kelvor::options::BasicOption<std::string> split{"split-interval", ""};
    kelvor::options::BasicOption<bool> printVectors{"print-intermediate-vectors", "", false, ""};
    Options() {
      auto& reg = chainOptions().registry;
      reg.registerOption(&sparse);
      reg.registerOption(&split);
      reg.registerOption(&printVectors);
    }
  };
  static Options options;
}

// The engine's time table over a solver's runs, of which the exit-rate run
// is one with one iteration.
struct EngineTable {
  double iterations = 0;
  double perIteration = 0;
  double setUp = 0;

  explicit EngineTable(const std::string& text)
      : iterations(value(text, "Iterations: \t\t") - 1),
        perIteration(value(text, "Time/iteration: \t")),
        setUp(value(text, "Time/init: \t\t")) {}

  // The last value after label, or -1.
  static double value(const std::string& text, const std::string& label) {
    const auto at = text.rfind(label);
    if (at == std::string::npos) return -1;
    return std::strtod(text.c_str() + at + label.size(), nullptr);
  }
};

}  // namespace kelvor::bench
