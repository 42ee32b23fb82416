// The simulative analyses against closed forms and a transient computed
// here by uniformisation, with fixed seeds; tolerances are z sqrt(p(1-p)/R),
// z the 99.9 % quantile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/simulation/RewardBinding.h"
#include "analyser/simulation/SimKit.h"
#include "analyser/simulation/SimulativeCumulative.h"
#include "analyser/simulation/SimulativePerformability.h"
#include "analyser/simulation/SimulativeSteadyState.h"
#include "analyser/simulation/SimulativeTransient.h"
#include "analyser/simulation/SimulatorChoices.h"
#include "common/exc/Exc.h"
#include "common/formula/ILFormula.h"

namespace kelvor::test {
namespace {

using kelvor::ctmc::MarkovModel;
using Formula = vesk::il::ILFormula;
using Store = kelvor::simulation::analysis::Store;
using Marking = std::vector<unsigned>;

// The single token moves from A to B at rate 2 and nothing can fire after that, so {0, 1} is
// absorbing. The time to the firing is exponential, P(fired by y) = 1 - exp(-2y), which the
// performability cases rely on.
const char* const kDecay = "spn [decay] { places: A = 1; B = 0; transitions: d : [A >= 1] : [A - 1] & [B + 1] : 2; }";
// The only transition needs a token on p and there is none, so the initial marking {0, 0} is
// already dead and a run never leaves it.
const char* const kStuck = "spn [stuck] { places: p = 0; q = 0; transitions: t : [p >= 1] : [p - 1] & [q + 1] : 1; }";

enum class Kind { transient, cumulative, steadyState };

// A net, its model, the options and the direct method as the element.
struct AnalysisKit {
  // Must stay declared before model: members are initialised in declaration order, and model is
  // built by calling kit.model().
  ChainKit kit;
  std::unique_ptr<MarkovModel> model;
  SimOptionSet options;
  kelvor::options::GillespieSimulation element{"1"};
  std::ostringstream out;

  AnalysisKit(const std::string& andl, int runs, double stop, const std::string& split = "", int threads = 1)
      : kit(andl), model(kit.model()) {
    options.set(runs, stop, split, threads);
  }

  // The caller owns the result. It is handed this kit's model, options, element and output stream,
  // so the tests declare the kit first and it is destroyed after the analyser.
  std::unique_ptr<kelvor::simulation::SimulativeAnalyser> make(Kind kind) {
    switch (kind) {
      case Kind::transient:
        return std::make_unique<kelvor::simulation::SimulativeTransient<MarkovModel, Formula>>(*model, options.record,
                                                                                               element, out);
      case Kind::cumulative:
        return std::make_unique<kelvor::simulation::SimulativeCumulative<MarkovModel, Formula>>(*model, options.record,
                                                                                                element, out);
      case Kind::steadyState:
        return std::make_unique<kelvor::simulation::SimulativeSteadyState<MarkovModel, Formula>>(*model, options.record,
                                                                                                 element, out);
    }
    // The switch covers all three kinds; this is reached only by a value outside the enumeration.
    return nullptr;
  }
};

// The reported value of a marking; 0 when the store never met it.
double valueOf(const Store& store, const Marking& m) {
  // A linear scan over the indices handed out so far. Indices of inactive states lie in this range
  // too, hence the isActive test before a value is accepted.
  for (uint64_t i = 0; i < store.highWater(); ++i) {
    const auto index = static_cast<Store::Index>(i);
    const auto counts = store.marking(index);
    // Whole vectors are compared, so m needs one count for each place of the net, in the net's
    // place order; a shorter marking matches nothing and yields 0.
    if (store.isActive(index) && Marking(counts.begin(), counts.end()) == m) return store.node(index).reported();
  }
  return 0;
}

// Unlike valueOf, this does not skip inactive states, and the values come in index order.
// Comparing two such vectors therefore also compares the order in which the states were numbered.
std::vector<double> values(const Store& store) {
  std::vector<double> v;
  for (uint64_t i = 0; i < store.highWater(); ++i) v.push_back(store.node(static_cast<Store::Index>(i)).reported());
  return v;
}

// For p = 0.75 and 1000 runs this is 3.29 * sqrt(0.1875 / 1000), about 0.045. At p = 0 or 1 only
// the 1e-9 remains, so such a value must be met almost exactly. The max keeps the root defined
// should rounding push p past 1.
double band(double p, double runs) { return kZ * std::sqrt(std::max(p * (1 - p), 0.0) / runs) + 1e-9; }

// The value of one marking at every reported time.
class Recorder : public kelvor::simulation::analysis::Observer {
 public:
  explicit Recorder(Marking m) : m_(std::move(m)) {}
  void operator()(double time, const Store& states) override {
    // One entry goes into both vectors per call, so times[k] and seen[k] belong together.
    times.push_back(time);
    seen.push_back(valueOf(states, m_));
  }
  std::vector<double> times, seen;

