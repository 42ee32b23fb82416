// Closed forms for the approximate methods: every grid row of the mean
// within the confidence band of the sample plus the method's relative bias.
#pragma once

#include <functional>
#include <string>

#include "analyser/simulation/SimKit.h"

namespace kelvor::test {

struct LeapForm {
  const char* name;
  // Null for the on/off fixture.
  const char* andl;
  const char* place;
  int runs;
  double stop;
  const char* split;
  // The step of delta leaping; tau leaping ignores it.
  double delta;
  std::function<double(double)> mean;
  double bias;
};

// configure runs once the net is read, before the simulation is built.
template <class Algorithm>
void expectLeapForm(const LeapForm& f, unsigned seed, const std::function<void(const LeapForm&)>& configure = {}) {
  SCOPED_TRACE(f.name);
  ChainKit kit(f.andl != nullptr ? std::string(f.andl) : sourceFile("tests/e2e/fixtures/onoff.andl"));
  auto model = kit.model();
  if (configure) configure(f);
  const SimulatedWith<Algorithm> run(*model, f.runs, f.stop, f.split, 2, seed);
  const Stats s = run.stats();
  const uint32_t p = placeIdx(kit, f.place);
  const auto& widths = run.options.record.getIntervalSplit().getPoints();
  double t = 0;
  for (size_t r = 0; r < s.mean.size(); ++r) {
    if (r > 0) t += widths[r - 1];
    EXPECT_NEAR(s.mean[r][p], f.mean(t), tolerance(s.sd[r][p], f.runs) + f.bias * f.mean(t))
        << "row " << r << " at t = " << t;
  }
}

}  // namespace kelvor::test
