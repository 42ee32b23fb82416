// The multi-copy products: every multi-copy configuration's jobs, over its
// own partition and over one block with the default copy ranges, against a
// level-expanded matrix built from the markings alone; and the cost of more
// copies: none in rate evaluations, caches or index data.
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analyser/ctmc/ChainNets.h"
#include "analyser/ctmc/RewardLevelNets.h"
#include "analyser/ctmc/chain/FiniteMarkovRewardModel.h"
#include "analyser/ctmc/engine/ChainJob.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/Multiplication.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "analyser/sidd/IndexDataStats.h"

using namespace kelvor::test;
using kelvor::ctmc::ChainArg;
using kelvor::ctmc::FiniteCTMCModel;
using kelvor::ctmc::FiniteMarkovRewardModel;
using kelvor::ctmc::ProbVector;
using kelvor::ctmc::SubCTMCDescription;
using kelvor::sidd::ExtractionMULTI;

namespace {

// The jobs of one phase, made one after another on this thread (each
// building its block's caches, earlier ones kept) and performed at once,
// one thread each.
template <class A>
void runPhase(FiniteCTMCModel& model, const std::vector<SubCTMCDescription>& phase, ProbVector& x, ProbVector& y) {
  std::vector<std::unique_ptr<ChainArg>> args;
  std::vector<std::unique_ptr<kelvor::ctmc::Multiplication<A, ChainArg>>> jobs;
  for (const SubCTMCDescription& block : phase) {
    args.push_back(std::make_unique<ChainArg>());
    ChainArg& arg = *args.back();
    arg.x = &x;
    arg.y = &y;
    arg.model = &model;
    arg.cacheLevel = model.getCacheLevel();
    jobs.push_back(std::make_unique<kelvor::ctmc::Multiplication<A, ChainArg>>(arg, block, true, false));
  }
  std::vector<std::thread> threads;
  for (auto& job : jobs) threads.emplace_back([&job] { job->perform(); });
  for (std::thread& t : threads) t.join();
  for (auto& job : jobs)
    if (job->failure()) std::rethrow_exception(job->failure());
  jobs.clear();
  model.template deleteCache<A>();
}

// y after the configuration's jobs: over the partition its policy makes
// for threads blocks, or over one block with the default ranges.
template <class A>
std::vector<double> runConfiguration(FiniteCTMCModel& model, const std::vector<double>& x, uint32_t threads,
                                     bool partition) {
  ProbVector in = vectorOf(x);
  ProbVector out(x.size(), true);
  out.init(0);
  const vesk::ulist::UList& transitions = model.getStochasticTransitions();
  if (partition) {
    testing::internal::CaptureStdout();
    const kelvor::ctmc::Partition phases = kelvor::ctmc::partitionOf<A>(model, transitions, threads);
    testing::internal::GetCapturedStdout();
    for (const auto& phase : phases) runPhase<A>(model, phase, in, out);
  } else {
    runPhase<A>(model, {SubCTMCDescription(model.getReachableStates(), model.absorbingStates, transitions)}, in, out);
  }
  std::vector<double> y(x.size());
  for (uint64_t i = 0; i < y.size(); ++i) y[i] = out[i];
  return y;
}

struct Configuration {
  const char* name;
  std::vector<double> (*run)(FiniteCTMCModel&, const std::vector<double>&, uint32_t, bool);
  // The product with the level-expanded matrix.
  std::vector<double> (*want)(const std::vector<RateEntry>&, const std::vector<double>&, const std::vector<double>&);
  // Under its partition the top copy has no ordinary transitions: a reward
  // beyond the interval ends the path (the transient multi-copy policy).
  bool topStops;
};

const Configuration kConfigurations[] = {
    {"C07", &runConfiguration<kelvor::ctmc::C07>, &entryProduct<kelvor::ctmc::C07>, false},
    {"C20", &runConfiguration<kelvor::ctmc::C20>, &entryProduct<kelvor::ctmc::C20>, false},
    {"C21", &runConfiguration<kelvor::ctmc::C21>, &entryProduct<kelvor::ctmc::C21>, true},
    {"C22", &runConfiguration<kelvor::ctmc::C22>, &entryProduct<kelvor::ctmc::C22>, true},
    {"C23", &runConfiguration<kelvor::ctmc::C23>, &entryProduct<kelvor::ctmc::C23>, false},
    {"C24", &runConfiguration<kelvor::ctmc::C24>, &entryProduct<kelvor::ctmc::C24>, true},
    {"C25", &runConfiguration<kelvor::ctmc::C25>, &entryProduct<kelvor::ctmc::C25>, false},
    {"C26", &runConfiguration<kelvor::ctmc::C26>, &entryProduct<kelvor::ctmc::C26>, false},
    {"C27", &runConfiguration<kelvor::ctmc::C27>, &entryProduct<kelvor::ctmc::C27>, false},
};

void expectClose(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (uint64_t i = 0; i < got.size(); ++i) {
    const double scale = std::max(std::fabs(got[i]), std::fabs(want[i]));
    EXPECT_LE(std::fabs(got[i] - want[i]), 1e-12 * scale)
        << what << " entry " << i << ": " << got[i] << " vs " << want[i];
  }
}

class MultiCopyReplay : public ::testing::Test {
 protected:
  void SetUp() override { ExtractionMULTI::getInstance().reset(); }
  void TearDown() override {
    kelvor::ctmc::MVE::diag = nullptr;
    ExtractionMULTI::getInstance().reset();
  }
};

TEST_F(MultiCopyReplay, EveryConfigurationMultipliesWithTheLevelExpandedMatrix) {
  for (const LevelNet& net : kNets) {
    LevelModel level(net);
    ExtractionMULTI& multi = ExtractionMULTI::getInstance();
    ASSERT_EQ(multi.statesPerCopy, level.states.size());
    for (uint32_t copies : {1u, 2u, 7u}) {
      multi.copyCount = copies;
      const uint64_t n = copies * multi.statesPerCopy;
      const std::vector<double> x = randomVector(n, copies);
      const std::vector<double> d = randomVector(n, copies + 100);
      ProbVector diag = vectorOf(d);
      kelvor::ctmc::MVE::diag = &diag;
      for (const Configuration& c : kConfigurations) {
        for (bool partition : {false, true}) {
          const std::vector<RateEntry> q = expanded(level.entries, level.rewards, copies, partition && c.topStops);
          const std::vector<double> want = c.want(q, x, d);
          const std::string what = std::string(net.name) + " " + c.name + " copies " + std::to_string(copies) +
                                   (partition ? " partition" : " default ranges");
          expectClose(c.run(*level.model, x, 1, partition), want, what);
        }
      }
    }
  }
}

// The steps partition splits the copies among the threads: the products do
// not depend on how many.
TEST_F(MultiCopyReplay, StepPartitionsGiveTheSameProductForEveryThreadCount) {
  LevelModel level(kNets[1]);
  ExtractionMULTI& multi = ExtractionMULTI::getInstance();
  multi.copyCount = 7;
  const std::vector<double> x = randomVector(7 * multi.statesPerCopy, 3);
  for (const Configuration& c : kConfigurations) {
    if (std::string(c.name) != "C07" && std::string(c.name) != "C27") continue;
    const std::vector<double> one = c.run(*level.model, x, 1, true);
    for (uint32_t threads : {2u, 4u}) {
      const std::vector<double> more = c.run(*level.model, x, threads, true);
      for (uint64_t i = 0; i < one.size(); ++i)
        EXPECT_EQ(more[i], one[i]) << c.name << " threads " << threads << " entry " << i;
    }
  }
}

// Cached once, replayed per copy: rates are evaluated once per cache node
// visit whatever the number of copies, and the caches and their index data
// are those of the base chain.
TEST_F(MultiCopyReplay, MoreCopiesCostNoRateEvaluationsAndNoCaches) {
  using A = kelvor::ctmc::C27;
  using ME = A::MatrixExtraction;
  LevelModel level(kNets[1]);
  FiniteCTMCModel& model = *level.model;
  ExtractionMULTI& multi = ExtractionMULTI::getInstance();
  const SubCTMCDescription block(model.getReachableStates(), model.absorbingStates, model.getStochasticTransitions());

  struct Cost {
    std::string caches;
    uint64_t evaluations = 0;
    std::vector<uint64_t> indexData;
  };
  const auto cost = [&](uint32_t copies) {
    multi.copyCount = copies;
    Cost c;
    c.caches = model.initCache<ME>(block).toString(false);
    for (auto* stats : {&kelvor::sidd::statsType1, &kelvor::sidd::statsType2, &kelvor::sidd::statsType3,
                        &kelvor::sidd::statsType4, &kelvor::sidd::statsType5, &kelvor::sidd::statsType6}) {
      c.indexData.push_back(stats().instances);
      c.indexData.push_back(stats().entries);
    }
    ProbVector x(copies * multi.statesPerCopy, true);
    ProbVector y(copies * multi.statesPerCopy, true);
    x.init(1);
    y.init(0);
    ChainArg arg;
    arg.x = &x;
    arg.y = &y;
    arg.model = &model;
    arg.cacheLevel = model.getCacheLevel();
    kelvor::ctmc::Multiplication<A, ChainArg> job(arg, block, false, true);
    kelvor::ctmc::performOnce(job);
    c.evaluations = job.rateEvaluations();
    return c;
  };
  const Cost one = cost(1);
  const Cost many = cost(50);
  // The same pairs as the whole-matrix caches of the same firing and mode.
  EXPECT_EQ(one.caches, model.initCache<kelvor::ctmc::C19::MatrixExtraction>(block).toString(false));
  model.deleteCache<kelvor::ctmc::C19>();
  EXPECT_GT(one.evaluations, 0u);
  EXPECT_EQ(many.evaluations, one.evaluations);
  EXPECT_EQ(many.caches, one.caches);
  EXPECT_EQ(many.indexData, one.indexData);
}

// A range that would lead out of the copies is refused, not replayed past
// the vector's end.
TEST_F(MultiCopyReplay, ARangeBeyondTheCopiesIsRefused) {
  LevelModel level(kNets[0]);
  FiniteCTMCModel& model = *level.model;
  ExtractionMULTI& multi = ExtractionMULTI::getInstance();
  multi.copyCount = 3;
  const uint32_t reward = multi.transitionThreshold;
  vesk::ulist::UList transitions;
  transitions.append(reward);
  vesk::ulist::UList first;
  first.append(0);
  vesk::ulist::UList end;
  end.append(3);
  SubCTMCDescription block(model.getReachableStates(), transitions, first, end);
  ProbVector x(3 * multi.statesPerCopy, true);
  ProbVector y(3 * multi.statesPerCopy, true);
  x.init(1);
  y.init(0);
  EXPECT_EXIT(kelvor::ctmc::runChainJob<kelvor::ctmc::C24>(model, block, x, y), ::testing::ExitedWithCode(1),
              "leads outside the 3 copies");
}

}  // namespace
