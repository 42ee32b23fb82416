// The iteration engine: builds one job per block and one gathering job per
// thread, then iterates products and gatherings on the pool until the
// termination check or the convergence test ends the run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "analyser/ctmc/chain/SubCTMCDescription.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/Job.h"
#include "analyser/ctmc/engine/LexicographicPartition.h"
#include "analyser/ctmc/engine/ResultGathering.h"
#include "analyser/ctmc/engine/SolverArgs.h"
#include "analyser/ctmc/engine/SparseMultiplication.h"
#include "analyser/ctmc/engine/StopRule.h"
#include "analyser/ctmc/engine/ThreadPool.h"
#include "analyser/mult/MData.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/mult/WeightGenerator.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/policy/MultArg.h"
#include "analyser/sidd/ExtractionBLOCK.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "analyser/sidd/IndexDataStats.h"
#include "analyser/sidd/SINode.h"
#include "common/auxi/Timer.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/idd/Diff.h"
#include "common/idd/Intsec.h"
#include "common/idd/StateNr.h"
#include "common/idd/Unio.h"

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

// Where a configuration removes the mass or values of vanishing states.
enum class Elimination { beforeProduct, afterProduct, rowSums, forbidden };

template <class A>
constexpr Elimination eliminationOf() {
  if constexpr (std::is_same_v<typename A::Shift, kelvor::sidd::ShiftForbidden>) return Elimination::forbidden;
  if constexpr (std::is_same_v<typename A::ValueMode, RS>) return Elimination::rowSums;
  // Forward products read values: whatever the shift, the vanishing values
  // come from their successors before the product. Pushed after it and then
  // cleared, they would lose every path through a vanishing state.
  if constexpr (std::is_same_v<typename A::Firing, FWDFiring>) return Elimination::beforeProduct;
  return Elimination::afterProduct;
}

// The iterations before the stop rule foretells whether a run settles in
// time.
constexpr uint64_t kForesight = 100;