 private:
  Marking m_;
};

TEST(SimulativeAnalyses, OnOffAgreesWithItsClosedForms) {
  struct Case {
    const char* name;
    Kind kind;
    int runs;
    double stop;
    // The expected value for marking {1, 0}. The transient 0.75 + exp(-4t)/4 is 1 at t = 0 and
    // about 0.7546 at t = 1; its integral over [0, 1] gives the cumulative value, about 0.8114;
    // its limit is the steady state.
    double on;
  } const cases[] = {
      {"transient at 1", Kind::transient, 20000, 1, 0.75 + std::exp(-4.0) / 4},
      {"cumulative over [0, 1]", Kind::cumulative, 20000, 1, 0.75 + (1 - std::exp(-4.0)) / 16},
      {"steady state", Kind::steadyState, 1000, 4294967295.0, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalysisKit s(sourceFile("tests/e2e/fixtures/onoff.andl"), c.runs, c.stop);
    auto analysis = s.make(c.kind);
    std::srand(7);
    (*analysis)();
    const Store& store = analysis->getStateSpace();
    EXPECT_EQ(analysis->getNrStates(), 2u);
    // The cumulative value is a mean of times within [0, 1], not of yes/no outcomes. A variable in
    // [0, 1] with mean p has variance at most p(1 - p), so the same band still holds, only wider
    // than needed.
    EXPECT_NEAR(valueOf(store, {1, 0}), c.on, band(c.on, c.runs));
    // The sums do not depend on the random draws, since a path is always in one of the two states.
    // That is why they get a rounding tolerance instead of a statistical band.
    if (c.kind == Kind::cumulative)
      EXPECT_NEAR(valueOf(store, {1, 0}) + valueOf(store, {0, 1}), c.stop, 1e-9) << "the times add up to tau";
    else
      EXPECT_NEAR(valueOf(store, {1, 0}) + valueOf(store, {0, 1}), 1, 1e-9);
  }
}

TEST(SimulativeAnalyses, ObserversSeeEveryGridPointOfTheTransient) {
  AnalysisKit s(sourceFile("tests/e2e/fixtures/onoff.andl"), 20000, 1, "5");
  auto analysis = s.make(Kind::transient);
  auto on = std::make_shared<Recorder>(Marking{1, 0});
  analysis->addObserver(on);
  std::srand(11);
  (*analysis)();
  // A split of 5 makes five intervals but six reports, because time 0 is reported as well.
  ASSERT_EQ(on->times.size(), 6u);
  for (size_t k = 0; k < on->times.size(); ++k) {
    const double t = on->times[k];
    EXPECT_NEAR(t, 0.2 * static_cast<double>(k), 1e-12);
    // At k = 0 this is 1, where band leaves only 1e-9: the first report must show the initial
    // marking with certainty. Taking at least 1 under the root below keeps that slack from
    // becoming 0.
    const double exact = 0.75 + std::exp(-4 * t) / 4;
    // Probabilities carried over k intervals: the errors add up.
    EXPECT_NEAR(on->seen[k], exact, std::sqrt(static_cast<double>(std::max<size_t>(k, 1))) * band(exact, 20000))
        << "t = " << t;
  }
}

TEST(SimulativeAnalyses, QueueTransientMatchesUniformisationInEveryState) {
  // M/M/1/4, arrivals 1.5, service 2, empty at 0; the transient at 1.
  const double lambda = 1.5, mu = 2, t = 1, q = lambda + mu;
  const int K = 4;
  // p is the distribution of the uniformised chain after k jumps, and exact collects it weighted
  // with the probability of k jumps by time t. The rate q = 3.5 is no smaller than the exit rate
  // of any state, so no entry of the jump matrix is negative.
  std::vector<double> p(K + 1, 0), exact(K + 1, 0);
  p[0] = 1;
  // The Poisson probability of no jump, exp(-3.5), about 0.030. The update at the end of the loop
  // turns term k into term k + 1: 0.030, 0.106, 0.185 and so on. With mean 3.5, what lies beyond
  // 200 terms is negligible.
  double weight = std::exp(-q * t);
  for (int k = 0; k < 200; ++k) {
    for (int i = 0; i <= K; ++i) exact[i] += weight * p[i];
    // A separate vector, because both neighbours of a state must still read the old p.
    std::vector<double> next(K + 1, 0);
    for (int i = 0; i <= K; ++i) {
      const double up = i < K ? lambda : 0, down = i > 0 ? mu : 0;
      // The chance of staying put: 0 for the inner states, 1 - 1.5/3.5 for the empty queue and 1 -
      // 2/3.5 for the full one, where arrivals are lost.
      next[i] += p[i] * (1 - (up + down) / q);
      if (i < K) next[i + 1] += p[i] * up / q;
      if (i > 0) next[i - 1] += p[i] * down / q;
    }
    p = next;
    weight *= q * t / (k + 1);
  }
  const int runs = 20000;
  AnalysisKit s(sourceFile("tests/e2e/fixtures/mm1k.andl"), runs, t);
  auto analysis = s.make(Kind::transient);
  std::srand(5);
  (*analysis)();
  // The counter is unsigned because {i} builds a marking of unsigned counts, and a braced int
  // variable would be a narrowing error.
  for (unsigned i = 0; i <= K; ++i)
    EXPECT_NEAR(valueOf(analysis->getStateSpace(), {i}), exact[i], band(exact[i], runs)) << "queue " << i;
}

TEST(SimulativeAnalyses, AbsorbingStatesKeepTheirProbability) {
  struct Case {
    const char* name;
    const char* andl;
    Kind kind;
    double stop;
    Marking state;
    double value;
  } const cases[] = {
      {"dead start, transient", kStuck, Kind::transient, 2, {0, 0}, 1},
      {"dead start, cumulative", kStuck, Kind::cumulative, 2, {0, 0}, 2},
      {"dead start, steady state", kStuck, Kind::steadyState, 4294967295.0, {0, 0}, 1},
      {"A -> B, steady state", kDecay, Kind::steadyState, 4294967295.0, {0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fifty runs are enough: the expected values hold for any draws, as all paths end in the same
    // marking. This also allows the 1e-12 tolerance.
    AnalysisKit s(c.andl, 50, c.stop);
    auto analysis = s.make(c.kind);
    std::srand(3);
    (*analysis)();
    EXPECT_NEAR(valueOf(analysis->getStateSpace(), c.state), c.value, 1e-12);
  }
}

TEST(SimulativeAnalyses, PerformabilityAccumulatesRewardOverThePath) {
  // A -> B at rate c = 2; over [0, 2] the time in A exceeds y < 2 exactly
  // when the firing comes after y, and the impulse of d counts once.
  const double c = 2;
  struct Case {
    const char* rewards;
    double y;
    // The probability that the reward gathered by time 2 is at most y, bound included. With y = 2,
    // paths that never fire gather exactly 2 and still count. The impulse stays within 0.5 only if
    // d has not fired, probability exp(-4), but within 1 always.
    double below;
  } const cases[] = {
      {"rewards [R] { A >= 1 : 1 ; }", 0.1, 1 - std::exp(-c * 0.1)},
      {"rewards [R] { A >= 1 : 1 ; }", 0.5, 1 - std::exp(-c * 0.5)},
      {"rewards [R] { A >= 1 : 1 ; }", 1.5, 1 - std::exp(-c * 1.5)},
      {"rewards [R] { A >= 1 : A ; }", 2, 1},
      {"rewards [R] { [d] true : 1 ; }", 0.5, std::exp(-c * 2)},
      {"rewards [R] { [d] true : 1 ; }", 1, 1},
  };
  const int runs = 20000;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.rewards) + " y = " + std::to_string(k.y));
    AnalysisKit s(kDecay, runs, 2);
    // Owns the reward structures. The analysis receives a raw pointer into it, so it has to be
    // declared first and outlive the analysis.
    auto rewards = readRewards(s.kit, k.rewards);
    kelvor::simulation::bindRewardEntries(*s.model, *rewards.at("R"));
    kelvor::simulation::SimulativePerformability<MarkovModel, Formula> analysis(*s.model, s.options.record, s.element,
                                                                                s.out, rewards.at("R").get(), k.y);
    std::srand(9);
    analysis();
    double sum = 0;
    // The probability is spread over the states, so it is their sum that the closed form
    // describes.
    for (double v : values(analysis.getStateSpace())) sum += v;
    EXPECT_NEAR(sum, k.below, band(k.below, runs));
  }
}

TEST(SimulativeAnalyses, ResultsDoNotDependOnThreadsOrObservers) {
  const auto run = [](int threads, bool observed) {
    AnalysisKit s(sourceFile("tests/e2e/fixtures/mm1k.andl"), 3000, 1, "4", threads);
    auto analysis = s.make(Kind::transient);
    if (observed) analysis->addObserver(std::make_shared<Recorder>(Marking{1}));
    std::srand(21);
    (*analysis)();
    return std::make_pair(values(analysis->getStateSpace()), s.out.str());
  };
  const auto [one, header1] = run(1, false);
  const auto [four, header4] = run(4, true);
  // Exact equality of doubles, with no tolerance: thread count and observer may not change even
  // the last bit or the numbering of states. Both are varied at once, so a failure does not tell
  // which one caused it.
  EXPECT_EQ(one, four);
  EXPECT_NE(header4.find("runs: 3000\nthreads: 4\n"), std::string::npos) << header4;
}

TEST(SimulativeAnalyses, RefusesWhatItCannotEstimate) {
  struct Case {
    const char* name;
    // Null selects the on-off fixture and, further down, the steady-state analysis.
    const char* andl;
    double stop;
    const char* split;
    bool performability;
    double accuracy;
    const char* message;
  } const cases[] = {
      {"deterministic delay on a split grid",
       "spn [det] { places: A = 1; B = 0; transitions: d : [A >= 1] : [A - 1] & [B + 1] : DeterministicFiring(0.5); }",
       1, "4", false, 0.01, "with: d"},
      {"performability on a split grid", kDecay, 2, "4", true, 0.01, "needs a single interval"},
      {"steady state with no run converging", nullptr, 10, "", false, 1e-15, "no simulation run converged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalysisKit s(c.andl != nullptr ? std::string(c.andl) : sourceFile("tests/e2e/fixtures/onoff.andl"), 5, c.stop,
                  c.split);
    // Set after the kit has filled in its options and before the analysis is built. At 1e-15 the
    // precision is out of reach within the 10 time units of the last case.
    s.options.simAccuracy.setValue(c.accuracy);
    kelvor::rewards::RewardEntries none;
    std::unique_ptr<kelvor::simulation::SimulativeAnalyser> analysis;
    if (c.performability)
      analysis = std::make_unique<kelvor::simulation::SimulativePerformability<MarkovModel, Formula>>(
          *s.model, s.options.record, s.element, s.out, &none, 1.0);
    else
      analysis = s.make(c.andl == nullptr ? Kind::steadyState : Kind::transient);
    // Only the run is inside the try, so the refusal has to come from it and not from the
    // constructor. ADD_FAILURE records a missing error and lets the remaining cases go on.
    try {
      (*analysis)();
      ADD_FAILURE() << "no error";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace kelvor::test
