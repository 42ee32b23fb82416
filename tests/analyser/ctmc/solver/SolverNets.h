// The small chains of the solver tests with their closed forms, the options
// the solvers read, and a steady-state run that hands back the probability
// of every marking.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/solver/ComputationVectors.h"
#include "analyser/ctmc/solver/SteadyStateAnalysis.h"
#include "analyser/ctmc/solver/TransientSolver.h"
#include "analyser/dd_alg/GSPN_BFSReach.h"
#include "analyser/options/LINSolverGen.h"

namespace kelvor::test {

// ON -1-> OFF -3-> ON: pi = (3/4, 1/4).
inline const char* const kOnOff = R"(spn [onoff] {
places: ON = 1; OFF = 0;
transitions:
  off : [ON >= 1] : [ON - 1] & [OFF + 1] : 1;
  on : [OFF >= 1] : [OFF - 1] & [ON + 1] : 3;
})";

// M/M/1/4 with lambda 1.5, mu 2: pi_k proportional to 0.75^k.
inline const char* const kMM1K = R"(spn [mm1k] {
places: queue = 0;
transitions:
  arrive : [queue < 4] : [queue + 1] : 1.5;
  serve : [queue >= 1] : [queue - 1] : 2;
})";

// Rates 0.5 A down and 2 up: pi = (8, 4, 1) / 13 for A = 2, 1, 0.
inline const char* const kCounter = R"(spn [counter] {
places: A = 2; B = 0;
transitions:
  go : [A >= 1] : [A - 1] & [B + 1] : 0.5 * A;
  back : [B >= 1] : [B - 1] & [A + 1] : 2;
})";

// A and B swap (rates 1, 2) while the unreachable C = 1 leads into A: not
// closed under backward firing. pi = (2/3, 1/3).
inline const char* const kOpen = R"(spn [open] {
places: A = 1; B = 0; C = 0;
transitions:
  t : [A >= 1] : [A - 1] & [B + 1] : 1;
  s : [B >= 1] : [B - 1] & [A + 1] : 2;
  u : [C >= 1] : [C - 1] & [A + 1] : 1;
})";

// S enters {A1, A2} with rate 1 and {B1, B2} with rate 3: reached with 1/4
// and 3/4; inside them pi_A = (1/3, 2/3), pi_B = (4/5, 1/5).
inline const char* const kTwoComponents = R"(spn [two] {
places: S = 1; A1 = 0; A2 = 0; B1 = 0; B2 = 0;
transitions:
  ta : [S >= 1] : [S - 1] & [A1 + 1] : 1;
  tb : [S >= 1] : [S - 1] & [B1 + 1] : 3;
  a12 : [A1 >= 1] : [A1 - 1] & [A2 + 1] : 2;
  a21 : [A2 >= 1] : [A2 - 1] & [A1 + 1] : 1;
  b12 : [B1 >= 1] : [B1 - 1] & [B2 + 1] : 1;
  b21 : [B2 >= 1] : [B2 - 1] & [B1 + 1] : 4;
})";

// The options of the chain and of the solvers.
struct SolverOptions {
  explicit SolverOptions(ChainOptions& options) {
    options.reg.registerOption(&sparse);
    options.reg.registerOption(&threads);
  }
  kelvor::options::BasicOption<bool> sparse{"sparse", "", false, ""};
  kelvor::options::BasicOption<int> threads{"threads", "", 1, ""};
};

// The kit's chain over what the stochastic firing rule reaches: vanishing
// markings fire immediate transitions only.
inline std::unique_ptr<kelvor::ctmc::FiniteCTMCModel> stochasticChain(ChainKit& kit) {
  return std::make_unique<kelvor::ctmc::FiniteCTMCModel>(*kit.net.net, *kit.net.plOrder, *kit.net.trOrder, kit.builder,
                                                         kit.dd(kit.stochasticReach({kit.initial()})), kit.net.m0(),
                                                         0);
}

