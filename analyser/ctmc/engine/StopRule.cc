#include "analyser/ctmc/engine/StopRule.h"

#include "analyser/ctmc/engine/Gather.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvor::ctmc {

namespace {

// Changes this small are rounding: rho is read from the steps before.
constexpr double kNoise = 1e-14;
// The steps whose changes give rho.
constexpr uint32_t kWindow = 10;
// How closely the latest change must follow the one a step (or two) before
// for one mode to dominate: the squared residual of the fit, relative.
constexpr double kClean = 1e-6;

}  // namespace

void StopRule::start(uint64_t n) {
  n_ = n;
  for (auto& c : changes_) std::vector<float>().swap(c);
  std::vector<double>().swap(previous_);
  latest_ = 0;
  keeping_ = false;
  history_.clear();
  kept_ = 0;
  floor_ = 0;
  rho_ = 0;
  distance_ = 0;
  extrapolations_ = 0;
}

float* StopRule::changes() {
  if (changes_[0].empty()) return nullptr;
  latest_ = (latest_ + 2) % 3;
  keeping_ = true;
  return changes_[latest_].data();
}

void StopRule::before(const Vector& x) {
  previous_.resize(n_);
  std::copy(x.content(), x.content() + n_, previous_.begin());
}

double StopRule::measure(const Vector& x, float* changes) const {
  const double* now = x.content();
  double largest = 0;
  for (uint64_t i = 0; i < n_; ++i) {
    largest = gather_detail::widened(largest, now[i], previous_[i]);
    if (changes != nullptr) changes[i] = static_cast<float>(now[i] - previous_[i]);
  }
  return largest;
}

auto StopRule::after(Vector& x, double largest, bool accepted, bool extrapolate) -> Verdict {
  history_.push_back(largest);
  if (keeping_) kept_ = std::min<uint32_t>(kept_ + 1, 3);
  keeping_ = false;
  if (!accepted) return Verdict::goOn;
  if (largest == 0) return Verdict::settled;
  rho_ = estimate();
  distance_ = rho_ < 1 ? std::max(largest, kNoise) * rho_ / (1 - rho_) : std::numeric_limits<double>::infinity();
  if (distance_ <= kBound) return Verdict::settled;
  if (extrapolate) {
    if (changes_[0].empty()) {
      for (auto& c : changes_) c.assign(n_, 0.0f);
      kept_ = 0;
    } else if (kept_ == 3 && extrapolated(x)) {
      floor_ = rho_;
      history_.clear();
      kept_ = 0;
      ++extrapolations_;
    }
  }
  return Verdict::unsettled;
}

// The largest of the last step's ratio, the mean ratio over the window and
// the estimate before the last extrapolation; 1 while too few steps tell.
double StopRule::estimate() const {
  size_t last = history_.size();
  while (last > 0 && history_[last - 1] < kNoise) --last;
  double rho = floor_;
  if (last >= 2) rho = std::max(rho, history_[last - 1] / history_[last - 2]);
  if (last >= 3) {
    const size_t w = std::min<size_t>(kWindow, last - 1);
    rho = std::max(rho, std::pow(history_[last - 1] / history_[last - 1 - w], 1.0 / static_cast<double>(w)));
  } else if (floor_ == 0) {
    return 1;
  }
  return rho;
}

bool StopRule::beyond(uint64_t steps) const {
  const size_t k = history_.size();
  if (k <= kWindow || history_[k - 1] < kNoise) return false;
  const double rho = std::pow(history_[k - 1] / history_[k - 1 - kWindow], 1.0 / kWindow);
  if (!(rho < 1)) return true;
  // The change test's own bound, and the one the rule asks on top.
  const double target = std::min(1e-6, kBound * (1 - rho) / rho);
  if (history_[k - 1] <= target) return false;
  return std::log(target / history_[k - 1]) / std::log(rho) > static_cast<double>(steps);
}

// Fits the latest change, relative to the iterate, to the one before
// (lambda) and to the one two steps before (mu, for a pair of modes of
// opposite sign, or one negative mode); where a fit is clean the iterate
// moves to the limit of that geometric series.
bool StopRule::extrapolated(Vector& x) {
  const std::vector<float>& d0 = changes_[latest_];
  const std::vector<float>& d1 = changes_[(latest_ + 1) % 3];
  const std::vector<float>& d2 = changes_[(latest_ + 2) % 3];
  double aa = 0, ab1 = 0, b1b1 = 0, ab2 = 0, b2b2 = 0;
  for (uint64_t i = 0; i < n_; ++i) {
    if (x[i] == 0 || !std::isfinite(x[i])) continue;
    const double a = d0[i] / x[i], b1 = d1[i] / x[i], b2 = d2[i] / x[i];
    aa += a * a;
    ab1 += a * b1;
    b1b1 += b1 * b1;
    ab2 += a * b2;
    b2b2 += b2 * b2;
  }
  if (!(aa > 0)) return false;
  // The squared residual of a fit with factor f is aa - 2 f ab + f^2 bb.
  const auto residual = [aa](double f, double ab, double bb) { return (aa - 2 * f * ab + f * f * bb) / aa; };
  const double lambda = b1b1 > 0 ? ab1 / b1b1 : 0;
  if (lambda > 0 && lambda < 1 && residual(lambda, ab1, b1b1) < kClean) {
    const double f = lambda / (1 - lambda);
    for (uint64_t i = 0; i < n_; ++i) x[i] += f * d0[i];
    return true;
  }
  const double mu = b2b2 > 0 ? ab2 / b2b2 : 0;
  if (mu > 0 && mu < 1 && residual(mu, ab2, b2b2) < kClean) {
    const double f = mu / (1 - mu);
    for (uint64_t i = 0; i < n_; ++i) x[i] += f * (static_cast<double>(d0[i]) + d1[i]);
    return true;
  }
  return false;
}

}  // namespace kelvor::ctmc
