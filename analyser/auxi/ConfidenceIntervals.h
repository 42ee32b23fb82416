// Confidence intervals and sample sizes from the standard normal quantile.
// Confidence levels are probabilities (0.95); z is the quantile at
// (1 + confidence) / 2. Intervals are (lower, upper), not clipped to [0, 1].
#pragma once

#include <cstdint>
#include <utility>

namespace kelvor::stat {

// Samples that estimate a probability p to the given relative error. A size
// that is no finite 64-bit number (p = 0, for one) raises vesk::exc::Exc.
int64_t confidenceSamples(double p, double confidence, double error);
// Samples for a Wilson interval of half width error around p; note the order
// of the last two arguments. Raises like confidenceSamples.
int64_t wilsonSamples(double p, double error, double confidence);

std::pair<double, double> wilsonInterval(double p, unsigned n, double confidence);
std::pair<double, double> waldInterval(double p, unsigned n, double confidence);
std::pair<double, double> confidenceInterval(double mean, double variance, unsigned n, double confidence);

// Sample variance from the sum and the sum of squares of n samples.
double variance(double sum, double sumOfSquares, unsigned n);

}  // namespace kelvor::stat