struct SteadyRun {
  std::map<Marking, double> pi;
  std::vector<double> byIndex;
  std::string out;
};

// The complete-mode result (or, for complete false, the per-state one over
// interest) of the analysis on the chain, stdout captured.
inline SteadyRun steadyState(kelvor::ctmc::FiniteCTMCModel& chain, kelvor::options::LINSolverGen& gen,
                             uint32_t threads = 1, bool complete = true, const vesk::idd::Idd* interest = nullptr,
                             const kelvor::ctmc::RewardBlocks* rewards = nullptr) {
  const unsigned long n = chain.getStateIndex().getStateNr();
  SteadyRun run;
  testing::internal::CaptureStdout();
  {
    kelvor::ctmc::ProbVector diag(n, true);
    kelvor::ctmc::ProbVector result(n, true);
    kelvor::dd_alg::GSPN_BFSReach<kelvor::ctmc::FiniteCTMCModel> search(chain, 100);
    kelvor::ctmc::SteadyStateAnalysis<kelvor::ctmc::FiniteCTMCModel> analysis(&chain, &gen, &search, std::cout,
                                                                             threads, complete, rewards);
    analysis.compute(diag, result, interest != nullptr ? *interest : chain.getReachableStates());
    const std::vector<Marking> states = markingsByIndex(chain);
    for (unsigned long i = 0; i < n; ++i) {
      run.byIndex.push_back(result[i]);
      run.pi[states[i]] = result[i];
    }
  }
  run.out = testing::internal::GetCapturedStdout();
  return run;
}

inline int occurrences(const std::string& text, const std::string& what) {
  int k = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++k;
  return k;
}

// The three choices of lin-solver.
struct Choices {
  kelvor::options::Jacobi jacobi{"1"};
  kelvor::options::PseudoGaussSeidel pseudo{"2"};
  kelvor::options::GaussSeidel gaussSeidel{"3"};
  std::vector<kelvor::options::LINSolverGen*> all() { return {&jacobi, &pseudo, &gaussSeidel}; }
};

// The transient solver's options.
struct TransientOptions {
  explicit TransientOptions(ChainOptions& options) : solver(options) {
    options.reg.registerOption(&split);
    options.reg.registerOption(&printVectors);
    options.reg.registerOption(&naive);
  }
  SolverOptions solver;
  kelvor::options::BasicOption<std::string> split{"split-interval", ""};
  kelvor::options::BasicOption<bool> printVectors{"print-intermediate-vectors", "", false, ""};
  kelvor::options::BasicOption<bool> naive{"poisson-naive", "", true, ""};
};

// Start, result, exit-rate and work vectors of n entries in one bundle.
struct Bundle {
  explicit Bundle(unsigned long n) : x(n, true), r(n, true), d(n, true), tmp(n, true) {
    vectors.initial = &x;
    vectors.result = &r;
    vectors.diag = &d;
    vectors.tmp = &tmp;
  }
  kelvor::ctmc::ProbVector x, r, d, tmp;
  kelvor::ctmc::ComputationVectors vectors;
};

// One backward transient solve over [0, T], started from the first place's
// tokens in every state, with what attach registers on the solver; the
// captured standard output.
template <class Attach>
std::string solveFromFirstPlace(kelvor::ctmc::FiniteCTMCModel& chain, Bundle& bundle, double T, Attach attach) {
  const std::vector<Marking> states = markingsByIndex(chain);
  testing::internal::CaptureStdout();
  {
    kelvor::ctmc::TransientSolver<kelvor::ctmc::C08, kelvor::mult::SteadyStateDetectionPrismRelative> solver(
        &chain, 1, bundle.vectors, false);
    vesk::idd::Idd none;
    solver.setAbsorbingStates(none);
    for (size_t i = 0; i < states.size(); ++i) bundle.x[i] = states[i][0];
    attach(solver);
    solver.solve(T);
  }
  return testing::internal::GetCapturedStdout();
}

}  // namespace kelvor::test
