#include "analyser/mult/FoxGlynnWeightGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>

#include "analyser/options/BasicOption.h"
#include "analyser/options/OptionsRegistry.h"
#include "common/auxi/PhysicalMemory.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"

namespace kelvor::mult {

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kSqrt2Pi = 2.5066282746310002;
constexpr double kExpSixteenth = 1.0644944589178593;

// Relative to b, and absolute against 0.
bool approx(double a, double b) { return std::fabs((a - b) / (b == 0 ? 1 : b)) < 0x1p-52; }
bool atLeast(double a, double b) { return a > b || approx(a, b); }
bool below(double a, double b) { return a < b && !approx(a, b); }

constexpr double kLastStep = std::numeric_limits<uint32_t>::max();

std::string number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", x);
  return text;
}

[[noreturn]] void tooManySteps(double lambda, double right) {
  throw vesk::exc::Exc(VESK_HERE, "the Poisson parameter " + number(lambda) + " needs steps up to " + number(right) +
                                      ", more than the " + std::to_string(std::numeric_limits<uint32_t>::max()) +
                                      " steps of a uniformisation run");
}

// The mode is the first weight the finder writes, and the window ends past
// it: a mode beyond the last step of a run has no window.
void checkParameter(double lambda) {
  if (!(lambda >= 0))
    throw vesk::exc::Exc(VESK_HERE, "a Poisson parameter is a rate times a time of at least 0, not " + number(lambda));
  if (!(lambda <= kLastStep)) tooManySteps(lambda, lambda);
}

bool naive() { return kelvor::options::oReg()->getOptionValue<kelvor::options::BasicOption<bool>>("poisson-naive"); }

// The Poisson probabilities themselves, from step 0 to the first step
// that leaves at most epsilon / 2 of the mass to the right.
void computeNaive(FoxGlynnWeightGenerator& g, const fgwp& p) {
  const double e = std::exp(-p.lambda);
  const double target = (1 - p.epsilon / 2) / e;
  uint32_t right = 0;
  if (target > 1 && !approx(target, 1)) {
    double term = 1;
    double sum = 1;
    for (uint32_t k = 1;; ++k) {
      term = term * p.lambda / k;
      const double before = sum;
      sum = sum + term;
      // An accuracy finer than the doubles resolve: the sum stops growing
      // below its target, and the rest is below that resolution.
      if (atLeast(sum, target) || sum == before) {
        right = k;
        break;
      }
    }
  }
  g.leftPoint = 0;
  g.rightPoint = right;
  g.weights.assign(static_cast<size_t>(right) + 1, 0.0);
  g.weights[0] = e;
  double r = 1;
  for (uint32_t i = 1; i <= right; ++i) {
    r = r * p.lambda / i;
    g.weights[i] = e * r;
  }
  g.totalWeight = 1.0;
}

}  // namespace

fgwp poissonParameters(double lambda, double epsilon) {
  checkParameter(lambda);
  return {lambda, static_cast<uint64_t>(std::floor(lambda)), std::sqrt(lambda), epsilon, 1e-300, 1e300};
}

double& FoxGlynnWeightGenerator::at(uint64_t k) {
  if (k < leftPoint || k > rightPoint || k - leftPoint >= weights.size())
    ERROR("fgw operator[] wrong index, allowed range [%u,%u]: %u\n", leftPoint, rightPoint, static_cast<unsigned>(k));
  return weights[k - leftPoint];
}

void compute(FoxGlynnWeightGenerator& g, fgwp& p) {
  checkParameter(p.lambda);
  if (p.lambda < 400 && !approx(p.lambda, 400) && naive()) {
    computeNaive(g, p);
    return;
  }
  if (!finder(g, p)) return;
  down(g, p);
  up(g, p);
  computeW(g);
}