// The configurations that solve a linear system or a steady state to its
// limit: their accepted iterates must also pass the stop rule.
template <class A>
constexpr bool solvesToLimit() {
  using G = typename A::Gather;
  return std::is_same_v<G, GatherJacobiHOM_<gather_arg_t>> || std::is_same_v<G, GatherJacobiLIN_<gather_arg_t>> ||
         std::is_same_v<G, GatherGaussSeidelHOM_<gather_arg_t>> ||
         std::is_same_v<G, GatherGaussSeidelLIN_<gather_arg_t>>;
}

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
  // For the runs of a linear system: end at the first accepted iterate the
  // stop rule does not settle, for a caller that can solve the system
  // another way, instead of going on and extrapolating.
  void handOver(bool h) { handsOver_ = h; }
  // Whether the last run ended on an iterate within the stop rule's bound
  // (always for the runs the rule does not judge).
  bool settled() const { return settled_; }
  const StopRule& stopRule() const { return stopRule_; }

  // Returns the number of iterations; bound 0 means max-iterations. The
  // job factory makes the multiplication operation of one block.
  template <class A, class Check, class Jobs = MultiplicationJobs, class Model>
  uint64_t solve(Vector& x, Vector& y, Model* model, Vector& diagonal, Vector& sum, Vector& b, uint32_t bound,
                 uint32_t /*ignored*/, bool quiet, bool sparse, kelvor::mult::WeightGenerator* generator, bool init,
                 bool release) {
    // A chain with reward levels runs as the chain: its jobs replay the
    // chain's caches over the copies.
    if constexpr (!std::is_same_v<Model, FiniteCTMCModel> && std::is_base_of_v<FiniteCTMCModel, Model>)
      return run_<A, Check, Jobs>(x, y, static_cast<FiniteCTMCModel*>(model), diagonal, sum, b, bound, quiet, sparse,
                                  generator, init, release);
    else
      return run_<A, Check, Jobs>(x, y, model, diagonal, sum, b, bound, quiet, sparse, generator, init, release);
  }

  // Every operation answers converged; true for none.
  static bool nothingChanged(const std::vector<OperationBase*>& operations);

  const Partition& partition() const { return partition_; }
  // The work vectors of the vanishing-state elimination (no storage on
  // chains without vanishing states) and the vanishing jobs of the last
  // set-up, per phase.
  const Vector* accumulation() const { return acc_.get(); }
  const Vector* saved() const { return save_.get(); }
  // The gathering ranges of the last set-up, for inspection.
  const std::vector<std::pair<uint64_t, uint64_t>>& gatheringRanges() const { return ranges_; }
  uint32_t threads() const { return n_; }

 private:
  template <class A, class Check, class Jobs, class Model>
  uint64_t run_(Vector& x, Vector& y, Model* model, Vector& diagonal, Vector& sum, Vector& b, uint32_t bound,
                bool quiet, bool sparse, kelvor::mult::WeightGenerator* generator, bool init, bool release);
  template <class A, class Check, class Jobs, class Model>
  void setUp(Model* model, kelvor::mult::MData& data, Check& check, bool sparse, bool init, bool release);
  void cleanUp();
  // The phases, then the gatherings; a job's failure ends the run. Settles:
  // the gathering judges convergence of a linear system.
  template <Elimination E, bool Settles, class Model>
  void runIteration_(Model& model);
  void runPhases_(const std::vector<std::vector<AbstractJob*>>& phases);
  void runPhases_(const std::vector<AbstractJob*>& jobs);
  template <class Model>
  void runVanishingPhases_(Model& model);
  // The two vanishing-state eliminations.
  template <class Model>
  void propagateBWD(Model& model);
  template <class Model>
  void eliminateAfter_(Model& model);
  template <class Model>
  void settleStart_(Model& model);
  template <class A, class Model, class MArg>
  OperationBase* makeSparseJob(Model& model, const SubCTMCDescription& block, const MArg& symbolic);
  // Ends the run when the elimination cannot settle.
  template <class Model>
  void limitPasses_(Model& model);
  void countPass_();

  std::vector<std::unique_ptr<void, void (*)(void*)>> arguments_;
  std::vector<OperationBase*> multiplications_;
  std::vector<OperationBase*> vanishingMultiplications_;
  std::vector<OperationBase*> vanishingGatherings_;
  std::vector<gather_arg_t*> vanishingGatheringArgs_;
  std::vector<AbstractJob*> vanishingGatheringJobs_;
  // Jobs whose target blocks are pairwise disjoint share a phase.
  std::vector<std::vector<AbstractJob*>> vanishingPhases_;
  // With several phases, the vanishing states of each phase's regions: a
  // job reads the mass of its own phase only (mask_), since a target it
  // shares with another region would pull that region's mass too.
  std::vector<vesk::idd::Idd> vanishingSources_;
  // Kept for later runs; allocated only for chains with vanishing states.
  std::unique_ptr<Vector> acc_;
  std::unique_ptr<Vector> save_;
  std::unique_ptr<Vector> mask_;
  std::unique_ptr<Vector> unitDiagonal_;
  // The products of the block jobs beyond the caller's, for one run.
  std::vector<std::unique_ptr<Vector>> blockProducts_;
  uint32_t passes_ = 0;
  uint32_t passLimit_ = 0;
  std::vector<OperationBase*> gatherings_;
  std::vector<gather_arg_t*> gatheringArgs_;
  std::vector<AbstractJob*> gatheringJobs_;
  std::vector<std::vector<AbstractJob*>> phases_;
  Vector* x_ = nullptr;
  Vector* y_ = nullptr;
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
  StopRule stopRule_;
  bool handsOver_ = false;
  bool settled_ = true;
};

