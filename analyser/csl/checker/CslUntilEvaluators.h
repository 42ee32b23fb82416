// The joint distribution of time and accumulated reward as an evaluator:
// P(phi U[t,t][0,r] psi) over the reward levels of its own reward-level
// model. The evaluator outlives its run so that the quantile can scan the
// levels of its result, which the bundle's slots point into.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "analyser/csl/checker/CslModelChecker.h"

namespace kelvor::csl {

// Empties every slot of cv that points at one of the vectors about to go.
void releaseSlots(kelvor::ctmc::ComputationVectors& cv,
                  std::initializer_list<const kelvor::ctmc::ComputationVectors::Vector*> gone);

template <class Model, class Atom>
class CslModelChecker<Model, Atom>::UntilEvaluator_t_0_r : public MRMEvaluator {
 public:
  // The reward-level model over [l, u] in s steps from model; absorbing and
  // nonZero as the transient pass takes them. The flag is not read.
  UntilEvaluator_t_0_r(const Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi,
                       const DD& absorbing, const DD& nonZero, double t, double l, double u, uint32_t s,
                       Vector& result, Vectors& cv, bool flag);
  // Empties the bundle's slots that still point at its vectors.
  ~UntilEvaluator_t_0_r() override;

  // The answer of every state at level 0 into the result vector.
  void operator()() override;

 protected:
  Vectors& cv_;
  DD phi_;
  DD psi_;
  DD absorbing_;
  DD nonZero_;
  double t_;
  Vector x_;
  Vector y_;
  Vector w_;
  Vector& result_;
};

template <class Model, class Atom>
class CslModelChecker<Model, Atom>::UntilEvaluator_t_t_0_r : public UntilEvaluator_t_0_r {
 public:
  // The path must stay in phi up to t and be in psi at t.
  UntilEvaluator_t_t_0_r(const Chain& model, const RewardBlocks& rewards, const DD& phi, const DD& psi, double t,
                         double r, uint32_t s, Vector& result, Vectors& cv, bool flag);
};

}  // namespace kelvor::csl
