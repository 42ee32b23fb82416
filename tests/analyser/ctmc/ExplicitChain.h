// A chain given by its explicit rate matrix over the states 0 .. N-1 of one
// variable, with jobs that multiply its rows the way the configuration's
// firing direction and value mode say. The engine runs them as it runs the
// cache-replay jobs.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "analyser/ctmc/DenseSolve.h"
#include "analyser/ctmc/chain/SubCTMCDescription.h"
#include "analyser/ctmc/engine/GenericSolver.h"
#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "analyser/sidd/StaticIdd.h"
#include "common/dd/BasicDictionary.h"
#include "common/exc/Interrupt.h"
#include "common/exc/MonotonicClock.h"
#include "common/idd/Idd.h"
#include "common/idd/IddTestSupport.h"
#include "common/ulist/UList.h"

namespace kelvor::test {

using Vec = kelvor::mult::ProbVector<double, unsigned long>;
using Matrix = std::vector<std::vector<double>>;

// The options the engine reads.
struct EngineOptions {
  kelvor::options::OptionsRegistry reg;
  kelvor::options::BasicOption<int> maxIterations{"max-iterations", "", 10000, ""};
  EngineOptions() {
    reg.registerOption(&maxIterations);
    kelvor::options::oReg(&reg);
  }
};

// A clock that only moves when a test says so.
inline std::atomic<int64_t>& fakeNow() {
  static std::atomic<int64_t> now{0};
  return now;
}
inline int64_t fakeClock() { return fakeNow().load(); }

class ExplicitChain {
 public:
  explicit ExplicitChain(Matrix q) : rates(std::move(q)), dict_(1) {
    vesk::idd::Idd::init(&dict_, smallPreset());
    reachable_ = vesk::idd::Idd(vesk::idd::Idd::LESS, 0, static_cast<uint32_t>(rates.size()));
    index_ = std::make_unique<kelvor::sidd::StaticIdd_<unsigned long>>(reachable_);
    stochastic_.append(0);
  }
  ~ExplicitChain() {
    index_.reset();
    absorbingStates = vesk::idd::Idd();
    reachable_ = vesk::idd::Idd();
    vesk::idd::Idd::done();
  }

  uint64_t size() const { return rates.size(); }
  // The rows of a block, in index order.
  std::vector<uint64_t> rows(const kelvor::ctmc::SubCTMCDescription& block) const {
    struct Collect {
      std::vector<uint64_t>* out;
      void operator()(uint64_t i) { out->push_back(i); }
    };
    std::vector<uint64_t> out;
    Collect c{&out};
    const vesk::idd::Idd s = block.effectiveStates();
    index_->indexedTraverse_(s.getRoot(), index_->getRoot(), 0, c);
    return out;
  }

  // What the engine reads of a chain.
  vesk::idd::Idd getReachableStates() const { return reachable_; }
  const kelvor::sidd::StaticIdd_<unsigned long>& getStateIndex() const { return *index_; }
  const vesk::ulist::UList& getStochasticTransitions() const { return stochastic_; }
  unsigned getCacheLevel() const { return 0; }
  bool hasTimelessOrTimed() const { return false; }
  vesk::idd::Idd getVanishingStates() const { return vesk::idd::Idd(); }
  std::vector<kelvor::ctmc::SubCTMCDescription> randomSwitches;
  std::vector<kelvor::ctmc::SubCTMCDescription> randomSwitchTargets;

  Matrix rates;  // rates[i][j]: from i to j
  vesk::idd::Idd absorbingStates{vesk::idd::Idd::EMPTY};

 private:
  vesk::dd::BasicDictionary dict_;
  vesk::idd::Idd reachable_;
  std::unique_ptr<kelvor::sidd::StaticIdd_<unsigned long>> index_;
  vesk::ulist::UList stochastic_;
};

// Counts of what the factory was asked to build.
struct JobLog {
  static inline int built = 0;      // jobs made with init
  static inline int made = 0;       // all jobs
  static inline int performed = 0;  // products
  // Raise the interrupt flag in product k (1-based) and poll it; -k: raise
  // it after product k without polling; 0: never.
  static inline int interruptAt = 0;
  static void clear() { built = made = performed = interruptAt = 0; }
};

template <class A, class Arg>
class ExplicitProduct : public kelvor::ctmc::OperationBase {
 public:
  ExplicitProduct(Arg& arg, std::vector<uint64_t> rows) : arg_(arg), rows_(std::move(rows)) {}
  bool perform() override {
    using Firing = typename A::Firing;
    using Mode = typename A::ValueMode;
    const int k = ++performed_;
    if (JobLog::interruptAt > 0 && k == JobLog::interruptAt) PROG_WAS_INTERRUPTED = true;
    if (JobLog::interruptAt >= 0) VESK_POLL_INTERRUPT();
    const Matrix& q = arg_.model->rates;
    Vec& x = *arg_.x;
    Vec& y = *arg_.y;
    for (uint64_t r : rows_) {
      double s = 0;
      for (uint64_t c = 0; c < q.size(); ++c) {
        const double rate = std::is_same_v<Firing, kelvor::ctmc::BWDFiring> ? q[c][r] : q[r][c];
        if (rate == 0 || c == r) continue;
        if constexpr (std::is_same_v<Mode, kelvor::ctmc::RS>) {
          s += rate;
        } else if constexpr (std::is_same_v<Mode, kelvor::ctmc::MVE>) {
          s += rate * x[c] * (*kelvor::ctmc::MVE::diag)[r];
        } else {
          s += rate * x[c];
        }
      }
      y[r] += s;
    }
    arg_.converged = true;
    if (JobLog::interruptAt < 0 && k == -JobLog::interruptAt) PROG_WAS_INTERRUPTED = true;
    return true;
  }
  bool steadyStateFound() override { return arg_.converged; }

 private:
  Arg& arg_;
  std::vector<uint64_t> rows_;
  // Per job; the log counts over jobs on the engine's thread only.
  int performed_ = 0;
};

struct ExplicitJobs {
  template <class A, class Arg>
  static kelvor::ctmc::OperationBase* make(Arg& arg, const kelvor::ctmc::SubCTMCDescription& block, bool init,
                                           bool /*release*/) {
    ++JobLog::made;
    if (init) ++JobLog::built;
    return new ExplicitProduct<A, Arg>(arg, arg.model->rows(block));
  }
};

// Poisson weights of rate qt from step 0, or mixed with the reciprocal rate
// for cumulative sums: (1 - F(k)) / q.
class TestWeights : public kelvor::mult::WeightGenerator {
 public:
  TestWeights(double qt, uint32_t steps, uint32_t left, double q, bool cumulative) : left_(left) {
    double p = std::exp(-qt);
    double cdf = 0;
    for (uint32_t k = 0; k <= steps; ++k) {
      cdf += p;
      w_.push_back(cumulative ? (1 - cdf) / q : p);
      p *= qt / (k + 1);
    }
    setReciprocalRate(1 / q);
  }
  uint32_t left() const override { return left_; }
  uint32_t right() const override { return static_cast<uint32_t>(w_.size() - 1); }
  double operator[](uint32_t k) const override { return k < w_.size() ? w_[k] : 0; }

 private:
  uint32_t left_;
  std::vector<double> w_;
};

}  // namespace kelvor::test
