// Explicit fast adaptive uniformization against transients known in closed
// form: every grid row within the lost probability (times the largest
// token count that matters) plus a small slack; the choice of n; a raised
// maximal rate; the refused stepping interface.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/simulation/ExplicitFAU.h"
#include "analyser/simulation/SimKit.h"
#include "common/exc/Exc.h"

namespace kelvor::test {
namespace {

using kelvor::simulation::ExplicitFAU;

// One net with the closed form of one place's mean. A null andl stands for the on/off net read
// from the fixture file. The argument of mean is the time since the start, not the width of a row.
struct Transient {
  const char* name;
  const char* andl;
  const char* place;
  double stop;
  const char* split;
  std::function<double(double)> mean;
  // The lost probability times this bounds the error of a mean.
  double scale;
};

// The means solve linear equations. For on/off, p' = 3 (1 - p) - p from p = 1 gives 0.75 +
// exp(-4t) / 4; for immigration-death, m' = 2 - 0.5 m from 10 gives 4 + 6 exp(-0.5t). The scale is
// the largest token count of the place where there is one: 1 for a single token, 1000 for the
// decay. The unbounded X has none, so 50 is used, far above its start of 10 and its limit of 4.
const Transient kTransients[] = {
    {"A -> B at 2", "spn [ab] { places: A = 1; B = 0; transitions: t : [A >= 1] : [A - 1] & [B + 1] : 2; }", "B", 1,
     "4", [](double t) { return 1 - std::exp(-2 * t); }, 1},
    {"Erlang-3 into D, rates 1",
     "spn [erl] { places: A = 1; B = 0; C = 0; D = 0; transitions: a : [A >= 1] : [A - 1] & [B + 1] : 1; "
     "b : [B >= 1] : [B - 1] & [C + 1] : 1; c : [C >= 1] : [C - 1] & [D + 1] : 1; }",
     "D", 2, "4", [](double t) { return 1 - std::exp(-t) * (1 + t + t * t / 2); }, 1},
    {"on/off, ON -> OFF at 1, OFF -> ON at 3", nullptr, "ON", 3, "6",
     [](double t) { return 0.75 + std::exp(-4 * t) / 4; }, 1},
    // Steps of more than eight sub-intervals each: together they may drop
    // no more than eight would.
    {"on/off over a long horizon", nullptr, "ON", 1e5, "2", [](double t) { return 0.75 + std::exp(-4 * t) / 4; }, 1},
    // Probability passes the vanishing V at once, a quarter to B.
    {"A -> V at 1, V -> B or C by weights 1 : 3",
     "gspn [v] { places: A = 1; V = 0; B = 0; C = 0; transitions: a : [A >= 1] : [A - 1] & [V + 1] : 1; "
     "b : [V >= 1] : [V - 1] & [B + 1] : ImmediateFiring(1); c : [V >= 1] : [V - 1] & [C + 1] : ImmediateFiring(3); }",
     "C", 10, "5", [](double t) { return 0.75 * (1 - std::exp(-t)); }, 1},
    {"decay of 1000 at 0.1 A", "spn [decay] { places: A = 1000; transitions: d : [A >= 1] : [A - 1] : 0.1 * A; }", "A",
     10, "2", [](double t) { return 1000 * std::exp(-0.1 * t); }, 1000},
    // An unbounded chain: only pruning keeps it finite.
    {"immigration at 2, death at 0.5 X",
     "spn [immdeath] { places: X = 10; transitions: in : : [X + 1] : 2; out : [X >= 1] : [X - 1] : 0.5 * X; }", "X", 6,
     "3", [](double t) { return 4 + (10 - 4) * std::exp(-0.5 * t); }, 50},
};

// The simulation is made from the model and the options, so sim is declared last: it is built
// after them and destroyed before them.
struct Computed {
  ChainKit kit;
  std::unique_ptr<kelvor::ctmc::MarkovModel> model;
  SimOptionSet options;
  std::unique_ptr<kelvor::simulation::Simulation<ExplicitFAU>> sim;
  Computed(const std::string& andl, double stop, const std::string& split, int runs)
      : kit(andl), model(kit.model()) {
    options.set(runs, stop, split);
    // The option is created once and never deleted, so one object serves each Computed and
    // outlives them all. It joins the registry before the simulation is built.
    static auto* naive = new kelvor::options::BasicOption<bool>("poisson-naive", "", true, "");
    joinRegistry(*naive);
    sim = std::make_unique<kelvor::simulation::Simulation<ExplicitFAU>>(*model, options.record);
  }
};

TEST(ExplicitFAU, EveryRowMeetsTheTransientWithinTheLostProbability) {
  for (const Transient& f : kTransients) {
    SCOPED_TRACE(f.name);
    // The run count must not divide the computed expectations.
    Computed c(f.andl != nullptr ? std::string(f.andl) : sourceFile("tests/e2e/fixtures/onoff.andl"), f.stop, f.split,
               7);
    ExplicitFAU& fau = c.sim->getStepAlgorithm();
    // This calls the engine directly, without the driver, and passes the run count of 7 on to it.
    fau.start(7);
    EXPECT_LT(fau.getLostProbability(), 1e-5);
    // The lower bound leaves room for rounding, which can push a loss of about zero slightly below
    // it.
    EXPECT_GE(fau.getLostProbability(), -1e-12);
    const auto& sums = fau.getMarkingSums();
    const uint32_t p = placeIdx(c.kit, f.place);
    const auto& widths = c.options.record.getIntervalSplit().getPoints();
    ASSERT_EQ(sums.size(), widths.size() + 1);
    double t = 0;
    for (size_t r = 0; r < sums.size(); ++r) {
      // Row 0 is the start, and row r lies at the sum of the first r widths. For A -> B with stop
      // 1 and four intervals, row 2 is at 0.5, where the mean is 1 - exp(-1), about 0.632.
      if (r > 0) t += widths[r - 1];
      EXPECT_NEAR(sums[r][p], f.mean(t), f.scale * fau.getLostProbability() + 1e-9) << "row " << r << " at t = " << t;
    }
  }
}

// The Kanban system with N = 1, written out here so that the oracle's
// generator does not come from the net reader: (inputs, outputs, rate).
struct KanbanTrans {
  // A transition needs and takes one token from each place of in and adds one to each place of
  // out.
  std::vector<std::string> in, out;
  double rate;
};
// The oracle numbers its places in this order. The model may number them differently, so
// comparisons go through placeIdx by name.
const std::vector<std::string> kKanbanPlaces = {"Pkan1", "Pm1", "Pback1", "Pout1", "Pkan2", "Pm2", "Pback2", "Pout2",
                                                "Pkan3", "Pm3", "Pback3", "Pout3", "Pkan4", "Pm4", "Pback4", "Pout4"};
// Each transition keeps one token in each of the four groups of places with the same digit. Groups
// 2 and 3 enter and leave their Pkan places together, so that pair has 1 + 3 * 3 = 10 states, and
// with 4 states each for groups 1 and 4 there are 160 markings.
std::vector<KanbanTrans> kanbanTransitions() {
  std::vector<KanbanTrans> ts = {{{"Pkan1"}, {"Pm1"}, 1.0}};
  for (const std::string c : {"1", "2", "3", "4"}) {
    ts.push_back({{"Pm" + c}, {"Pback" + c}, 0.36});
    ts.push_back({{"Pback" + c}, {"Pm" + c}, 0.3});
    ts.push_back({{"Pm" + c}, {"Pout" + c}, 0.84});
  }
  ts.push_back({{"Pout1", "Pkan2", "Pkan3"}, {"Pkan1", "Pm2", "Pm3"}, 0.4});
  ts.push_back({{"Pout2", "Pout3", "Pkan4"}, {"Pkan2", "Pkan3", "Pm4"}, 0.5});
  ts.push_back({{"Pout4"}, {"Pkan4"}, 0.9});
  return ts;
}

std::string kanbanAndl() {
  std::ostringstream a;
  a << "spn [kanban1] { places: ";
  for (const auto& p : kKanbanPlaces) a << p << " = " << (p.rfind("Pkan", 0) == 0 ? 1 : 0) << "; ";
  a << "transitions: ";
  int i = 0;
  // Writes, for example, t1 : [Pm1 >= 1] : [Pm1 - 1] & [Pback1 + 1] : 0.36; for the second
  // transition. The outputs can always begin with & because no transition lacks an input.
  for (const KanbanTrans& t : kanbanTransitions()) {
    a << "t" << i++ << " : ";
    for (size_t k = 0; k < t.in.size(); ++k) a << (k ? " & " : "") << "[" << t.in[k] << " >= 1]";
    a << " : ";
    for (size_t k = 0; k < t.in.size(); ++k) a << (k ? " & " : "") << "[" << t.in[k] << " - 1]";
    for (const auto& o : t.out) a << " & [" << o << " + 1]";
    a << " : " << t.rate << "; ";
  }
  a << "}";
  return a.str();
}

// Mean tokens per place at time t: the reachable markings by breadth-first
// search and plain uniformisation with Poisson weights.
std::vector<double> kanbanMeans(double t) {
  std::map<std::string, size_t> at;
  for (size_t i = 0; i < kKanbanPlaces.size(); ++i) at[kKanbanPlaces[i]] = i;
  using M = std::vector<int>;
  std::vector<M> states;
  std::map<M, size_t> index;
  std::vector<std::vector<std::pair<size_t, double>>> arcs;
  M m0(kKanbanPlaces.size(), 0);
  for (size_t i = 0; i < kKanbanPlaces.size(); ++i) m0[i] = kKanbanPlaces[i].rfind("Pkan", 0) == 0 ? 1 : 0;
  states.push_back(m0);
  index[m0] = 0;
  // The vector is its own queue: markings found on the way are appended, and the loop ends when
  // none is left unexpanded. The marking is copied into m because push_back may move the elements.
  for (size_t s = 0; s < states.size(); ++s) {
    arcs.emplace_back();
    for (const KanbanTrans& tr : kanbanTransitions()) {
      M m = states[s];
      bool en = true;
      for (const auto& p : tr.in) en = en && m[at[p]] >= 1;
      if (!en) continue;
      for (const auto& p : tr.in) --m[at[p]];
      for (const auto& p : tr.out) ++m[at[p]];
      // The number offered to emplace is the one a new marking gets by the push_back that follows,
      // so index and states stay in step. A known marking keeps its old number.
      auto [it, fresh] = index.emplace(m, states.size());
      if (fresh) states.push_back(m);
      arcs[s].push_back({it->second, tr.rate});
    }
  }
  // Uniformisation needs a rate no smaller than any exit rate, or the probability of staying, 1 -
  // out / lambda, would turn negative. Here it is 4.8, reached with all four tokens in Pm places:
  // 4 * (0.36 + 0.84).
  double lambda = 0;
  for (const auto& a : arcs) {
    double out = 0;
    for (const auto& [to, r] : a) out += r;
    lambda = std::max(lambda, out);
  }
  std::vector<double> pi(states.size(), 0.0), acc(states.size(), 0.0);
  pi[0] = 1;
  // The first Poisson weight is exp(-4.8 * 5) = exp(-24) at the later time, still far from
  // underflow.
  double weight = std::exp(-lambda * t), total = 0;
  // The sum stops once the weights cover all but 1e-15. The limit on k ends the loop even if
  // rounding keeps total below that.
  for (int k = 0; total < 1 - 1e-15 && k < 100000; ++k) {
    // pi holds the distribution after k jumps, so it must be added with weight k before it is
    // advanced.
    for (size_t s = 0; s < states.size(); ++s) acc[s] += weight * pi[s];
    total += weight;
    std::vector<double> next(states.size(), 0.0);
    for (size_t s = 0; s < states.size(); ++s) {
      double out = 0;
      for (const auto& [to, r] : arcs[s]) {
        next[to] += pi[s] * r / lambda;
        out += r;
      }
      next[s] += pi[s] * (1 - out / lambda);
    }
    pi = std::move(next);
    // Turns the Poisson weight of k into that of k + 1 without computing a factorial.
    weight *= lambda * t / (k + 1);
  }
  std::vector<double> mean(kKanbanPlaces.size(), 0.0);
  for (size_t s = 0; s < states.size(); ++s)
    for (size_t i = 0; i < mean.size(); ++i) mean[i] += acc[s] * states[s][i];
  return mean;
}

TEST(ExplicitFAU, KanbanOfOneMeetsItsTransientAtOneAndFive) {
  // This split with stop 5 gives three rows, at 0, 1 and 5.
  Computed c(kanbanAndl(), 5, "1:1,1", 1);
  ExplicitFAU& fau = c.sim->getStepAlgorithm();
  fau.start(1);
  const auto& sums = fau.getMarkingSums();
  ASSERT_EQ(sums.size(), 3u);
  // The engine must have held each reachable marking, 160 in all, at its fullest.
  EXPECT_EQ(fau.getStates().highWater(), 160u);
  // No place holds more than one token, so the lost probability bounds the error without a factor.
  const double tol = fau.getLostProbability() + 1e-9;
  for (const auto& [row, t] : {std::pair<size_t, double>{1, 1.0}, {2, 5.0}}) {
    const std::vector<double> oracle = kanbanMeans(t);
    for (size_t i = 0; i < kKanbanPlaces.size(); ++i)
      EXPECT_NEAR(sums[row][placeIdx(c.kit, kKanbanPlaces[i])], oracle[i], tol) << kKanbanPlaces[i] << " at " << t;
  }
}

TEST(ExplicitFAU, TheEngineWritesTheExpectationsUndivided) {
  Computed c(kTransients[0].andl, 1, "1", 5);
  // Here the run goes through the driver with a run count of 5, and the sum must still be the
  // plain expectation 0.8647, neither multiplied nor divided by 5.
  c.sim->start();
  const uint32_t b = placeIdx(c.kit, "B");
  EXPECT_NEAR(c.sim->getMarkingSums()[1][b], 1 - std::exp(-2.0), 1e-6);
}

TEST(ExplicitFAU, TheNumberOfSubIntervals) {
  struct Case {
    unsigned steps;
    double d, lambda;
    unsigned n;
  };
  // The Poisson parameter of a sub-interval stays at most 2^14.
  const double c = 16384.0;
  // A given count is used as it is, and a length of at most 1 gets one sub-interval whatever the
  // rate. The longer lengths get at least 8, and more once length * rate / 2^14 exceeds that: 2 *
  // 5 * 2^14 / 2^14 = 10, and 9 * (8 / 9) * 1.5 = 12.
  const Case cases[] = {{5, 100, 1, 5},
                        {0, 1, 1e9, 1},
                        {0, 0.5, 3, 1},
                        {0, 2, 0, 8},
                        {0, 2, c * 4, 8},
                        {0, 2, c * 5, 10},
                        {0, 100, c, 100},
                        {0, 9, c * 8 / 9 * 1.5, 12},
                        // 2^14 (2^32 - 1): the last count a run can take.
                        {0, 4294967295.0, c, 4294967295u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.steps << " " << c.d << " " << c.lambda);
    EXPECT_EQ(ExplicitFAU::chooseSteps(c.steps, c.d, c.lambda), c.n);
  }
}

// A count past 32 bits once wrapped (or came out 0, skipping the interval).
TEST(ExplicitFAU, ANumberOfSubIntervalsBeyondARunIsRefused) {
  // At a rate of 2^14 the count equals the length, so the first value is one past the largest
  // accepted. The other two do not fit 64 bits either, so the size has to be checked while it is
  // still a floating-point number.
  for (const double d : {4294967296.0, 1e30, 1e300}) {
    SCOPED_TRACE(d);
    try {
      ExplicitFAU::chooseSteps(0, d, 16384.0);
      ADD_FAILURE() << "no refusal";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_NE(e.getMsg().find("more than the 4294967295 steps of a uniformisation run"), std::string::npos)
          << e.getMsg();
    }
  }
}

TEST(ExplicitFAU, ATooSmallMaximalRateIsRaisedOnceWithTheSameResult) {
  static auto* lambda = new kelvor::options::BasicOption<double>("appr-lambda", "assumed maximal exit rate ");
  Computed c(kTransients[0].andl, 1, "4", 1);
  // The option joins after the simulation is built but before start, which is early enough for the
  // engine to see the value 0.5.
  joinRegistry(*lambda);
  lambda->setValue(0.5);
  ExplicitFAU& fau = c.sim->getStepAlgorithm();
  testing::internal::CaptureStdout();
  fau.start(1);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string line = "Max Lambda = 0.500000 is to small, found Lambda = 2.000000 \n";
  ASSERT_NE(out.find(line), std::string::npos) << out;
  // Searching again from one character further shows that the line is printed once for all four
  // intervals: the raised rate is kept, not found anew in each.
  EXPECT_EQ(out.find(line, out.find(line) + 1), std::string::npos) << out;
  EXPECT_EQ(fau.getMaxLambda(), 2.0);
  EXPECT_NEAR(fau.getMarkingSums()[4][placeIdx(c.kit, "B")], 1 - std::exp(-2.0), 1e-6);
  EXPECT_NEAR(fau.getMarkingSums()[2][placeIdx(c.kit, "B")], 1 - std::exp(-1.0), 1e-6);
}

TEST(ExplicitFAU, SteppingEndsTheProgram) {
  Computed c(kTransients[0].andl, 1, "", 1);
  // The statement runs in a child process, so the exit does not end the test program.
  EXPECT_EXIT(c.sim->next(true), testing::ExitedWithCode(1),
              "explicit fast adaptive uniformization engine doesn't support this!");
}

// Probability caught in a ring of vanishing markings would pass round it
// for ever: an error naming the ring's transitions. A ring with a way out
// of weight 0.001 keeps passing for tens of thousands of passes, past the
// point where the ring is searched, and then lets B get A's share.
TEST(ExplicitFAU, ProbabilityCaughtInARingOfImmediateTransitionsIsRefused) {
  // The initial marking already enables an immediate transition, and the token circles through A,
  // B and C without ever reaching a marking where time can pass.
  Computed ring(
      "gspn [ring] { places: A = 1; B = 0; C = 0; transitions: i1 : [A >= 1] : [A - 1] & [B + 1] : ImmediateFiring(1); "
      "i2 : [B >= 1] : [B - 1] & [C + 1] : ImmediateFiring(1); i3 : [C >= 1] : [C - 1] & [A + 1] : ImmediateFiring(1); "
      "}",
      1, "4", 1);
  // The text stays empty if nothing is thrown, and then both searches below fail.
  std::string message;
  try {
    ring.sim->getStepAlgorithm().start(1);
  } catch (const std::exception& e) {
    message = e.what();
  }
  EXPECT_NE(message.find("the immediate transitions i1, i2, i3 fire for ever from the marking "), std::string::npos)
      << message;
  EXPECT_NE(message.find(": each of the 3 markings they reach enables an immediate transition"), std::string::npos)
      << message;

  // At W the token leaves for B with probability 0.001 / 1.001, about 1 in 1001, so after 10000
  // rounds of two firings about exp(-10) of it is still circling. The ring takes no time, so B
  // must get what the rate 1 of a gives by time 1, 1 - exp(-1).
  Computed out(
      "gspn [out] { places: A = 1; V = 0; W = 0; B = 0; transitions: a : [A >= 1] : [A - 1] & [V + 1] : 1; "
      "vw : [V >= 1] : [V - 1] & [W + 1] : ImmediateFiring(1); wv : [W >= 1] : [W - 1] & [V + 1] : ImmediateFiring(1); "
      "wb : [W >= 1] : [W - 1] & [B + 1] : ImmediateFiring(0.001); }",
      1, "4", 1);
  ExplicitFAU& fau = out.sim->getStepAlgorithm();
  fau.start(1);
  EXPECT_NEAR(fau.getMarkingSums()[4][placeIdx(out.kit, "B")], 1 - std::exp(-1.0), 1e-5);
}

}  // namespace
}  // namespace kelvor::test
