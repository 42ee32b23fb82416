// The solver base, the linear-equation solvers behind the lin-solver
// choices and the next-step solver, on small chains with closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/ctmc/solver/LinearEquationSystemSolver.h"
#include "analyser/ctmc/solver/NextSolver.h"
#include "analyser/ctmc/solver/SolverNets.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "common/exc/Interrupt.h"

namespace {

using namespace kelvor::test;
using namespace kelvor::ctmc;

// One net with its exact long-run distribution. pi is a plain function pointer, so the lambdas in
// the table must capture nothing and read the marking alone; m[0], the first place, is enough to
// tell the reachable states of these nets apart.
struct ClosedForm {
  const char* name;
  const char* andl;
  // The long-run probability of a marking.
  double (*pi)(const Marking&);
};

const ClosedForm kClosedForms[] = {
    {"on/off", kOnOff, [](const Marking& m) { return m[0] == 1 ? 0.75 : 0.25; }},
    {"M/M/1/K", kMM1K,
     [](const Marking& m) {
       // Normalizes over the five queue lengths: z = 1 + 0.75 + 0.5625 + 0.421875 + 0.31640625 =
       // 3.05078125, so the empty queue has probability 0.328 and the full one 0.104.
       double z = 0;
       for (int k = 0; k <= 4; ++k) z += std::pow(0.75, k);
       return std::pow(0.75, m[0]) / z;
     }},
    {"counter", kCounter, [](const Marking& m) { return (m[0] == 2 ? 8.0 : m[0] == 1 ? 4.0 : 1.0) / 13; }},
    {"not closed", kOpen, [](const Marking& m) { return m[0] == 1 ? 2.0 / 3 : 1.0 / 3; }},
};

struct Solvers : testing::Test {
  // The engine's workers are threads: a forked child would wait for them.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override {
    MVE::diag = nullptr;
    kelvor::sidd::ExtractionMULTI::getInstance().reset();
  }
};

