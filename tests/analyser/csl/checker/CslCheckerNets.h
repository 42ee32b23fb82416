// Small stochastic nets with closed forms for the CSL checker tests, the
// options the checker and its solvers read, and a run of the checker over
// a formula text that hands back the printed vectors and result lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <list>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "analyser/csl/CSLParser.h"
#include "analyser/csl/CslFormulaFile.h"
#include "analyser/csl/checker/CslModelChecker.h"
#include "analyser/ctmc/solver/SolverNets.h"
#include "analyser/dd_alg/BFSReach.h"
#include "analyser/dd_alg/GSPN_BFSReach.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/formula/ILFormula.h"

namespace kelvor::test {

using CslF = kelvor::csl::CSLFormula<vesk::il::ILFormula>;
using ChainChecker = kelvor::csl::CslModelChecker<kelvor::ctmc::FiniteCTMCModel, vesk::il::ILFormula>;
using NetChecker = kelvor::csl::CslModelChecker<IddNetDD, vesk::il::ILFormula>;
using CslVector = ChainChecker::Vector;

// A -2-> B.
inline const char* const kTwoState = R"(spn [two] {
places: A = 1; B = 0;
transitions:
  t : [A >= 1] : [A - 1] & [B + 1] : 2;
})";

// A -1-> B.
inline const char* const kOneStep = R"(spn [one] {
places: A = 1; B = 0;
transitions:
  t : [A >= 1] : [A - 1] & [B + 1] : 1;
})";

// A -1-> B and A -1-> D: B is missed with probability 1/2.
inline const char* const kFork = R"(spn [fork] {
places: A = 1; B = 0; D = 0;
transitions:
  ab : [A >= 1] : [A - 1] & [B + 1] : 1;
  ad : [A >= 1] : [A - 1] & [D + 1] : 1;
})";

// a -> b -> c -> d, rates 1: d is reached within t with 1 - e^-t (1 + t + t^2/2).
inline const char* const kErlang3 = R"(spn [erlang] {
places: a = 1; b = 0; c = 0; d = 0;
transitions:
  ab : [a >= 1] : [a - 1] & [b + 1] : 1;
  bc : [b >= 1] : [b - 1] & [c + 1] : 1;
  cd : [c >= 1] : [c - 1] & [d + 1] : 1;
})";

// a -> b -> c, rates 1.
inline const char* const kChain3 = R"(spn [abc] {
places: a = 1; b = 0; c = 0;
transitions:
  ab : [a >= 1] : [a - 1] & [b + 1] : 1;
  bc : [b >= 1] : [b - 1] & [c + 1] : 1;
})";

// Gambler's ruin on x = 0..4 from 2, up 1 and down 2, 0 and 4 dead: x = 4
// is reached first with (1 - 2^x) / (1 - 2^4).
inline const char* const kGambler = R"(spn [gambler] {
places: x = 2;
transitions:
  up : [x >= 1] & [x < 4] : [x + 1] : 1;
  down : [x >= 1] & [x < 4] : [x - 1] : 2;
})";

// a -1-> v, then immediately v -> b or v -> c with weights 1 : 3.
inline const char* const kBranch = R"(gspn [branch] {
places: a = 1; v = 0; b = 0; c = 0;
transitions:
  t : [a >= 1] : [a - 1] & [v + 1] : 1;
  ib : [v >= 1] : [v - 1] & [b + 1] : ImmediateFiring(1);
  ic : [v >= 1] : [v - 1] & [c + 1] : ImmediateFiring(3);
})";

// Keeps every vector the checker prints and the standard output's
// precision at that moment.
class KeepVectors : public ChainChecker::Printer {
 public:
  KeepVectors() : ChainChecker::Printer(nullptr, true, 6, 0) {}
  void print(const CslVector& v, std::string) override {
    std::vector<double> e(v.getSize());
    for (unsigned long i = 0; i < v.getSize(); ++i) e[i] = v[i];
    printed.push_back(e);
    precisions.push_back(std::cout.precision());
  }
  std::vector<std::vector<double>> printed;
  std::vector<std::streamsize> precisions;
};

