/*
 * Turns a confidence level into a standard normal quantile and computes from it interval bounds or
 * a number of samples. The interval functions add and subtract a half width around a centre. The
 * sample-size functions round up and pass through toSampleCount, which throws instead of
 * converting a value that does not fit. No state is kept between calls.
 */
#include "analyser/auxi/ConfidenceIntervals.h"

#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <sstream>

#include "common/exc/Exc.h"

namespace kelvor::stat {

namespace {

double z(double confidence) {
  const boost::math::normal_distribution<double> standard(0.0, 1.0);
  // The interval is two-sided: 0.95 leaves 0.025 in each tail, so the quantile is taken at 0.975,
  // about 1.96.
  return boost::math::quantile(standard, (1 + confidence) / 2);
}

// Converting a value outside the range of the result is undefined, so such a
// size is refused with its value instead.
int64_t toSampleCount(double value) {
  // 2^63 is exact as a double, whereas the largest int64_t is not, hence the strict upper
  // comparison.
  const double limit = std::ldexp(1.0, 63);
  // The negated form also refuses NaN, for which both comparisons are false.
  if (!(value >= -limit && value < limit)) {
    std::ostringstream msg;
    msg << "number of samples out of range: " << value;
    throw vesk::exc::Exc(VESK_HERE, msg.str());
  }
  return static_cast<int64_t>(value);
}

}  // namespace

int64_t confidenceSamples(double p, double confidence, double error) {
  const double q = z(confidence);
  // For p = 0.5, confidence 0.95 and relative error 0.1 this is 3.84 / 0.01 * 1, about 384.1,
  // rounded up to 385.
  return toSampleCount(std::ceil(q * q / (error * error) * (1 - p) / p));
}

int64_t wilsonSamples(double p, double error, double confidence) {
  const double q = z(confidence);
  const double e2 = error * error;
  const double root = std::sqrt(4 * e2 * (p - 0.5) * (p - 0.5) + p * p * (1 - p * p));
  return toSampleCount(std::ceil(q * q * (p * (1 - p) - 2 * e2 + root) / (2 * e2)));
}

std::pair<double, double> wilsonInterval(double p, unsigned n, double confidence) {
  const double q = z(confidence);
  const double dn = n;
  // t moves the centre towards 0.5 and keeps the interval open at the borders: p = 0 with n = 10
  // gives about (0, 0.28), where waldInterval collapses to (0, 0).
  const double t = q * q / dn;
  const double h = q * std::sqrt(0.25 * q * q / (dn * dn) + p * (1 - p) / dn);
  return {(0.5 * t + p - h) / (1 + t), (0.5 * t + p + h) / (1 + t)};
}

std::pair<double, double> waldInterval(double p, unsigned n, double confidence) {
  const double h = z(confidence) * std::sqrt(p * (1 - p) / n);
  return {p - h, p + h};
}

std::pair<double, double> confidenceInterval(double mean, double variance, unsigned n, double confidence) {
  const double h = z(confidence) * std::sqrt(variance / n);
  return {mean - h, mean + h};
}

double variance(double sum, double sumOfSquares, unsigned n) {
  // n has to be at least 2. The samples 2 and 4 give (20 - 6 * 6 / 2) / 1 = 2.
  const unsigned m = n - 1;
  return (sumOfSquares - sum * sum / n) / m;
}

}  // namespace kelvor::stat
