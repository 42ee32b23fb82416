#include "analyser/auxi/IntervalSplitter.h"

#include <iostream>
#include <utility>

#include "common/auxi/Conversions.h"
#include "common/auxi/TextHelpers.h"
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
  auto next = items.begin();
  double c = 0;
  while (T > c) {
    if (next == items.end()) {
      points_.push_back(T - c);
      return;
    }
    std::vector<std::string> parts;
    vesk::aux::tokenize(*next++, parts, ":");
    // An item of ":" alone has no count at all.
    if (parts.empty() || parts.size() > 2) notPossible();
    const int count = vesk::aux::toInt(parts[0]);
    // Taken as unsigned, a negative count would ask for billions of steps.
    if (count < 0) notPossible();
    const unsigned n = static_cast<unsigned>(count);
    double bound = T;
    if (parts.size() == 2) {
      const double b = vesk::aux::toDouble(parts[1]);
      // A bound at or before the current point (or not a number) would give
      // steps of length zero or below.
      if (!(b > c)) notPossible();
      // A bound beyond T is cut to T, which also ends the pattern.
      if (b < T) bound = b;
    }
    for (unsigned i = 0; i < n; ++i) points_.push_back((bound - c) / n);
    c = bound;
  }
}

}  // namespace kelvor::aux
