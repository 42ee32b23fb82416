// The iteration engine: builds one job per block and one gathering job per
// thread, then iterates products and gatherings on the pool until the
// termination check or the convergence test ends the run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <vector>

#include "analyser/ctmc/Configurations.h"
#include "analyser/ctmc/Job.h"
#include "analyser/ctmc/LexicographicPartition.h"
#include "analyser/ctmc/ResultGathering.h"
#include "analyser/ctmc/SolverArgs.h"
#include "analyser/ctmc/SubCTMCDescription.h"
#include "analyser/ctmc/ThreadPool.h"
#include "analyser/ctmc/policy/MultArg.h"
#include "analyser/mult/MData.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/mult/WeightGenerator.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "analyser/sidd/IndexDataStats.h"
#include "common/auxi/Timer.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

template <class A, class M>
class Multiplication;

// The chain jobs of the transition caches: one Multiplication per block.
// Callers that run chains include Multiplication.h.
struct MultiplicationJobs {
  template <class A, class Arg>
  static OperationBase* make(Arg& arg, const SubCTMCDescription& block, bool init, bool release) {
    return new Multiplication<A, Arg>(arg, block, init, release);
  }
};

class GenericSolver {
 public:
  using Vector = kelvor::mult::ProbVector<double, unsigned long>;

  explicit GenericSolver(uint32_t n);
  ~GenericSolver();
  GenericSolver(const GenericSolver&) = delete;
  GenericSolver& operator=(const GenericSolver&) = delete;

  // ω of the Jacobi steady-state step, for this and every later run.
  void setRelaxation(double omega) { relaxation_ = omega; }
  double relaxation() const { return relaxation_; }

  // Returns the number of iterations; bound 0 means max-iterations. The
  // job factory makes the multiplication operation of one block.
  template <class A, class Check, class Jobs = MultiplicationJobs, class Model>
  uint64_t solve(Vector& x, Vector& y, Model* model, Vector& diagonal, Vector& sum, Vector& b, uint32_t bound,
                 uint32_t ignored, bool quiet, bool sparse, kelvor::mult::WeightGenerator* generator, bool init,
                 bool release);

  // Every operation answers converged; true for none.
  static bool nothingChanged(const std::vector<OperationBase*>& operations);

  const Partition& partition() const { return partition_; }
  // The gathering ranges of the last set-up, for inspection.
  const std::vector<std::pair<uint64_t, uint64_t>>& gatheringRanges() const { return ranges_; }
  uint32_t threads() const { return n_; }

 private:
  template <class A, class Check, class Jobs, class Model>
  void setUp(Model* model, kelvor::mult::MData& data, Check& check, bool sparse, bool init, bool release);
  void cleanUp();
  // The phases, then the gatherings; a job's failure ends the run.
  void runIteration_();

  std::vector<std::unique_ptr<void, void (*)(void*)>> arguments_;
  std::vector<OperationBase*> multiplications_;
  std::vector<OperationBase*> gatherings_;
  std::vector<AbstractJob*> gatheringJobs_;
  std::vector<std::vector<AbstractJob*>> phases_;
  std::vector<std::shared_ptr<AbstractJob>> jobOwners_;
  ThreadPool_<AbstractJob*> pool_;
  uint32_t n_;
  void* model_ = nullptr;
  uint64_t len_ = 0;
  double iterationTime_ = 0;
  uint64_t iterations_ = 0;
  double setUpTime_ = 0;
  uint32_t setUps_ = 0;
  uint32_t runs_ = 0;
  double steadyStateDetectionTime_ = 0;
  Partition partition_;
  std::vector<std::pair<uint64_t, uint64_t>> ranges_;
  double relaxation_ = 1;
};

namespace solver_detail {

template <class T>
std::unique_ptr<void, void (*)(void*)> own(T* p) {
  return std::unique_ptr<void, void (*)(void*)>(p, [](void* q) { delete static_cast<T*>(q); });
}

// The vanishing-state eliminations are not part of this engine yet.
template <class Model>
void refuseVanishing(const Model& model) {
  if (model.hasTimelessOrTimed())
    ERROR("\nThe numerical solvers do not yet handle immediate, deterministic or scheduled transitions!\n");
}

}  // namespace solver_detail

