// Steady-state detection for one long trajectory by skewness- and
// autoregression-adjusted batch means: observations are collected until the
// batch means pass a randomness test (possibly after spacing them out, which
// fixes the warm-up to discard), and then until a confidence interval for the
// mean of the rest is no wider than the precision target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvor::simulation {

class SteadyStateAlgorithm {
 public:
  virtual ~SteadyStateAlgorithm() = default;
  // Adds the observation of one step; true once the steady state is detected.
  virtual bool check(const std::vector<unsigned>& counts, double dt) = 0;
  virtual void reset() = 0;
};

class Skart : public SteadyStateAlgorithm {
 public:
  // confidence and error are the run's sim-confidence and sim-error; the
  // significance level is 1 - confidence, the precision relative to the mean.
  Skart(double confidence, double error);

  // The observation is the hash of the counts times dt.
  bool check(const std::vector<unsigned>& counts, double dt) override;
  void reset() override;
  // Adds one observation and evaluates when enough are there; true from the
  // detection on until reset.
  bool add(double observation);

  // Observations discarded as warm-up.
  uint32_t warmUp() const { return w_; }
  // Observations needed before the next evaluation.
  uint32_t needed() const { return n_; }
  uint32_t batchSize() const { return m_; }
  // Batches of the randomness stage, and of the interval.
  uint32_t batches() const { return k_; }
  uint32_t intervalBatches() const { return kInterval_; }
  uint32_t stage() const { return stage_; }
  // The last precision evaluation: the mean of its batch means, the half
  // width and the target it was held against.
  double mean() const { return mean_; }
  double halfWidth() const { return halfWidth_; }
  double target() const { return target_; }

 private:
  bool randomnessStage();
  bool precisionStage();

  double confidence_;
  double error_;
  uint32_t n_ = 0;
  uint32_t w_ = 0;
  uint32_t stage_ = 0;
  std::vector<double> observations_;
  double alpha_ = 0;
  double epsilon_ = 0;
  uint32_t k_ = 0;
  uint32_t kInterval_ = 0;
  uint32_t m_ = 0;
  double alphaRan_ = 0;
  uint32_t d_ = 0;
  uint32_t precisionWarmUp_ = 0;
  uint32_t failedSpacings_ = 0;
  std::vector<double> batchMeans_;
  std::vector<double> spaced_;
  double halfWidth_ = 0;
  double target_ = 0;
  double lowerFactor_ = 0;
  double upperFactor_ = 0;
  double mean_ = 0;
};

// The hash that turns counts into an observation.
uint64_t skartHash(const std::vector<unsigned>& counts);

// True when the sequence passes von Neumann's randomness test at level alpha.
bool vonNeumannTest(const std::vector<double>& values, double alpha);
// Sample skewness of values[first], ..., values[end - 1].
double skewnessFunc(const std::vector<double>& values, size_t first);
// out[i] = mean of in[i·m], ..., in[i·m + m - 1] for i < k; zeros when m is 0.
void mkNonspacedbatch(std::vector<double>& out, const std::vector<double>& in, uint32_t k, uint32_t m);
// The skewness-adjusted half width of the interval around the batch means
// that lie after the warm-up w, spaced by it; stores the lower and upper
// quantile factors. The two unnamed doubles are not used. Raises
// std::domain_error when no batch mean is left.
double skewnessAdj(double& lower, double& upper, std::vector<double>& work, const std::vector<double>& batchMeans,
                   uint32_t k, uint32_t m, double alpha, double, double, double standardError, uint32_t w);

}  // namespace kelvor::simulation
