#include "analyser/ctmc/engine/StopRule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analyser/ctmc/engine/Gather.h"

namespace kelvor::ctmc {

namespace {

// Changes this small are rounding: rho is read from the steps before.
constexpr double kNoise = 1e-14;
// The steps whose changes give rho; the first steps measured, and then
// every how many.
constexpr uint64_t kWindow = 10;
constexpr uint64_t kFirst = 4;
constexpr uint64_t kEvery = 8;
// The steps a plain iteration may take towards the bound before the rule
// keeps the changes to extrapolate.
constexpr double kPlain = 4;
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
  unsettled_ = false;
  history_.clear();
  kept_ = 0;
  floor_ = 0;
  rho_ = 0;
  distance_ = 0;
  extrapolations_ = 0;
}

bool StopRule::measures(uint64_t step) const { return unsettled_ || step <= kFirst || step % kEvery == 0; }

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

auto StopRule::after(Vector& x, uint64_t step, double largest, bool known, bool accepted, bool extrapolate) -> Verdict {
  if (keeping_) kept_ = std::min<uint32_t>(kept_ + 1, 3);
  keeping_ = false;
  if (!known) return Verdict::goOn;
  // The window reaches back a few measured steps only.
  if (history_.size() >= 64) history_.erase(history_.begin(), history_.begin() + 32);
  history_.push_back({step, largest});
  if (!accepted) return Verdict::goOn;
  if (largest == 0) return Verdict::settled;
  rho_ = estimate();
  distance_ = rho_ < 1 ? std::max(largest, kNoise) * rho_ / (1 - rho_) : std::numeric_limits<double>::infinity();
  if (distance_ <= kBound) return Verdict::settled;
  unsettled_ = true;
  if (extrapolate) {
    // The change vectors cost memory: not for the few steps that a plain
    // iteration needs to come within the bound.
    const double plainSteps = rho_ < 1 ? std::log(kBound / distance_) / std::log(rho_) : kPlain + 1;
    if (changes_[0].empty()) {
      if (plainSteps > kPlain) {
        for (auto& c : changes_) c.assign(n_, 0.0f);
        kept_ = 0;
      }
    } else if (kept_ == 3 && extrapolated(x)) {
      floor_ = rho_;
      history_.clear();
      kept_ = 0;
      ++extrapolations_;
    }
  }
  return Verdict::unsettled;
}

// The mean rate from the latest change at least kWindow steps before the
// change at last, or from the first one; 0 while there is none two steps
// before.
double StopRule::windowRate(size_t last) const {
  const Change& now = history_[last];
  size_t j = 0;
  for (size_t k = last; k-- > 0;) {
    if (now.step - history_[k].step >= kWindow) {
      j = k;
      break;
    }
  }
  const uint64_t gap = now.step - history_[j].step;
  if (gap < 2) return 0;
  return std::pow(now.largest / history_[j].largest, 1.0 / static_cast<double>(gap));
}

// The largest of the last step's ratio, the mean ratio over the window and
// the estimate before the last extrapolation; 1 while too few steps tell.
double StopRule::estimate() const {
  size_t last = history_.size();
  while (last > 0 && history_[last - 1].largest < kNoise) --last;
  if (last == 0) return floor_ > 0 ? floor_ : 1;
  double rho = floor_;
  const size_t at = last - 1;
  if (at >= 1 && history_[at - 1].step + 1 == history_[at].step)
    rho = std::max(rho, history_[at].largest / history_[at - 1].largest);
  const double w = windowRate(at);
  if (w == 0 && floor_ == 0) return 1;
  return std::max(rho, w);
}

bool StopRule::beyond(uint64_t steps) const {
  if (history_.empty()) return false;
  const size_t at = history_.size() - 1;
  const double now = history_[at].largest;
  if (now < kNoise) return false;
  const double rho = windowRate(at);
  if (rho == 0 || history_[at].step - history_.front().step < kWindow) return false;
  if (!(rho < 1)) return true;
  // The change test's own bound, and the one the rule asks on top.
  const double target = std::min(1e-6, kBound * (1 - rho) / rho);
  if (now <= target) return false;
  return std::log(target / now) / std::log(rho) > static_cast<double>(steps);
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