template <class A, class Check, class Jobs, class Model>
void GenericSolver::setUp(Model* model, kelvor::mult::MData& data, Check& /*check*/, bool sparse, bool init,
                          bool release) {
  using Gather = typename A::Gather;
  using MArg = mult_arg<Vector, Model>;
  vesk::aux::Timer timer;
  const uint64_t per = len_ / n_;
  // A run left by an exception leaves its jobs behind.
  cleanUp();
  solver_detail::refuseVanishing(*model);
  if (init) partition_ = A::Partition::makeDistribution(*model, model->getStochasticTransitions(), n_);

  for (const auto& phase : partition_) {
    std::vector<AbstractJob*> jobs;
    for (const SubCTMCDescription& block : phase) {
      auto* arg = new MArg;
      arguments_.push_back(solver_detail::own(arg));
      arg->x = &data.x;
      arg->y = data.products.front();
      arg->b = &data.b;
      arg->diag = &data.diagonal;
      arg->model = model;
      arg->cacheLevel = model->getCacheLevel();
      if (sparse) ERROR("\nThe sparse matrix scheme is not available for this solver!\n");
      OperationBase* op = Jobs::template make<A>(*arg, block, init, release);
      multiplications_.push_back(op);
      auto job = std::make_shared<ConcreteJob<OperationBase*>>(op);
      jobs.push_back(job.get());
      jobOwners_.push_back(std::move(job));
    }
    phases_.push_back(std::move(jobs));
  }

  ranges_.clear();
  uint64_t chunk = per + (per % 2);
  for (uint32_t k = 0; k < n_; ++k) {
    uint64_t first = std::min<uint64_t>(k * chunk, len_);
    uint64_t end = k + 1 == n_ ? len_ : std::min<uint64_t>((k + 1) * chunk, len_);
    if (first > end) first = end;
    ranges_.emplace_back(first, end);
    if constexpr (Gather::exists) {
      auto* arg = new gather_arg_t;
      arguments_.push_back(solver_detail::own(arg));
      arg->x = &data.x;
      arg->y = data.products.front();
      arg->b = &data.b;
      arg->diag = &data.diagonal;
      arg->target = &data.sum;
      arg->generator = data.generator;
      arg->first = first;
      arg->end = end;
      arg->relaxation = relaxation_;
      OperationBase* op = new ResultGathering<Gather, Check, gather_arg_t>(arg);
      gatherings_.push_back(op);
      auto job = std::make_shared<ConcreteJob<OperationBase*>>(op);
      gatheringJobs_.push_back(job.get());
      jobOwners_.push_back(std::move(job));
    }
  }

  kelvor::sidd::printIndexDataStatistics<unsigned long, typename A::MatrixExtraction>();
  Vector& y = *data.products.front();
  if (y.content() == nullptr) {
    y.create();
    y.init(0);
  }
  setUpTime_ += timer.elapsedSeconds();
  ++setUps_;
}

template <class A, class Check, class Jobs, class Model>
uint64_t GenericSolver::solve(Vector& x, Vector& y, Model* model, Vector& diagonal, Vector& sum, Vector& b,
                              uint32_t bound, uint32_t /*ignored*/, bool quiet, bool sparse,
                              kelvor::mult::WeightGenerator* generator, bool init, bool release) {
  model_ = model;
  Check check(bound, quiet);
  kelvor::mult::MData data(x, y, sum, diagonal, b, generator);
  const uint32_t copies = kelvor::sidd::ExtractionMULTI::getInstance().copyCount;
  len_ = static_cast<uint64_t>(model->getStateIndex().getStateNr()) * (copies >= 2 ? copies : 1);
  setUp<A, Check, Jobs>(model, data, check, sparse, init, release);
  check.reset();
  MESSAGE("Starting numerical computation (%s, %i Threads) ...\n", A::Basic::name, static_cast<int>(n_));

  // The stop test asks the gatherings where they exist, else the products.
  const std::vector<OperationBase*>& judged = A::Gather::exists ? gatherings_ : multiplications_;
  bool converged = false;
  for (;;) {
    // Asked after convergence too: an interrupt raised meanwhile still ends the run.
    const bool done = check.finished();
    if (converged || done) break;
    ++check.iterations;
    check.progress(std::cout);
    runIteration_();
    if constexpr (Check::detects) converged = nothingChanged(judged);
  }
  const uint64_t count = check.iterations;
  iterations_ += count;
  iterationTime_ += check.iterationTimer.elapsedSeconds();
  ++runs_;
  cleanUp();
  if (!quiet) MESSAGE("Iterations  %u\n", static_cast<unsigned>(count));
  return count;
}

}  // namespace kelvor::ctmc
