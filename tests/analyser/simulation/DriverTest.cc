// The simulation driver: run division, result files, the choice's cache,
// reproducibility, stepping and failures of the workers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "analyser/simulation/SimKit.h"
#include "analyser/simulation/SimulationResults.h"
#include "analyser/simulation/SimulatorChoices.h"
#include "common/exc/Exc.h"

namespace kelvor::test {
namespace {

using kelvor::simulation::divideRuns;
using kelvor::simulation::resultFileName;

// The remainder of the division goes to the first worker as a whole: 10 runs on 4 threads give 2
// each with 2 left over, so the first takes 4 and the others 2. No worker goes without a run, so 3
// runs on 8 threads use just 3 workers.
TEST(Driver, RunsAreDividedOverTheThreads) {
  struct Case {
    uint64_t runs;
    unsigned threads, workers;
    uint64_t first, other;
  };
  for (const Case& c : {Case{10, 4, 4, 4, 2}, Case{3, 8, 3, 1, 1}, Case{2000, 4, 4, 500, 500}, Case{7, 1, 1, 7, 7},
                        Case{4, 4, 4, 1, 1}}) {
    const auto d = divideRuns(c.runs, c.threads);
    EXPECT_EQ(d.workers, c.workers) << c.runs << " on " << c.threads;
    EXPECT_EQ(d.first, c.first);
    // With a single worker nobody takes the other share, so its value is left open here.
    if (d.workers > 1) {
      EXPECT_EQ(d.other, c.other);
    }
    // The shares must add up to the requested count, here 4 + 2 + 2 + 2 = 10; a lost or doubled
    // run would distort the means.
    uint64_t total = 0;
    for (unsigned w = 0; w < d.workers; ++w) total += d.runsOf(w);
    EXPECT_EQ(total, c.runs);
  }
}

// The suffix goes before the last dot of the final path component, or to its end if it has no dot.
// The dot in run.1/out belongs to the directory and must not be taken for the start of an
// extension.
TEST(Driver, CompanionFilesInsertTheirSuffixIntoTheFileName) {
  const std::pair<const char*, const char*> cases[] = {{"result.csv", "result.sd.csv"},
                                                       {"out", "out.sd"},
                                                       {"run.1/out", "run.1/out.sd"},
                                                       {"run.1/out.csv", "run.1/out.sd.csv"},
                                                       {"a.b.csv", "a.b.sd.csv"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(resultFileName(in, ".sd"), out);
}

// One token that starts in ON. The order of the members counts: model is built from kit, and
// default initialisers run in declaration order. Tests fill in the options before they build a Sim
// from them.
struct OnOff {
  ChainKit kit{sourceFile("tests/e2e/fixtures/onoff.andl")};
  std::unique_ptr<kelvor::ctmc::MarkovModel> model = kit.model();
  SimOptionSet options;
};

TEST(Driver, TheFilesHoldMeansDeviationsAndFirings) {
  OnOff n;
  TempDir dir;
  // Three runs up to time 2 in two intervals: a header and the rows at 0, 1 and 2 make the four
  // line breaks counted below.
  n.options.set(3, 2, "2", 2);
  n.options.exportResults.setValue(dir.file("r.csv"));
  n.options.sd.setValue(true);
  n.options.firing.setValue(true);
  // Just the first character of the separator is used, as the headers below show.
  n.options.separator.setValue(";x");
  std::srand(3);
  Sim sim(*n.model, n.options.record);
  sim.start();
  const std::string mean = readFile(dir.file("r.csv"));
  EXPECT_EQ(mean.substr(0, mean.find('\n')), "Time;ON;OFF");
  EXPECT_EQ(mean.substr(mean.find('\n') + 1, 6), "0;1;0\n");
  EXPECT_EQ(std::count(mean.begin(), mean.end(), '\n'), 4);
  const std::string sd = readFile(dir.file("r.sd.csv"));
  // All runs share the initial marking, so the row at time 0 has no deviation. The 7 characters
  // are the header's line break and the six of that row.
  EXPECT_EQ(sd.substr(0, sd.find('\n') + 7), "Time;ON;OFF\n0;0;0\n");
  const std::string fr = readFile(dir.file("r.fr.csv"));
  EXPECT_EQ(fr.substr(0, fr.find('\n')), "Time;off;on");

  // One run has no deviation file.
  TempDir one;
  OnOff m;
  m.options.set(1, 2, "2");
  m.options.exportResults.setValue(one.file("r.csv"));
  m.options.sd.setValue(true);
  Sim single(*m.model, m.options.record);
  single.start();
  EXPECT_TRUE(std::filesystem::exists(one.file("r.csv")));
  EXPECT_FALSE(std::filesystem::exists(one.file("r.sd.csv")));
}

TEST(Driver, ARunCountBelowOneIsRefused) {
  OnOff n;
  n.options.set(0, 1, "");
  // The Sim is built outside the try block: a count of 0 is accepted here and rejected by start.
  Sim sim(*n.model, n.options.record);
  try {
    sim.start();
    FAIL() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_NE(std::string(e.what()).find("--sim-runs"), std::string::npos) << e.what();
  }
}

TEST(Driver, AGridWithoutWidthsStillHasItsRowAtTheStart) {
  OnOff n;
  // A stop of 0 with an empty split leaves the start as the whole grid. The sums are not divided
  // by the run count, so four runs with one token in ON give 4.
  n.options.set(4, 0, "");
  Sim sim(*n.model, n.options.record);
  sim.start();
  ASSERT_EQ(sim.getMarkingSums().size(), 1u);
  EXPECT_EQ(sim.getMarkingSums()[0][placeIdx(n.kit, "ON")], 4.0);
}

TEST(Driver, ASeedAndAThreadCountReproduceTheFilesByteForByte) {
  TempDir dir;
  auto run = [&](const std::string& name, int threads) {
    OnOff n;
    // 3001 runs do not divide evenly by 4, so the first worker's larger share (751 against 750) is
    // part of what must repeat.
    n.options.set(3001, 4, "8", threads);
    n.options.exportResults.setValue(dir.file(name));
    n.options.firing.setValue(true);
    // Seeding comes before the Sim is built, so that rand() yields the same numbers to it in every
    // call.
    std::srand(77);
    Sim sim(*n.model, n.options.record);
    sim.start();
    return stats(sim.getMarkingSums(), sim.getMarkingSquares(), 3001);
  };
  const Stats a = run("a.csv", 4);
  run("b.csv", 4);
  EXPECT_EQ(readFile(dir.file("a.csv")), readFile(dir.file("b.csv")));
  EXPECT_EQ(readFile(dir.file("a.fr.csv")), readFile(dir.file("b.fr.csv")));

  // Every worker has its own stream: one thread agrees only statistically.
  const Stats c = run("c.csv", 1);
  EXPECT_NE(readFile(dir.file("a.csv")), readFile(dir.file("c.csv")));
  // The two means come from separate random streams, so their difference has the standard error
  // sqrt((sa^2 + sc^2) / 3001), of which kZ are allowed. The 1e-9 covers entries without
  // deviation, such as the row at time 0.
  for (size_t r = 0; r < a.mean.size(); ++r)
    for (size_t p = 0; p < a.mean[r].size(); ++p)
      EXPECT_NEAR(a.mean[r][p], c.mean[r][p],
                  kZ * std::sqrt((a.sd[r][p] * a.sd[r][p] + c.sd[r][p] * c.sd[r][p]) / 3001) + 1e-9);
}

TEST(Driver, TheChoiceBuildsOnceAndThenHandsOutCopies) {
  OnOff n, other;
  kelvor::options::GillespieSimulation choice("1");
  EXPECT_EQ(choice.getDesc(), "Exact stochastic simulation by direct method (multi threaded version)");
  // Without sim-stop nothing is built, and nothing is cached.
  EXPECT_THROW(choice.getSimulationAlgorithm(*n.model, n.options.record), vesk::exc::Exc);
  n.options.set(2, 1, "");
  auto first = choice.getSimulationAlgorithm(*n.model, n.options.record);
  // One owner is the caller, the other the cache inside the choice.
  EXPECT_EQ(first.use_count(), 2);
  first->start();
  // The other model and options are passed but have no influence once something is cached. The
  // copy belongs to the caller alone, hence its count of 1.
  auto copy = choice.getSimulationAlgorithm(*other.model, other.options.record);
  EXPECT_NE(copy.get(), first.get());
  EXPECT_EQ(copy.use_count(), 1);
  // The copy works on the first model and carries its sums.
  auto& typed = dynamic_cast<Sim&>(*copy);
  EXPECT_EQ(typed.getMarkingSums(), dynamic_cast<Sim&>(*first).getMarkingSums());
  EXPECT_EQ(typed.getMarkingSums()[0][placeIdx(n.kit, "ON")], 2.0);
}

// A copy draws its stepping seeds when it is made: what the caller's
// thread does with rand() afterwards does not change its steps.
TEST(Driver, ACopySteppedLaterStepsAsWhenItWasMade) {
  OnOff n;
  n.options.set(1, 10, "");
  Sim sim(*n.model, n.options.record);
  auto steps = [](kelvor::simulation::Simulation_Base& s) {
    std::vector<double> times;
    // The call with true begins a run; the 20 recorded times come from the steps after it.
    s.next(true);
    for (int i = 0; i < 20; ++i) times.push_back(s.next(false).time);
    return times;
  };
  std::srand(9);
  std::unique_ptr<kelvor::simulation::Simulation_Base> first(sim.clone());
  const std::vector<double> a = steps(*first);
  std::srand(9);
  std::unique_ptr<kelvor::simulation::Simulation_Base> second(sim.clone());
  // These calls move rand() on between copying and stepping. Seeds drawn as late as the first next
  // would now differ from those of the first copy.
  for (int i = 0; i < 100; ++i) std::rand();
  EXPECT_EQ(steps(*second), a);
}

TEST(Driver, SteppingStartsFromTheMarkingAndTimeItIsGiven) {
  OnOff n;
  n.options.set(1, 10, "");
  Sim sim(*n.model, n.options.record);
  const uint32_t on = placeIdx(n.kit, "ON"), off = placeIdx(n.kit, "OFF");
  sim.setTempInitialMarking(std::vector<unsigned>{0, 1});  // before the first next: no effect
  // The reference stays valid over later calls of next and shows the newest step, which is why the
  // time is copied into t0 below. The time of a step is when its marking is left, so it is already
  // above 0 before anything has fired.
  const auto& step = sim.next(true);
  EXPECT_EQ(step.marking->get(on), 1u);
  EXPECT_EQ(step.transition, -1);
  EXPECT_GT(step.time, 0.0);
  const double t0 = step.time;
  sim.next(false);
  EXPECT_EQ(step.transition, static_cast<int32_t>(transIdx(n.kit, "off")));
  EXPECT_EQ(step.marking->get(off), 1u);
  EXPECT_GT(step.time, t0);

  std::vector<unsigned> tokens(2);
  tokens[on] = 0;
  tokens[off] = 1;
  sim.setTempInitialMarking(tokens);
  // The given time is where the clock starts, so the first waiting time is added to 100.
  sim.setTempInitialTime(100);
  sim.next(true);
  EXPECT_EQ(step.marking->get(on), 0u);
  EXPECT_GT(step.time, 100.0);
  sim.resetInitialMarking();
  sim.resetInitialTime();
  sim.next(true);
  EXPECT_EQ(step.marking->get(on), 1u);
  // ON is left at rate 1, so a wait of 100 or more from time 0 has probability exp(-100).
  EXPECT_LT(step.time, 100.0);
  EXPECT_EQ(sim.getInitialMarking()->get(on), 1u);
}

TEST(Driver, AFinishedRunStepsNoFurther) {
  ChainKit kit("spn [once] { places: a = 1; b = 0; transitions: t : [a >= 1] : [a - 1] & [b + 1] : 2; }");
  auto model = kit.model();
  SimOptionSet o;
  o.set(1, 1, "");
  Sim sim(*model, o.record);
  const auto& step = sim.next(true);
  // Firing t moves the token to b and leaves nothing enabled, which ends the run. The next call
  // must then change neither time nor marking.
  sim.next(false);
  EXPECT_TRUE(step.ended);
  const double t = step.time;
  sim.next(false);
  EXPECT_EQ(step.time, t);
  EXPECT_EQ(step.marking->get(1), 1u);
}

// A rate that cannot be evaluated fails on a worker thread; the driver
// raises it after joining every worker.
TEST(Driver, AWorkerFailureReachesTheCaller) {
  // b is 0 in the initial marking, so the rate 1 / b fails as soon as a worker evaluates it. An
  // exception that left a thread's own function would end the program instead of reaching the
  // test.
  ChainKit kit("spn [bad] { places: a = 1; b = 0; transitions: t : [a >= 1] : [a - 1] & [b + 1] : 1 / b; }");
  auto model = kit.model();
  SimOptionSet o;
  o.set(8, 1, "", 4);
  Sim sim(*model, o.record);
  EXPECT_THROW(sim.start(), vesk::exc::Exc);
}

}  // namespace
}  // namespace kelvor::test
