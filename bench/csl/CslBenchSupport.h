// What the CSL checker benchmarks share: the options the checker and its
// solvers read beyond the chain's, and readers of the checker's text.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "analyser/options/BasicOption.h"
#include "bench/ctmc/KanbanChain.h"

namespace kelvor::bench {

struct CslCheckerOptions {
  kelvor::options::BasicOption<bool> sparse{"sparse", "", false, ""};
  kelvor::options::BasicOption<std::string> split{"split-interval", ""};
  kelvor::options::BasicOption<bool> printVectors{"print-intermediate-vectors", "", false, ""};
  kelvor::options::BasicOption<bool> evalFilter{"eval-filter", "", false, ""};
  kelvor::options::BasicOption<std::string> distEvolution{"export-dist-evolution", ""};
  kelvor::options::BasicOption<double> markovianDelta{"csrl-markovian-delta", "", 0.01, ""};
  kelvor::options::BasicOption<bool> markovianFull{"csrl-markovian-full", "", true, ""};
  kelvor::options::BasicOption<int> threads{"threads", "", 1, ""};
  kelvor::options::BasicOption<bool> reduceBounds{"csrl-markovian-reduce-bounds", "", false, ""};
  kelvor::options::BasicOption<int> jointSteps{"steps-joint-distribution", ""};
  CslCheckerOptions() {
    auto& reg = chainOptions().registry;
    for (kelvor::options::Option* o : std::initializer_list<kelvor::options::Option*>{
             &sparse, &split, &printVectors, &evalFilter, &distEvolution, &markovianDelta, &markovianFull, &threads,
             &reduceBounds, &jointSteps})
      reg.registerOption(o);
  }
};

inline CslCheckerOptions& cslCheckerOptions() {
  static CslCheckerOptions options;
  return options;
}

// The sum of the engine runs' "Iterations" lines.
inline double iterationsIn(const std::string& text) {
  double sum = 0;
  for (auto at = text.find("Iterations  "); at != std::string::npos; at = text.find("Iterations  ", at + 1))
    sum += std::strtod(text.c_str() + at + 12, nullptr);
  return sum;
}

// The number after the last label, -1 without one.
inline double valueAfter(const std::string& text, const std::string& label) {
  const auto at = text.rfind(label);
  if (at == std::string::npos) return -1;
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

}  // namespace kelvor::bench