bool finder(FoxGlynnWeightGenerator& g, fgwp& p) {
  const double lambda = p.lambda;
  const double m = static_cast<double>(p.mode);
  const double halfEps = p.epsilon / 2;
  if (std::fabs(lambda) < 0x1p-52) {
    g.leftPoint = g.rightPoint = 0;
    MESSAGE("poisson parameter is zero\n");
  }
  if (lambda < 25 && !approx(lambda, 25)) {
    g.leftPoint = 0;
    if (std::exp(-lambda) < p.tau || approx(std::exp(-lambda), p.tau)) {
      MESSAGE("e^(-lambda)<tau\n");
      // No window: one weight 0 at step 0, never an unset entry.
      g.leftPoint = g.rightPoint = 0;
      g.weights.assign(1, 0.0);
      g.totalWeight = 0;
      return false;
    }
  } else {
    const double kLow = 1 / (kSqrt2 * p.sqrtLambda);
    const double kHigh = (m - 1.5) / (kSqrt2 * p.sqrtLambda);
    const double b = (1 + 1 / lambda) * std::exp(1 / (8 * lambda));
    double k = kLow;
    if (!below(kHigh, kLow)) {
      do {
        const double v = b * std::exp(-k * k / 2) / (k * kSqrt2Pi);
        if (atLeast(halfEps, v)) break;
        k += 3;
      } while (atLeast(kHigh, k));
    }
    // Past kHigh no k holds the left tail at epsilon / 2: cut nothing
    // there (from 25 to about 36 the cut at kHigh loses up to 1.4e-6).
    if (below(kHigh, k))
      g.leftPoint = 0;
    else
      g.leftPoint = static_cast<uint32_t>(std::floor(m - k * p.sqrtLambda - 1.5));
  }

  double a, kStart, kMax, w, width;
  if (lambda < 400 && !approx(lambda, 400)) {
    // Below 400 the bounds of 400 hold.
    a = 1.509186057124828;
    kStart = 0.0008838834764831844;
    kMax = 7.071067811865475;
    w = 28.284271247461902;
    width = kSqrt2 * 20;
  } else {
    a = (1 + 1 / lambda) * kExpSixteenth * kSqrt2;
    kStart = 1 / (2 * kSqrt2 * lambda);
    kMax = p.sqrtLambda / (2 * kSqrt2);
    w = std::sqrt(lambda + lambda);
    width = kSqrt2 * p.sqrtLambda;
  }
  double k = kStart;
  if (!below(kMax, kStart)) {
    do {
      const double d = 1 / (1 - std::exp(-(2.0 / 9) * (k * w + 1.5)));
      const double v = a * d * std::exp(-k * k / 2) / (k * kSqrt2Pi);
      if (atLeast(halfEps, v)) break;
      k += 3;
    } while (atLeast(kMax, k));
  }
  const double kStar = std::min(kMax, k);
  const double right = std::ceil(m + kStar * width + 1.5);
  // Sized before it is taken: a window cut to 32 bits, or one the machine
  // cannot hold, would give values of another window.
  if (!(right <= kLastStep)) tooManySteps(lambda, right);
  vesk::aux::checkMemory((right + 1 - g.leftPoint) * sizeof(double),
                         "the Poisson window of the parameter " + number(lambda));
  g.rightPoint = static_cast<uint32_t>(right);

  g.weights.assign(static_cast<size_t>(g.rightPoint) + 1 - g.leftPoint, 0.0);
  // One entry (λ = 0): the scale needs no spread.
  const double spread = g.rightPoint > g.leftPoint ? static_cast<double>(g.rightPoint - g.leftPoint) : 1.0;
  g.at(p.mode) = p.omega / (1e10 * spread);
  return true;
}

void down(FoxGlynnWeightGenerator& g, fgwp& p) {
  for (uint64_t j = p.mode; j > g.leftPoint; --j) g.at(j - 1) = g.at(j) * static_cast<double>(j) / p.lambda;
}

void up(FoxGlynnWeightGenerator& g, fgwp& p) {
  if (p.lambda < 400) {
    special(g, p);
    return;
  }
  for (uint64_t j = p.mode + 1; j <= g.rightPoint; ++j) g.at(j) = g.at(j - 1) * p.lambda / static_cast<double>(j);
}

void special(FoxGlynnWeightGenerator& g, fgwp& p) {
  // Only a mode of 399 reaches past 600, and from the scaled mode the
  // weights cannot underflow within 202 steps: the warning stands, the
  // weights above the mode are computed all the same (none stays unset).
  if (g.rightPoint > 600) MESSAGE("Underflow possible\n");
  for (uint64_t j = p.mode; j < g.rightPoint; ++j) {
    const double q = p.lambda / static_cast<double>(j + 1);
    const double limit = p.tau / q;
    const double wj = g.at(j);
    if (wj > limit && !approx(wj, limit)) {
      g.at(j + 1) = q * wj;
    } else {
      g.rightPoint = static_cast<uint32_t>(j);
      break;
    }
  }
  g.weights.resize(static_cast<size_t>(g.rightPoint) + 1 - g.leftPoint);
  computeW(g);
}

void computeW(FoxGlynnWeightGenerator& g) {
  // The smaller end first: the sum grows from its smallest terms.
  double total = 0;
  uint64_t s = g.leftPoint;
  uint64_t t = g.rightPoint;
  while (s < t) {
    if (g.at(t) > g.at(s) || approx(g.at(t), g.at(s))) {
      total += g.at(s);
      ++s;
    } else {
      total += g.at(t);
      --t;
    }
  }
  total += g.at(s);
  g.totalWeight = total;
}

void norm(FoxGlynnWeightGenerator& g) {
  // A generator without a window has nothing to scale.
  if (g.totalWeight == 0) return;
  for (uint64_t j = g.leftPoint; j <= g.rightPoint; ++j) g.at(j) = g.at(j) / g.totalWeight;
}

void mix(FoxGlynnWeightGenerator& g, double q) {
  g.setReciprocalRate(1 / q);
  for (uint64_t j = g.leftPoint; j < g.rightPoint; ++j) g.at(j + 1) = g.at(j + 1) + g.at(j);
  for (uint64_t j = g.leftPoint; j <= g.rightPoint; ++j) {
    g.at(j) = (1 - g.at(j)) * g.reciprocalRate();
    std::cout << g.at(j) << " ";
  }
  std::cout << "\n";
}

}  // namespace kelvor::mult