namespace solver_detail {

template <class T>
std::unique_ptr<void, void (*)(void*)> own(T* p) {
  return std::unique_ptr<void, void (*)(void*)>(p, [](void* q) { delete static_cast<T*>(q); });
}

// Writes a value into, or copies between vectors, the entry of every state
// it is handed.
struct SetEntries {
  kelvor::mult::ProbVector<double, unsigned long>* target;
  double value;
  void operator()(unsigned long i) { (*target)[i] = value; }
};
struct CopyEntries {
  kelvor::mult::ProbVector<double, unsigned long>* target;
  const kelvor::mult::ProbVector<double, unsigned long>* source;
  void operator()(unsigned long i) { (*target)[i] = (*source)[i]; }
};

template <class Model, class F>
void forStates(Model& model, const vesk::idd::Idd& states, F f) {
  model.getStateIndex().indexedTraverse_(states.getRoot(), model.getStateIndex().getRoot(), 0, f);
}

// The entries of the states in every copy of vectors of length entries: a
// multi-level vector holds each state once per level.
template <class Model, class F>
void forStatesInEveryCopy(Model& model, const vesk::idd::Idd& states, uint64_t length, F f) {
  const uint64_t perCopy = model.getStateIndex().getStateNr();
  forStates(model, states, [&](unsigned long i) {
    for (uint64_t at = i; at < length; at += perCopy) f(static_cast<unsigned long>(at));
  });
}

// Every vector the run reads must hold the entries it reads: the length
// follows the process-wide copy count, which a caller may have left set
// for vectors of one copy. Row sums read no iterate; the block sweeps
// size their own products; the per-copy diagonal has one copy's states.
template <class A>
void refuseShortVectors(const kelvor::mult::ProbVector<double, unsigned long>& x,
                        const kelvor::mult::ProbVector<double, unsigned long>& y,
                        const kelvor::mult::ProbVector<double, unsigned long>& diagonal,
                        const kelvor::mult::ProbVector<double, unsigned long>& sum,
                        const kelvor::mult::ProbVector<double, unsigned long>& b,
                        const kelvor::mult::WeightGenerator* generator, uint64_t length, uint64_t perCopy) {
  constexpr unsigned reads = gatherReads<typename A::Gather>();
  const auto need = [](const kelvor::mult::ProbVector<double, unsigned long>* v, uint64_t n, const char* name) {
    const uint64_t has = v ? v->getSize() : 0;
    if (has < n)
      ERROR("The %s vector has %lu entries, the run needs %lu\n", name, static_cast<unsigned long>(has),
            static_cast<unsigned long>(n));
  };
  if constexpr (!std::is_same_v<typename A::ValueMode, RS>) need(&x, length, "iterate");
  if constexpr (!std::is_same_v<typename A::MatrixExtraction::Extraction, kelvor::sidd::ExtractionBLOCK>)
    need(&y, length, "product");
  if constexpr ((reads & gather_reads::diagonal) != 0) need(&diagonal, length, "diagonal");
  if constexpr ((reads & gather_reads::diagonalPerCopy) != 0) need(&diagonal, perCopy, "diagonal");
  if constexpr ((reads & gather_reads::target) != 0) need(&sum, length, "sum");
  if constexpr ((reads & gather_reads::rhs) != 0) need(&b, length, "right-hand side");
  if constexpr (std::is_same_v<typename A::ValueMode, MVE>) need(MVE::diag, length, "diagonal factor");
  if constexpr ((reads & gather_reads::weights) != 0) {
    if (generator == nullptr) ERROR("A transient run needs its Poisson weights\n");
  }
}

}  // namespace solver_detail

// The block's matrix is extracted once; the job multiplies with it.
template <class A, class Model, class MArg>
OperationBase* GenericSolver::makeSparseJob(Model& model, const SubCTMCDescription& block, const MArg& symbolic) {
  if constexpr (std::is_same_v<Model, FiniteCTMCModel>) {
    SparseBlockMatrix matrix;
    createSparseRepresentation(model, block, matrix, std::is_same_v<typename A::Firing, BWDFiring>);
    auto* arg = new SparseArg;
    arguments_.push_back(solver_detail::own(arg));
    arg->x = symbolic.x;
    arg->y = symbolic.y;
    arg->b = symbolic.b;
    arg->diag = symbolic.diag;
    arg->omega = symbolic.omega;
    return new Multiplication<A, SparseArg>(*arg, matrix);
  } else {
    (void)model;
    (void)block;
    (void)symbolic;
    ERROR("\nThe sparse matrix scheme is not available for this solver!\n");
    return nullptr;
  }
}

