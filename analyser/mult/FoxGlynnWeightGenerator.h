// Poisson probabilities e^-λ λ^k / k! between a left and a right truncation
// point, after Fox and Glynn: the tails outside the window hold at most
// epsilon together. Small λ are summed directly (option poisson-naive);
// otherwise the weights start scaled at the mode, so that e^-λ never
// underflows, and are normalised by their careful total.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/mult/WeightGenerator.h"

namespace kelvor::mult {

// The parameters of one computation.
struct fgwp {
  double lambda;
  uint64_t mode;  // floor(lambda)
  double sqrtLambda;
  double epsilon;  // each tail holds at most epsilon / 2
  double tau;      // underflow threshold
  double omega;    // overflow threshold
};

class FoxGlynnWeightGenerator : public WeightGenerator {
 public:
  uint32_t left() const override { return leftPoint; }
  uint32_t right() const override { return rightPoint; }
  double operator[](uint32_t k) const override { return weights[k - leftPoint]; }
  // The weight of step k; outside [leftPoint, rightPoint] the run ends.
  double& at(uint64_t k);

  uint32_t leftPoint = 0;
  uint32_t rightPoint = 0;
  // Entry i: the weight of step leftPoint + i.
  std::vector<double> weights;
  double totalWeight = 0;
};

// The record with the callers' underflow 1e-300 and overflow 1e300. A
// parameter that is not a number, negative, or whose window reaches past
// the 32-bit steps of a run raises vesk::exc::Exc naming it: the mode
// would not fit, and no truncated window may stand for the real one.
fgwp poissonParameters(double lambda, double epsilon);

// A window that reaches past the 32-bit steps, or whose weights would take
// more than the physical memory, raises vesk::exc::Exc (NoFreeExc for the
// memory) before anything is allocated.
void compute(FoxGlynnWeightGenerator& g, fgwp& p);
// Truncation points and the scaled weight at the mode; false when the
// weights cannot be had (the window is then step 0 with weight 0).
bool finder(FoxGlynnWeightGenerator& g, fgwp& p);
void down(FoxGlynnWeightGenerator& g, fgwp& p);
void up(FoxGlynnWeightGenerator& g, fgwp& p);
void special(FoxGlynnWeightGenerator& g, fgwp& p);
void computeW(FoxGlynnWeightGenerator& g);
void norm(FoxGlynnWeightGenerator& g);
// Normalised weights become the factors of a cumulative analysis with
// uniformisation rate q: (1 - F(k)) / q, and 1/q before the left point.
void mix(FoxGlynnWeightGenerator& g, double q);

}  // namespace kelvor::mult
