#include "analyser/auxi/IntervalSplitter.h"

#include <cstdint>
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

}  // namespace

IntervalSplitter::IntervalSplitter(double T, std::string pattern) { calculatePoints(T, std::move(pattern)); }

void IntervalSplitter::calculatePoints(double T, std::string pattern) {
  std::cout << "split the interval with pattern: " << pattern << "\n";
  std::vector<std::string> items;
  vesk::aux::tokenize(pattern, items, ",");
  // The stretches first, so that the steps are counted and their memory
  // checked before any is taken: counts of billions follow from the option.
  struct Stretch {
    unsigned count;
    double from, to;
  };
  std::vector<Stretch> stretches;
  uint64_t total = 0;
  auto next = items.begin();
  double c = 0;
  while (T > c) {
    if (next == items.end()) {
      stretches.push_back({1, c, T});
      ++total;
      break;
    }
    std::vector<std::string> parts;
    vesk::aux::tokenize(*next++, parts, ":");
    // An item of ":" alone has no count at all.
    if (parts.empty() || parts.size() > 2) notPossible();
    const int count = vesk::aux::toInt(parts[0]);
    // Taken as unsigned, a negative count would ask for billions of steps.
    if (count < 0) notPossible();
    double bound = T;
    if (parts.size() == 2) {
      const double b = vesk::aux::toDouble(parts[1]);
      // A bound at or before the current point (or not a number) would give
      // steps of length zero or below.
      if (!(b > c)) notPossible();
      // A bound beyond T is cut to T, which also ends the pattern.
      if (b < T) bound = b;
    }
    stretches.push_back({static_cast<unsigned>(count), c, bound});
    total += static_cast<unsigned>(count);
    c = bound;
  }
  vesk::aux::checkMemory(static_cast<double>(total) * sizeof(double),
                         "the option split-interval=" + pattern + " of " + std::to_string(total) + " steps");
  points_.reserve(total);
  for (const Stretch& s : stretches) {
    if (s.count == 0) continue;
    const double step = (s.to - s.from) / s.count;
    for (unsigned i = 0; i < s.count; ++i) {
      if (i % (1u << 20) == 0) VESK_POLL_INTERRUPT();
      points_.push_back(step);
    }
  }
}

}  // namespace kelvor::aux