template <class A, class Check, class Jobs, class Model>
void GenericSolver::setUp(Model* model, kelvor::mult::MData& data, Check& /*check*/, bool sparse, bool init,
                          bool release) {
  using Gather = typename A::Gather;
  using MArg = mult_arg<Vector, Model>;
  constexpr Elimination elimination = eliminationOf<A>();
  constexpr bool backward = std::is_same_v<typename A::Firing, BWDFiring>;
  vesk::aux::Timer timer;
  const uint64_t per = len_ / n_;
  // A run left by an exception leaves its jobs behind.
  cleanUp();
  const bool vanishing = model->hasTimelessOrTimed();
  if (vanishing) {
    if constexpr (elimination == Elimination::forbidden) ERROR("ShiftingForbidden::shiftBefore should never be called");
  }
  if (init) partition_ = partitionOf<A>(*model, model->getStochasticTransitions(), n_);

  // A block job writes its node rows into the product of its position in
  // the phase; the list grows with vectors the set-up sizes below.
  constexpr bool blockWise = std::is_same_v<typename A::MatrixExtraction::Extraction, kelvor::sidd::ExtractionBLOCK>;
  const auto productAt = [&](size_t k) {
    if (!blockWise) k = 0;
    while (data.products.size() <= k) {
      blockProducts_.push_back(std::make_unique<Vector>(0, false));
      data.products.push_back(blockProducts_.back().get());
    }
    return data.products[k];
  };
  const auto makeJob = [&](const SubCTMCDescription& block, Vector* x, Vector* y,
                           std::vector<OperationBase*>& operations) {
    auto* arg = new MArg;
    arguments_.push_back(solver_detail::own(arg));
    arg->x = x;
    arg->y = y;
    arg->omega = relaxation_;  // the block jobs' in-node update
    arg->b = &data.b;
    arg->diag = &data.diagonal;
    arg->model = model;
    arg->cacheLevel = model->getCacheLevel();
    OperationBase* op = nullptr;
    if (sparse) {
      op = makeSparseJob<A>(*model, block, *arg);
    } else {
      op = Jobs::template make<A>(*arg, block, init, release);
    }
    operations.push_back(op);
    auto job = std::make_shared<ConcreteJob<OperationBase*>>(op);
    jobOwners_.push_back(job);
    return static_cast<AbstractJob*>(job.get());
  };

  for (const auto& phase : partition_) {
    std::vector<AbstractJob*> jobs;
    for (const SubCTMCDescription& block : phase)
      jobs.push_back(makeJob(block, &data.x, productAt(jobs.size()), multiplications_));
    phases_.push_back(std::move(jobs));
  }

  // A row sum reads no values, so it needs no elimination: the vanishing
  // rows are cleared after the product instead (runIteration_).
  if (vanishing && elimination != Elimination::rowSums) {
    const auto keep = [this](std::unique_ptr<Vector>& v) {
      if (!v || v->getSize() != len_) v = std::make_unique<Vector>(len_, true);
    };
    keep(acc_);
    *acc_ = 0.0;
    // The immediate weights are probabilities already: the exit-rate
    // factor of MVE must not scale them.
    if constexpr (std::is_same_v<typename A::ValueMode, MVE>) {
      keep(unitDiagonal_);
      *unitDiagonal_ = 1.0;
    } else {
      unitDiagonal_.reset();
    }
    if constexpr (elimination == Elimination::afterProduct) keep(save_);
    // Backward jobs fire into targets that two regions may share: such
    // jobs go to different phases, each phase reading its own regions.
    const auto& blocks = backward ? model->randomSwitchTargets : model->randomSwitches;
    std::vector<std::vector<uint32_t>> groups;
    std::vector<vesk::idd::Idd> covered;
    for (uint32_t k = 0; k < blocks.size(); ++k) {
      uint32_t g = 0;
      if constexpr (backward) {
        while (g < groups.size() && !vesk::idd::empty(vesk::idd::intsec(covered[g], blocks[k].effectiveStates()))) ++g;
      }
      if (g == groups.size()) {
        groups.emplace_back();
        covered.emplace_back();
      }
      groups[g].push_back(k);
      covered[g] = vesk::idd::unio(covered[g], blocks[k].effectiveStates());
    }
    const bool masked = groups.size() > 1;
    if (masked) {
      keep(mask_);
      *mask_ = 0.0;
    }
    for (const auto& group : groups) {
      std::vector<AbstractJob*> jobs;
      vesk::idd::Idd sources;
      for (uint32_t k : group) {
        jobs.push_back(makeJob(blocks[k], masked ? mask_.get() : &data.x, productAt(0), vanishingMultiplications_));
        sources = vesk::idd::unio(sources, model->randomSwitches[k].effectiveStates());
      }
      vanishingPhases_.push_back(std::move(jobs));
      if (masked) vanishingSources_.push_back(sources);
    }
    const uint64_t states = std::stoull(vesk::idd::getStateNr(model->getVanishingStates()).toString(false));
    const int limit = kelvor::options::oReg()->getOptionValue<kelvor::options::BasicOption<int>>("max-iterations");
    passLimit_ = static_cast<uint32_t>(
        std::min<uint64_t>(std::max<uint64_t>(states + 1, limit < 0 ? 0 : static_cast<uint64_t>(limit)), 0xFFFFFFFFu));
  }

  ranges_.clear();
  uint64_t chunk = per + (per % 2);
  for (uint32_t k = 0; k < n_; ++k) {
    uint64_t first = std::min<uint64_t>(k * chunk, len_);
    uint64_t end = k + 1 == n_ ? len_ : std::min<uint64_t>((k + 1) * chunk, len_);
    if (first > end) first = end;
    ranges_.emplace_back(first, end);
    const auto makeGathering = [&](Vector* target) {
      auto* arg = new gather_arg_t;
      arguments_.push_back(solver_detail::own(arg));
      arg->x = &data.x;
      arg->y = data.products.front();
      arg->b = &data.b;
      arg->diag = &data.diagonal;
      arg->target = target;
      arg->generator = data.generator;
      arg->first = first;
      arg->end = end;
      arg->relaxation = relaxation_;
      return arg;
    };
    if constexpr (Gather::exists) {
      gather_arg_t* arg = makeGathering(&data.sum);
      OperationBase* op = new ResultGathering<Gather, Check, gather_arg_t>(arg);
      gatherings_.push_back(op);
      gatheringArgs_.push_back(arg);
      auto job = std::make_shared<ConcreteJob<OperationBase*>>(op);
      gatheringJobs_.push_back(job.get());
      jobOwners_.push_back(std::move(job));
    }
    if (vanishing && elimination == Elimination::beforeProduct) {
      gather_arg_t* arg = makeGathering(acc_.get());
      OperationBase* op = new ResultGathering<GatherBWDShifting_<gather_arg_t>, Check, gather_arg_t>(arg);
      vanishingGatherings_.push_back(op);
      vanishingGatheringArgs_.push_back(arg);
      auto job = std::make_shared<ConcreteJob<OperationBase*>>(op);
      vanishingGatheringJobs_.push_back(job.get());
      jobOwners_.push_back(std::move(job));
    }
  }

  kelvor::sidd::printIndexDataStatistics<unsigned long, typename A::MatrixExtraction>();
  Vector& y = *data.products.front();
  if (y.content() == nullptr) {
    if constexpr (blockWise) {
      // The caches are built: the largest node is known.
      const uint64_t rows = std::max<uint64_t>(kelvor::sidd::SINode_<unsigned long>::maximalRowsInNode, 1);
      for (Vector* v : data.products) {
        v->create(rows);
        v->init(0);
      }
    } else {
      y.create();
      y.init(0);
    }
  }
  x_ = &data.x;
  y_ = &y;
  setUpTime_ += timer.elapsedSeconds();
  ++setUps_;
}