TEST_F(Solvers, EverySolverReachesTheClosedFormSteadyState) {
  for (const ClosedForm& c : kClosedForms) {
    ChainKit kit(c.andl);
    SolverOptions solverOptions(kit.options);
    // One chain serves all six runs of a net, so a run that left a setting changed on it would
    // disturb the ones after it.
    auto chain = kit.chain();
    Choices choices;
    for (auto* gen : choices.all()) {
      for (uint32_t threads : {1u, 3u}) {
        SCOPED_TRACE(std::string(c.name) + " " + gen->getDesc() + " threads " + std::to_string(threads));
        const SteadyRun run = steadyState(*chain, *gen, threads);
        double total = 0;
        for (const auto& [m, p] : run.pi) {
          EXPECT_NEAR(p, c.pi(m), 1e-5);
          total += p;
        }
        // Single entries may carry the error of the iteration, hence 1e-5 above, but the sum must
        // be 1 up to rounding. A result that had merely converged, without being normalized, would
        // not meet this.
        EXPECT_NEAR(total, 1, 1e-12);
        // The reachable states of each of these nets form one closed class, so a terminal
        // component must be found, be ergodic and be reached with probability 1.
        EXPECT_NE(run.out.find("\n-> Found terminal SCC: "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(" is ergodic ? 1\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("prob 1.000000\n"), std::string::npos) << run.out;
      }
    }
  }
}

// The table of the choices: which solver, which message.
TEST_F(Solvers, TheChoicesPickTheirSolverAndSayWhenTheyFallBack) {
  // pick takes a generator out of Choices, and created tests the dynamic type of the solver it
  // returns. homogeneous is handed on to getSolver: true for the steady-state equations, false for
  // a linear system.
  struct Case {
    const char* andl;
    kelvor::options::LINSolverGen* (*pick)(Choices&);
    bool homogeneous;
    const char* message;  // null: nothing printed
    bool (*created)(SolverB*);
  };
  // The return type is spelled out because pick points to a function that returns the base
  // pointer. With deduced types the three lambdas would return three different pointer types and
  // would not convert to it.
  const auto jacobi = [](Choices& c) -> kelvor::options::LINSolverGen* { return &c.jacobi; };
  const auto pseudo = [](Choices& c) -> kelvor::options::LINSolverGen* { return &c.pseudo; };
  const auto gauss = [](Choices& c) -> kelvor::options::LINSolverGen* { return &c.gaussSeidel; };
  // On the closed net each choice gets an instance of its own. On kOpen, Jacobi keeps C09 and only
  // prints a note, while both sweeps are replaced by C16 with a message. This holds for
  // homogeneous systems alone: with false the same net gives C10, C15 and C18 without a word.
  const Case cases[] = {
      {kOnOff, jacobi, true, nullptr, [](SolverB* s) { return dynamic_cast<LinearEquationSystemSolver<C09>*>(s) != nullptr; }},
      {kOpen, jacobi, true, "\nnot backward closed\n",
       [](SolverB* s) { return dynamic_cast<LinearEquationSystemSolver<C09>*>(s) != nullptr; }},
      {kGspn, jacobi, true, "\nnot backward closed\n",
       [](SolverB* s) { return dynamic_cast<LinearEquationSystemSolver<C09>*>(s) != nullptr; }},
      {kOpen, jacobi, false, nullptr, [](SolverB* s) { return dynamic_cast<LinearEquationSystemSolver<C10>*>(s) != nullptr; }},
      {kOnOff, pseudo, true, "PseudoGaussSeidelSteadyState\n",
       [](SolverB* s) { return dynamic_cast<LinearEquationSystemSolver<C14>*>(s) != nullptr; }},
      {kOpen, pseudo, true,
       "The CTMC is not closed under backward firing, Pseudo-Gauss-Seidel is not available! Using Jacobi!\n",
       [](SolverB* s) { return dynamic_cast<LinearEquationSystemSolver<C16>*>(s) != nullptr; }},
      {kOpen, pseudo, false, nullptr, [](SolverB* s) { return dynamic_cast<LinearEquationSystemSolver<C15>*>(s) != nullptr; }},
      {kOnOff, gauss, true, nullptr, [](SolverB* s) { return dynamic_cast<LinearEquationSystemSolver<C17>*>(s) != nullptr; }},
      {kOpen, gauss, true,
       "The CTMC is not closed under backward firing, Gauss-Seidel is not available! Using Jacobi!\n",
       [](SolverB* s) { return dynamic_cast<LinearEquationSystemSolver<C16>*>(s) != nullptr; }},
      {kOpen, gauss, false, nullptr, [](SolverB* s) { return dynamic_cast<LinearEquationSystemSolver<C18>*>(s) != nullptr; }},
  };
  for (const Case& c : cases) {
    ChainKit kit(c.andl);
    SolverOptions solverOptions(kit.options);
    // kGspn has immediate transitions, so its states must come from the stochastic firing rule;
    // plain reachability would also fire timed transitions in vanishing markings.
    auto chain = stochasticChain(kit);
    Choices choices;
    kelvor::options::LINSolverGen* gen = c.pick(choices);
    SCOPED_TRACE(gen->getDesc() + (c.homogeneous ? " homogeneous " : " linear ") + c.andl);
    ComputationVectors vectors;
    ProbVector result(chain->getStateIndex().getStateNr(), true);
    vectors.result = &result;
    testing::internal::CaptureStdout();
    std::unique_ptr<SolverB> solver(gen->getSolver(chain.get(), 2, vectors, c.homogeneous));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(c.created(solver.get()));
    if (c.message == nullptr) {
      // A null message stands for silence about the choice. Without this loop a needless note
      // would pass, because created looks at the type alone.
      for (const char* other : {"not backward closed", "PseudoGaussSeidelSteadyState", "Using Jacobi"})
        EXPECT_EQ(out.find(other), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    testing::internal::CaptureStdout();
    solver.reset();
    testing::internal::GetCapturedStdout();
  }
}

using SolversDeathTest = Solvers;

// Unlike a net that is not closed, a net with immediate transitions gets no Jacobi in place of the
// sweep: the process ends with code 1 for both kinds of system. The exit is expected from
// getSolver itself, so the bundle passed in has no vector set.
TEST_F(SolversDeathTest, TheSweepsRefuseNetsWithImmediateTransitions) {
  ChainKit kit(kGspn);
  SolverOptions solverOptions(kit.options);
  auto chain = stochasticChain(kit);
  Choices choices;
  for (bool homogeneous : {true, false}) {
    ComputationVectors vectors;
    EXPECT_EXIT(choices.pseudo.getSolver(chain.get(), 1, vectors, homogeneous), testing::ExitedWithCode(1),
                "The Pseudo-Gauss-Seidel method is only available for pure stochastic Petri nets!\n This net contains "
                "immediate transitions! Try Jacobi!");
    EXPECT_EXIT(choices.gaussSeidel.getSolver(chain.get(), 1, vectors, homogeneous), testing::ExitedWithCode(1),
                "The Gauss-Seidel method is only available for pure stochastic Petri nets!\n This net contains "
                "immediate transitions! Try Jacobi!");
  }
}

// Exit rates with absorbing states, published to the embedded kernels, and
// recomputed on every call.
TEST_F(Solvers, SetAbsorbingStatesPrintsAndRecomputesTheExitRatesEveryTime) {
  ChainKit kit(kMM1K);
  SolverOptions solverOptions(kit.options);
  // Caching at level 0 of the one-place net: the flipped level must stay
  // off the terminals.
  auto chain = kit.chain();
  ASSERT_EQ(chain->getCacheLevel(), 0u);
  const unsigned long n = chain->getStateIndex().getStateNr();
  const std::vector<Marking> states = markingsByIndex(*chain);
  ProbVector diag(n, true), result(n, true);
  // No exit rate is negative, so an entry that the run fails to write keeps -1 and shows up in the
  // comparison below.
  diag = -1.0;
  ComputationVectors vectors;
  vectors.diag = &diag;
  vectors.result = &result;
  Choices choices;
  testing::internal::CaptureStdout();
  std::unique_ptr<SolverB> solver(choices.jacobi.getSolver(chain.get(), 1, vectors, false));
  const vesk::idd::Idd full = kit.dd({kit.at("queue", 4, kit.initial())});
  // The second call, with the same set, must do the whole work again. If the first result were
  // reused, the counts of 2 below would be 1.
  EXPECT_TRUE(solver->setAbsorbingStates(full));
  EXPECT_TRUE(solver->setAbsorbingStates(full));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(occurrences(out, "#absorbing states: 1/5\n"), 2) << out;
  EXPECT_EQ(occurrences(out, "Computing exit rates ..."), 2) << out;
  EXPECT_EQ(occurrences(out, "finished ("), 2) << out;
  EXPECT_EQ(MVE::diag, &diag);
  EXPECT_EQ(chain->getCacheLevel(), 0u);
  for (unsigned long i = 0; i < n; ++i) {
    const uint32_t k = states[i][0];
    // Queue 4 could still serve with rate 2, but as an absorbing state it gets 0. Queue 0 has 1.5,
    // and queues 1 to 3 have 1.5 + 2 = 3.5. This solver keeps the rates themselves in diag,
    // whereas the next-step solver below leaves their inverses there.
    const double exit = k == 4 ? 0.0 : (k < 4 ? 1.5 : 0) + (k > 0 ? 2 : 0);
    EXPECT_DOUBLE_EQ(diag[i], exit) << "queue " << k;
  }
  testing::internal::CaptureStdout();
  solver.reset();
  testing::internal::GetCapturedStdout();
}

// An interrupt inside the exit-rate run leaves the copy count and the cache
// level as they were.
TEST_F(Solvers, AnInterruptedExitRateRunRestoresTheSettings) {
  ChainKit kit(kCounter);
  SolverOptions solverOptions(kit.options);
  // Level 0: the exit rates would cache at level 1.
  auto chain = kit.chain(2);
  const unsigned level = chain->getCacheLevel();
  ASSERT_EQ(level, 0u);
  const unsigned long n = chain->getStateIndex().getStateNr();
  ProbVector diag(n, true), result(n, true);
  ComputationVectors vectors;
  vectors.diag = &diag;
  vectors.result = &result;
  Choices choices;
  testing::internal::CaptureStdout();
  {
    std::unique_ptr<SolverB> solver(choices.jacobi.getSolver(chain.get(), 2, vectors, true));
    // The values 3 and 7 differ from the 1 and 0 that a reset leaves, so the checks below can tell
    // restored settings from settings that were merely reset.
    kelvor::sidd::ExtractionMULTI::getInstance().copyCount = 3;
    kelvor::sidd::ExtractionMULTI::getInstance().statesPerCopy = 7;
    // Raising the flag before the call makes the interrupt independent of timing. The flag is
    // process-wide and has to be lowered right after the throw, or later work in this process
    // could be interrupted as well.
    PROG_WAS_INTERRUPTED = true;
    vesk::idd::Idd none;
    EXPECT_THROW(solver->setAbsorbingStates(none), vesk::exc::InterruptExc);
    PROG_WAS_INTERRUPTED = false;
    EXPECT_EQ(kelvor::sidd::ExtractionMULTI::getInstance().copyCount, 3u);
    EXPECT_EQ(kelvor::sidd::ExtractionMULTI::getInstance().statesPerCopy, 7u);
    EXPECT_EQ(chain->getCacheLevel(), level);
  }
  testing::internal::GetCapturedStdout();
}

// One product with the jump matrix: sum_j R(i, j) / E(i) x(j).
TEST_F(Solvers, TheNextSolverMultipliesWithTheEmbeddedJumpMatrix) {
  // Every reachable state of these three nets has an exit, which the divisions by exits further
  // down need.
  for (const char* andl : {kCounter, kMM1K, kOpen}) {
    ChainKit kit(andl);
    SolverOptions solverOptions(kit.options);
    auto chain = kit.chain();
    const unsigned long n = chain->getStateIndex().getStateNr();
    const std::vector<Marking> states = markingsByIndex(*chain);
    const std::vector<RateEntry> entries = rateEntries(kit, *chain, states);
    ProbVector x(n, true), diag(n, true), tmp(n, true);
    x = 5.0;
    tmp = 5.0;
    ComputationVectors vectors;
    // initial and result name the same vector, so solve takes its input from x and leaves the
    // product there. That overwrites the input, and start keeps the copy from which the expected
    // product is computed.
    vectors.initial = &x;
    vectors.result = &x;
    vectors.diag = &diag;
    vectors.tmp = &tmp;
    testing::internal::CaptureStdout();
    {
      NextSolver<C11> solver(chain.get(), 4, vectors);
      for (unsigned long i = 0; i < n; ++i) EXPECT_EQ(x[i], 0.0);
      vesk::idd::Idd none;
      // The set is empty, but the call is still needed before the solve, because it is the step
      // that computes the exit rates into diag.
      solver.setAbsorbingStates(none);
      // The fixed seed repeats the same input in every run. Uneven entries matter: each row of the
      // jump matrix sums to 1, so a constant vector would be reproduced even if entries went to
      // the wrong column.
      std::mt19937 rng(5);
      std::uniform_real_distribution<double> u(0.0, 1.0);
      std::vector<double> start(n), exits(n, 0.0);
      for (unsigned long i = 0; i < n; ++i) x[i] = start[i] = u(rng);
      for (const RateEntry& e : entries) exits[e.row] += e.rate;
      solver.solve(0);
      std::vector<double> expected(n, 0.0);
      // For the counter at A = 1 the rates are 0.5 to A = 0 and 2 to A = 2, so exits is 2.5 and
      // the expected value is 0.2 times the start value of A = 0 plus 0.8 times that of A = 2.
      for (const RateEntry& e : entries) expected[e.row] += e.rate / exits[e.row] * start[e.col];
      for (unsigned long i = 0; i < n; ++i) {
        EXPECT_NEAR(x[i], expected[i], 1e-12) << andl << " " << i;
        EXPECT_DOUBLE_EQ(diag[i], 1 / exits[i]);
      }
    }
    testing::internal::GetCapturedStdout();
  }
}

// Gauss-Seidel iterates on the caller's vector itself, cleared first.
TEST_F(Solvers, GaussSeidelWorksInPlaceOnTheClearedResult) {
  ChainKit kit(kCounter);
  SolverOptions solverOptions(kit.options);
  auto chain = kit.chain();
  const unsigned long n = chain->getStateIndex().getStateNr();
  Choices choices;
  for (bool homogeneous : {true, false}) {
    ProbVector result(n, true);
    result = 7.0;
    ComputationVectors vectors;
    vectors.result = &result;
    testing::internal::CaptureStdout();
    std::unique_ptr<SolverB> solver(choices.gaussSeidel.getSolver(chain.get(), 4, vectors, homogeneous));
    for (unsigned long i = 0; i < n; ++i) EXPECT_EQ(result[i], 0.0);
    // The work vector shares its storage with the result, since a Gauss-Seidel sweep reads values
    // it has written earlier in the same sweep. That makes the sweep sequential, and of the 4
    // threads asked for the engine keeps 1.
    EXPECT_EQ(solver->tmp()->content(), result.content());
    EXPECT_EQ(solver->initialDistribution(), &result);
    EXPECT_EQ(solver->getEngine().threads(), 1u);
    solver.reset();
    testing::internal::GetCapturedStdout();
  }
}

// The plain homogeneous steps oscillate on these periodic jump chains; the
// solvers damp them.
TEST_F(Solvers, UndampedHomogeneousStepsRunToTheBoundAndTheDampedOnesConverge) {
  // The loop must run over the shared constants and not over copies of their text, because the
  // queue is recognised further down by comparing the pointer andl with kMM1K.
  for (const char* andl : {kOnOff, kCounter, kMM1K}) {
    ChainKit kit(andl);
    SolverOptions solverOptions(kit.options);
    // The bound has to suit both branches below: undamped runs must reach it and exit, and damped
    // ones must converge before it.
    kit.options.maxIterations.setValue(3000);
    auto chain = kit.chain();
    const unsigned long n = chain->getStateIndex().getStateNr();
    Choices choices;
    for (auto* gen : {static_cast<kelvor::options::LINSolverGen*>(&choices.jacobi),
                      static_cast<kelvor::options::LINSolverGen*>(&choices.pseudo)}) {
      for (bool statesPartition : {false, true}) {
        // The states variant is built directly as C16 and makes no use of gen, so it runs once per
        // net, alongside jacobi.
        if (statesPartition && gen != &choices.jacobi) continue;
        SCOPED_TRACE(std::string(andl) + " " + gen->getDesc() + (statesPartition ? " states" : ""));
        for (double omega : {1.0, 0.9}) {
          // The block sweep of one block is a Gauss-Seidel sweep on the two
          // smaller chains: it oscillates on the queue only.
          if (omega == 1.0 && gen == &choices.pseudo && andl != kMM1K) continue;
          ProbVector diag(n, true), result(n, true);
          ComputationVectors vectors;
          vectors.diag = &diag;
          vectors.result = &result;
          testing::internal::CaptureStdout();
          std::unique_ptr<SolverB> solver;
          if (statesPartition)
            solver = std::make_unique<LinearEquationSystemSolver<C16>>(chain.get(), 2, vectors);
          else
            solver.reset(gen->getSolver(chain.get(), 2, vectors, true));
          EXPECT_EQ(solver->getEngine().relaxation(), 0.9);
          solver->getEngine().setRelaxation(omega);
          // From the initial state: the uniform start has no share of the
          // oscillating mode on some of these chains.
          vesk::idd::Idd start = kit.net.m0();
          // All weight starts in one state. On the on/off chain a plain Jacobi step sets ON to 3 x
          // OFF and OFF to ON / 3, so (1, 0) becomes (0, 1/3) and then (1, 0) again, without end.
          // Keeping 0.1 of the old vector and taking 0.9 of the new one turns the factor -1 of
          // this swing into 0.1 - 0.9 = -0.8, and it dies out.
          solver->setInitialStates(start);
          vesk::idd::Idd none;
          solver->setAbsorbingStates(none);
          testing::internal::GetCapturedStdout();
          if (omega == 1.0) {
            // The solve runs in a child process, so the solver on this side stays unsolved and is
            // only destroyed below.
            EXPECT_EXIT(solver->solve(0), testing::ExitedWithCode(1),
                        "Solver reached no steady state but the specified maximum of iterations!");
          } else {
            testing::internal::CaptureStdout();
            solver->solve(0);
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(out.find("Iterations  3000"), std::string::npos) << out;
          }
          testing::internal::CaptureStdout();
          solver.reset();
          testing::internal::GetCapturedStdout();
        }
      }
    }
  }
}

// The bound is the run's: 1 ends the run even when converged, a negative
// value counts from 2^32 and lets the solve converge.
TEST_F(SolversDeathTest, TheIterationBoundIsTheRunsBound) {
  ChainKit kit(kOnOff);
  SolverOptions solverOptions(kit.options);
  auto chain = kit.chain();
  Choices choices;
  for (auto* gen : choices.all()) {
    // The option changes between two runs on one chain, so each run has to read it anew.
    kit.options.maxIterations.setValue(1);
    EXPECT_EXIT(steadyState(*chain, *gen), testing::ExitedWithCode(1),
                "Solver reached no steady state but the specified maximum of iterations!\n")
        << gen->getDesc();
    kit.options.maxIterations.setValue(-1);
    // This run is not wrapped in a death test: if -1 were taken as a bound already passed, the
    // whole test process would exit here.
    const SteadyRun run = steadyState(*chain, *gen);
    EXPECT_NEAR(run.pi.at({1, 0}), 0.75, 1e-5) << gen->getDesc();
  }
}

TEST_F(SolversDeathTest, PseudoGaussSeidelRefusesTheSparseEngine) {
  ChainKit kit(kOnOff);
  SolverOptions solverOptions(kit.options);
  solverOptions.sparse.setValue(true);
  auto chain = kit.chain();
  Choices choices;
  for (bool homogeneous : {true, false}) {
    EXPECT_EXIT(
        {
          ComputationVectors vectors;
          std::unique_ptr<SolverB> solver(choices.pseudo.getSolver(chain.get(), 1, vectors, homogeneous));
          solver->checkEngineSupport();
        },
        testing::ExitedWithCode(1), "Linear equation solver does not support the sparse engine!");
  }
  // The other instances accept it.
  ComputationVectors vectors;
  testing::internal::CaptureStdout();
  {
    std::unique_ptr<SolverB> solver(choices.jacobi.getSolver(chain.get(), 1, vectors, true));
    EXPECT_TRUE(solver->checkEngineSupport());
  }
  testing::internal::GetCapturedStdout();
}

// Jacobi's answer does not depend on the worker count, bit for bit.
TEST_F(Solvers, JacobiIsBitIdenticalForEveryThreadCount) {
  // p0 and p1 always share 3 tokens, p2 and p3 share 2, which gives 4 x 3 = 12 states. Four of the
  // five rates depend on the marking, so the sums mix terms of different size, and adding them in
  // another order could change the last bits.
  ChainKit kit(R"(spn [ring] {
places: p0 = 3; p1 = 0; p2 = 2; p3 = 0;
transitions:
  a : [p0 >= 1] : [p0 - 1] & [p1 + 1] : 1 + p2 + p3;
  b : [p1 >= 1] : [p1 - 1] & [p0 + 1] : 0.5 * p1 + 0.25;
  c : [p2 >= 1] : [p2 - 1] & [p3 + 1] : 0.75 + p0;
  d : [p3 >= 1] : [p3 - 1] & [p2 + 1] : 1.5 * p3;
  e : [p1 >= 1] & [p3 >= 1] : [p1 - 1] & [p0 + 1] & [p3 - 1] & [p2 + 1] : 2;
})");
  SolverOptions solverOptions(kit.options);
  auto chain = kit.chain();
  Choices choices;
  std::vector<double> first;
  for (uint32_t threads : {1u, 2u, 4u, 8u}) {
    // The run with one thread sets the reference. The others are compared by index and without any
    // tolerance, as rounding differences are just what this test looks for.
    const SteadyRun run = steadyState(*chain, choices.jacobi, threads);
    if (first.empty())
      first = run.byIndex;
    else
      EXPECT_EQ(run.byIndex, first) << threads;
  }
}

}  // namespace

namespace {

// A linear system through a vanishing state: the vanishing values come from
// their successors in every sweep, and the sweep still settles. From p0 the
// immediate switch in p1 reaches p3 before p2 with 2 / 3.
TEST_F(Solvers, JacobiSettlesALinearSystemThroughVanishingStates) {
  ChainKit kit(kGspn);
  SolverOptions solverOptions(kit.options);
  auto chain = stochasticChain(kit);
  const unsigned long n = chain->getStateIndex().getStateNr();
  Bundle bundle(n);
  Choices choices;
  const Marking m0 = kit.initial();
  vesk::idd::Idd goal = kit.dd({kit.at("p0", 0, kit.at("p3", 1, m0))});
  vesk::idd::Idd other = kit.dd({kit.at("p0", 0, kit.at("p2", 1, m0))});
  testing::internal::CaptureStdout();
  {
    std::unique_ptr<SolverB> solver(choices.jacobi.getSolver(chain.get(), 1, bundle.vectors, false));
    // goal counts as reached, with value 1. other is made absorbing along with it but is given no
    // value, so the path into it adds nothing and the initial marking gets 2/3 x 1 + 1/3 x 0.
    solver->setTrivialStates(goal);
    solver->setInitialStates(goal);
    solver->setAbsorbingStates(vesk::idd::unio(goal, other));
    solver->solve(0);
  }
  testing::internal::GetCapturedStdout();
  const std::vector<Marking> states = markingsByIndex(*chain);
  // The comparison is made for the initial marking alone. It is sure to be among the states,
  // because the reachability search behind the chain starts from it.
  for (unsigned long i = 0; i < n; ++i)
    if (states[i] == m0) {
      EXPECT_NEAR(bundle.r[i], 2.0 / 3, 1e-6);
    }
}

}  // namespace