// The options the checker reads besides those of the solvers.
struct CheckerOptions {
  explicit CheckerOptions(ChainOptions& options) : transient(options) {
    options.reg.registerOption(&evalFilter);
    options.reg.registerOption(&distEvolution);
    options.reg.registerOption(&markovianDelta);
    options.reg.registerOption(&markovianFull);
    options.reg.registerOption(&reduceBounds);
    options.reg.registerOption(&jointSteps);
  }
  TransientOptions transient;
  kelvor::options::BasicOption<bool> evalFilter{"eval-filter", "", false, ""};
  kelvor::options::BasicOption<std::string> distEvolution{"export-dist-evolution", ""};
  kelvor::options::BasicOption<double> markovianDelta{"csrl-markovian-delta", "", 0.01, ""};
  kelvor::options::BasicOption<bool> markovianFull{"csrl-markovian-full", "", true, ""};
  kelvor::options::BasicOption<bool> reduceBounds{"csrl-markovian-reduce-bounds", "", false, ""};
  kelvor::options::BasicOption<int> jointSteps{"steps-joint-distribution", ""};
};

struct CslRun {
  std::string out;
  // The values of the "Prob(m0)" and "Steady state probability" lines.
  std::vector<double> values;
  std::vector<std::vector<double>> printed;
  std::vector<std::streamsize> precisions;
};

// The timings of the frame as "T".
inline std::string masked(const std::string& out) {
  static const std::regex time(R"(MC time: [^\n]*)");
  return std::regex_replace(out, time, "MC time: T");
}

class CslNet {
 public:
  explicit CslNet(const char* andl) : kit(andl), options(kit.options), chain(stochasticChain(kit)) {}
  ~CslNet() {
    kelvor::ctmc::MVE::diag = nullptr;
    kelvor::sidd::ExtractionMULTI::getInstance().reset();
  }

  std::list<CslF> formulas(const std::string& text) { return readCslFormulas(kit, text); }

  // The checker over the chain with its breadth-first search, or over the
  // net's interface with plain breadth-first reachability.
  CslRun check(const std::string& text, kelvor::options::LINSolverGen* gen = nullptr, unsigned threads = 1,
               bool complete = false, bool onNet = false) {
    const std::list<CslF> fs = formulas(text);
    kelvor::options::LINSolverGen& solver = gen != nullptr ? *gen : choices.jacobi;
    return capture([&](KeepVectors& printer) {
      if (onNet) {
        IddNetDD netDD(*kit.net.net, *kit.net.plOrder, *kit.net.trOrder, kit.builder, false);
        netDD.assignRS(chain->getReachableStates());
        kelvor::dd_alg::BFSReach<IddNetDD> search(netDD, 100);
        NetChecker checker(*chain, solver, search, std::cout, printer, threads, complete);
        checker.check(fs);
      } else {
        kelvor::dd_alg::GSPN_BFSReach<kelvor::ctmc::FiniteCTMCModel> search(*chain, 100);
        ChainChecker checker(*chain, solver, search, std::cout, printer, threads, complete);
        checker.check(fs);
      }
    });
  }

  // A checker of class C (the chain's instance or one derived from it) on
  // the formulas, after setup has seen it.
  template <class C, class Setup>
  CslRun checkWith(const std::string& text, Setup setup) {
    const std::list<CslF> fs = formulas(text);
    return capture([&](KeepVectors& printer) {
      kelvor::dd_alg::GSPN_BFSReach<kelvor::ctmc::FiniteCTMCModel> search(*chain, 100);
      C checker(*chain, choices.jacobi, search, std::cout, printer, 1, false);
      setup(checker);
      checker.check(fs);
    });
  }

  // What body prints on standard output, with the printed vectors.
  template <class Body>
  CslRun capture(Body body) {
    KeepVectors printer;
    CslRun run;
    testing::internal::CaptureStdout();
    try {
      body(printer);
    } catch (...) {
      std::fflush(stdout);
      testing::internal::GetCapturedStdout();
      throw;
    }
    std::fflush(stdout);
    run.out = testing::internal::GetCapturedStdout();
    static const std::regex line(R"((Prob\(m0\) = |Steady state probability: )([-+0-9.eE]+))");
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), line); it != std::sregex_iterator(); ++it)
      run.values.push_back(std::stod((*it)[2]));
    run.printed = printer.printed;
    run.precisions = printer.precisions;
    return run;
  }

  // The entry of a printed vector at the marking.
  double at(const std::vector<double>& v, const Marking& m) const {
    const std::vector<Marking> states = markingsByIndex(*chain);
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i] == m) return v.at(i);
    ADD_FAILURE() << "no such state";
    return -1;
  }

  ChainKit kit;
  CheckerOptions options;
  Choices choices;
  std::unique_ptr<kelvor::ctmc::FiniteCTMCModel> chain;
};

}  // namespace kelvor::test