template <class A, class Check, class Jobs, class Model>
uint64_t GenericSolver::run_(Vector& x, Vector& y, Model* model, Vector& diagonal, Vector& sum, Vector& b,
                             uint32_t bound, bool quiet, bool sparse, kelvor::mult::WeightGenerator* generator,
                             bool init, bool release) {
  model_ = model;
  Check check(bound, quiet);
  kelvor::mult::MData data(x, y, sum, diagonal, b, generator);
  const uint32_t copies = kelvor::sidd::ExtractionMULTI::getInstance().copyCount;
  const uint64_t states = model->getStateIndex().getStateNr();
  len_ = states * (copies >= 2 ? copies : 1);
  solver_detail::refuseShortVectors<A>(x, y, diagonal, sum, b, generator, len_, states);
  setUp<A, Check, Jobs>(model, data, check, sparse, init, release);
  check.reset();
  MESSAGE("Starting numerical computation (%s, %i Threads) ...\n", A::Basic::name, static_cast<int>(n_));

  // The stop test asks the gatherings where they exist, else the products.
  const std::vector<OperationBase*>& judged = A::Gather::exists ? gatherings_ : multiplications_;
  if constexpr (eliminationOf<A>() == Elimination::afterProduct) {
    if (!vanishingPhases_.empty()) settleStart_(*model);
  }
  // The linear sweeps never reach a row where nothing is live, whose value
  // is b: it would keep its start.
  if constexpr (std::is_same_v<typename A::Gather, GatherGaussSeidelLIN_<gather_arg_t>>) {
    if constexpr (requires {
                    model->firableStates(model->getReachableStates(), model->getReachableStates(),
                                         model->getStochasticTransitions());
                  }) {
      const vesk::idd::Idd rs = model->getReachableStates();
      const vesk::idd::Idd dead = vesk::idd::diff(rs, model->firableStates(rs, rs, model->getStochasticTransitions()));
      solver_detail::forStates(*model, dead, solver_detail::CopyEntries{&x, &b});
    }
  }
  constexpr bool judgedByRule = Check::detects && solvesToLimit<A>();
  if constexpr (judgedByRule) stopRule_.start(len_);
  settled_ = !judgedByRule;
  bool converged = false;
  for (;;) {
    // Asked after convergence too: an interrupt raised meanwhile still ends the run.
    const bool done = check.finished();
    if (converged || done) break;
    ++check.iterations;
    check.progress(std::cout);
    float* changes = nullptr;
    if constexpr (judgedByRule) {
      changes = stopRule_.changes();
      // The gatherings measure the change; the sweeps in place do not.
      if constexpr (A::Gather::exists) {
        const bool measure = stopRule_.measures(check.iterations);
        for (gather_arg_t* a : gatheringArgs_) {
          a->changes = changes;
          a->measure = measure;
        }
      } else {
        stopRule_.before(x);
      }
    }
    runIteration_<eliminationOf<A>(), std::is_same_v<typename A::Gather, GatherJacobiLIN_<gather_arg_t>>>(*model);
    if constexpr (Check::detects) converged = nothingChanged(judged);
    if constexpr (judgedByRule) {
      double largest = 0;
      bool known = true;
      if constexpr (A::Gather::exists) {
        for (const gather_arg_t* a : gatheringArgs_) {
          largest = std::max(largest, a->largest);
          known = known && a->measured;
        }
      } else {
        largest = stopRule_.measure(x, changes);
      }
      const StopRule::Verdict verdict = stopRule_.after(x, check.iterations, largest, known, converged, !handsOver_);
      settled_ = verdict == StopRule::Verdict::settled;
      // A caller that solves otherwise takes over as soon as the rule
      // will not settle the run in time.
      const bool late = verdict == StopRule::Verdict::goOn && known && check.iterations >= kForesight &&
                        stopRule_.beyond(check.bound - check.iterations);
      converged = settled_ || (handsOver_ && (verdict == StopRule::Verdict::unsettled || late));
    }
  }
  const uint64_t count = check.iterations;
  iterations_ += count;
  iterationTime_ += check.iterationTimer.elapsedSeconds();
  ++runs_;
  cleanUp();
  if (!quiet) MESSAGE("Iterations  %u\n", static_cast<unsigned>(count));
  return count;
}

