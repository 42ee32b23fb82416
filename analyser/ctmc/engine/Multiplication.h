// The multiplication job of one block of the chain: its constructor builds
// (when asked) the block's transition caches and everything a product
// needs; perform replays the caches once over the block through the
// configuration's compute walk. Made and destroyed on the coordinating
// thread; perform may run on a worker, which then touches no diagram
// handle and no pooled list.
#pragma once

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "analyser/ctmc/chain/SubCTMCDescription.h"
#include "analyser/ctmc/engine/ChainCaches.h"
#include "analyser/ctmc/engine/Job.h"
#include "analyser/ctmc/engine/ReplayWalks.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionArgument.h"
#include "common/idd/Idd.h"

namespace kelvor::ctmc {

template <class A, class M>
class Multiplication : public OperationBase {
 public:
  using Model = std::remove_pointer_t<decltype(M::model)>;
  using Data = kelvor::sidd::TraverseDataCompute_<unsigned long, M>;
  using Walk = ReplayWalkOf<A>;
  using ME = typename A::MatrixExtraction;

  Multiplication(M& arg, const SubCTMCDescription& block, bool build, bool release)
      : arg_(arg), block_(block), release_(release) {
    Model& model = *arg.model;
    model.cacheLevel = arg.cacheLevel;
    if (build) model.template initCache<ME>(block_);
    // Replaying caches of another pass would multiply with the wrong
    // entries: such a job fails when it runs.
    generation_ = model.template cachesBuiltFor<ME>() ? model.cacheGeneration() : kStale;
    states_ = block_.effectiveStates();
    constexpr bool backward = std::is_same_v<typename A::Firing, BWDFiring>;
    const uint32_t n = model.numberOfTransitions();
    const vesk::idd::ALEl* const* effects = model.walkEffects(backward);
    effects_.assign(effects, effects + n);
    for (uint32_t t = 0; t < n; ++t) {
      arguments_.emplace_back(model.getFunctionArgument(t));
      data_.push_back(std::make_unique<Data>(arg, arguments_.back().get()));
      pointers_.push_back(data_.back().get());
    }
  }

  ~Multiplication() override {
    if (release_) arg_.model->template deleteCache<A>();
  }

  Multiplication(const Multiplication&) = delete;
  Multiplication& operator=(const Multiplication&) = delete;

  bool perform() override {
    failure_ = nullptr;
    try {
      if (block_.transitions.empty() || states_.getRoot() == vesk::idd::Idd::EMPTY) {
        arg_.converged = true;
        return true;
      }
      if (arg_.model->cacheGeneration() != generation_)
        throw vesk::exc::Exc(VESK_HERE, "transition caches were deleted while a job still needed them\n");
      pointers_[0]->changed = false;
      arg_.model->getStateIndex().template traverseStateTransitions<Walk, Walk, Data>(
          states_, effects_.data(), nullptr, block_.transitions, block_.firstCopies, block_.endCopies,
          pointers_.data());
      arg_.converged = !pointers_[0]->changed;
    } catch (...) {
      failure_ = std::current_exception();
    }
    return true;
  }

  bool steadyStateFound() override { return arg_.converged; }
  // The rate functions this job has evaluated so far.
  uint64_t rateEvaluations() const {
    uint64_t n = 0;
    for (const auto& d : data_) n += d->rateEvaluations;
    return n;
  }
  std::exception_ptr failure() const override { return failure_; }

 private:
  static constexpr uint64_t kStale = std::numeric_limits<uint64_t>::max();

  M& arg_;
  const SubCTMCDescription block_;
  vesk::idd::Idd states_;
  bool release_;
  uint64_t generation_ = kStale;
  std::vector<const vesk::idd::ALEl*> effects_;
  std::vector<std::unique_ptr<vesk::functions::FunctionArgument>> arguments_;
  std::vector<std::unique_ptr<Data>> data_;
  std::vector<Data*> pointers_;
  std::exception_ptr failure_;
};

}  // namespace kelvor::ctmc
