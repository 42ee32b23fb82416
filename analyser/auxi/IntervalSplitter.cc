#include "analyser/auxi/IntervalSplitter.h"

#include <iostream>
#include <string>
#include <utility>

#include "common/auxi/Conversions.h"
#include "common/auxi/PhysicalMemory.h"
#include "common/auxi/TextHelpers.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"

namespace kelvor::aux {

namespace {

[[noreturn]] void notPossible() { ERROR("interval splitting not possible"); }

const char* const kOption = "--split-interval";

void checkSteps(uint64_t steps, double bytesPerStep, const std::string& pattern) {
  vesk::aux::checkMemory(static_cast<double>(steps) * bytesPerStep,
                         "the option split-interval=" + pattern + " of " + std::to_string(steps) + " steps");
}

}  // namespace

std::vector<IntervalSplitter::Stretch> IntervalSplitter::stretches(double T, const std::string& pattern) {
  std::cout << "split the interval with pattern: " << pattern << "\n";
  std::vector<std::string> items;
  vesk::aux::tokenize(pattern, items, ",");
  std::vector<Stretch> stretches;
  auto next = items.begin();
  double c = 0;
  while (T > c) {
    if (next == items.end()) {
      stretches.push_back({1, T - c});
      break;
    }
    std::vector<std::string> parts;
    vesk::aux::tokenize(*next++, parts, ":");
    // An item of ":" alone has no count at all.
    if (parts.empty() || parts.size() > 2) notPossible();
    const int count = vesk::aux::toIntInRange(parts[0].c_str(), kOption);
    // Taken as unsigned, a negative count would ask for billions of steps.
    if (count < 0) notPossible();
    double bound = T;
    if (parts.size() == 2) {
      const double b = vesk::aux::toDouble(parts[1].c_str(), kOption);
      // A bound at or before the current point (or not a number) would give
      // steps of length zero or below.
      if (!(b > c)) notPossible();
      // A bound beyond T is cut to T, which also ends the pattern.
      if (b < T) bound = b;
    }
    if (count > 0) stretches.push_back({static_cast<uint32_t>(count), (bound - c) / count});
    c = bound;
  }
  return stretches;
}

IntervalSplitter::IntervalSplitter(double T, std::string pattern, double bytesPerStep) : pattern_(std::move(pattern)) {
  // The stretches first, so that the steps are counted and their memory
  // checked before any is taken: counts of billions follow from the option.
  const std::vector<Stretch> parts = stretches(T, pattern_);
  uint64_t total = 0;
  for (const Stretch& s : parts) total += s.count;
  checkSteps(total, sizeof(double) + bytesPerStep, pattern_);
  points_.reserve(total);
  for (const Stretch& s : parts) {
    for (uint32_t i = 0; i < s.count; ++i) {
      if (i % (1u << 20) == 0) VESK_POLL_INTERRUPT();
      points_.push_back(s.width);
    }
  }
}

void IntervalSplitter::checkStepCost(double bytesPerStep) const { checkSteps(points_.size(), bytesPerStep, pattern_); }

IntervalSplitter::Steps::Steps(std::vector<Stretch> stretches) : stretches_(std::move(stretches)) {
  for (const Stretch& s : stretches_) total_ += s.count;
}

double IntervalSplitter::Steps::next() {
  while (taken_ == stretches_[stretch_].count) {
    ++stretch_;
    taken_ = 0;
  }
  ++taken_;
  return stretches_[stretch_].width;
}

}  // namespace kelvor::aux