template <Elimination E, bool Settles, class Model>
void GenericSolver::runIteration_(Model& model) {
  const bool vanishing = !vanishingPhases_.empty();
  try {
    if constexpr (E == Elimination::beforeProduct) {
      if (vanishing) propagateBWD(model);
    }
    runPhases_(phases_);
    if constexpr (E == Elimination::beforeProduct && Settles) {
      // The product has read the vanishing values; the system's vanishing
      // rows are 0 again after the sweep, so the values taken from their
      // successors must not count as moved, or a linear system never settles.
      // Nor may the rows the product wrote there: a stochastic transition the
      // net enables in a vanishing state never fires from it.
      if (vanishing) {
        const vesk::idd::Idd v = model.getVanishingStates();
        solver_detail::forStatesInEveryCopy(model, v, len_, solver_detail::SetEntries{x_, 0.0});
        solver_detail::forStatesInEveryCopy(model, v, len_, solver_detail::SetEntries{y_, 0.0});
      }
    }
    if constexpr (E == Elimination::rowSums) {
      // The stochastic transitions are preempted there: no exit rate.
      if (model.hasTimelessOrTimed())
        solver_detail::forStatesInEveryCopy(model, model.getVanishingStates(), len_,
                                            solver_detail::SetEntries{y_, 0.0});
    } else if constexpr (E != Elimination::beforeProduct) {
      if (vanishing) eliminateAfter_(model);
    }
    pool_.propagateTasksConcurrently(gatheringJobs_);
  } catch (const vesk::exc::Exc& e) {
    ERROR("%s", e.getMsg().c_str());
  }
}

template <class Model>
void GenericSolver::runVanishingPhases_(Model& model) {
  // Switched between the pool's runs only: workers just read it.
  struct UnitDiagonal {
    Vector* saved = MVE::diag;
    explicit UnitDiagonal(Vector* unit) {
      if (unit) MVE::diag = unit;
    }
    ~UnitDiagonal() { MVE::diag = saved; }
  } unit(unitDiagonal_.get());
  if (vanishingSources_.empty()) {
    runPhases_(vanishingPhases_);
    return;
  }
  // mask_ holds x on the phase's own regions only, 0 elsewhere.
  for (uint32_t p = 0; p < vanishingPhases_.size(); ++p) {
    solver_detail::forStatesInEveryCopy(model, vanishingSources_[p], len_, solver_detail::CopyEntries{mask_.get(), x_});
    runPhases_(vanishingPhases_[p]);
    solver_detail::forStatesInEveryCopy(model, vanishingSources_[p], len_, solver_detail::SetEntries{mask_.get(), 0.0});
  }
}

template <class Model>
void GenericSolver::limitPasses_(Model& /*model*/) {
  VESK_POLL_INTERRUPT();
  if (++passes_ > passLimit_) ERROR("vanishing-state elimination did not settle after %u passes\n", passLimit_);
}

// Mass the product put on vanishing states moves along the immediate
// transitions until it rests on tangible states.
template <class Model>
void GenericSolver::eliminateAfter_(Model& model) {
  Vector& x = *x_;
  Vector& y = *y_;
  Vector& acc = *acc_;
  Vector& save = *save_;
  for (uint64_t i = 0; i < len_; ++i) {
    save[i] = x[i];
    acc[i] = y[i];
    x[i] = y[i];
    y[i] = 0;
  }
  passes_ = 0;
  for (;;) {
    limitPasses_(model);
    runVanishingPhases_(model);
    double moved = 0;
    double mass = 0;
    for (uint64_t i = 0; i < len_; ++i) {
      moved += std::fabs(y[i]);
      acc[i] += y[i];
      mass += std::fabs(acc[i]);
      x[i] = y[i];
      y[i] = 0;
    }
    // A NaN compares false: it never settles.
    if (moved == 0 || moved < 0x1p-52 * mass) break;
  }
  for (uint64_t i = 0; i < len_; ++i) {
    y[i] = acc[i];
    acc[i] = 0;
    x[i] = save[i];
  }
  // No mass rests on a vanishing state, in the product nor in the iterate
  // that the products read next.
  const vesk::idd::Idd vanishing = model.getVanishingStates();
  solver_detail::forStatesInEveryCopy(model, vanishing, len_, solver_detail::SetEntries{&y, 0.0});
  solver_detail::forStatesInEveryCopy(model, vanishing, len_, solver_detail::SetEntries{&x, 0.0});
}

// Mass that starts on a vanishing state leaves it before any time passes;
// the products would fire the preempted stochastic transitions there.
template <class Model>
void GenericSolver::settleStart_(Model& model) {
  Vector& x = *x_;
  Vector& y = *y_;
  try {
    y.copyContent(x, 0, len_);
    eliminateAfter_(model);
  } catch (const vesk::exc::Exc& e) {
    ERROR("%s", e.getMsg().c_str());
  }
  x.copyContentAndInit(y, 0.0, 0, len_);
}

// The values of vanishing states become those their immediate transitions
// lead to, before the product reads them.
template <class Model>
void GenericSolver::propagateBWD(Model& model) {
  Vector& x = *x_;
  solver_detail::forStatesInEveryCopy(model, model.getVanishingStates(), len_, solver_detail::SetEntries{&x, 0.0});
  acc_->copyContent(x, 0, len_);
  passes_ = 0;
  for (;;) {
    limitPasses_(model);
    runVanishingPhases_(model);
    pool_.propagateTasksConcurrently(vanishingGatheringJobs_);
    double moved = 0;
    double mass = 0;
    for (const gather_arg_t* a : vanishingGatheringArgs_) {
      moved += a->moved;
      mass += a->mass;
    }
    if (nothingChanged(vanishingGatherings_) || moved < 0x1p-52 * mass) break;
  }
  x.copyContentAndInit(*acc_, 0.0, 0, len_);
}

}  // namespace kelvor::ctmc
