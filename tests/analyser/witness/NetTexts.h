// ANDL texts of the test nets.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kelvor::test {

inline std::string example(const std::string& file) {
  const char* dir = std::getenv("KELVOR_SOURCE_DIR");
  return (std::filesystem::path(dir ? dir : ".") / "examples" / file).string();
}

// K tokens circulating over N places: C(N+K-1, K) states and
// N * C(N+K-2, K-1) state transitions.
inline std::string ringText(uint32_t n, uint32_t k) {
  std::string s = "pn [ring]\n{\nplaces:\n";
  for (uint32_t i = 0; i < n; ++i) s += "  p" + std::to_string(i) + " = " + std::to_string(i == 0 ? k : 0) + ";\n";
  s += "transitions:\n";
  for (uint32_t i = 0; i < n; ++i) {
    const std::string a = "p" + std::to_string(i), b = "p" + std::to_string((i + 1) % n);
    s += "  t" + std::to_string(i) + " : [" + a + " >= 1] : [" + a + " - 1] & [" + b + " + 1];\n";
  }
  return s + "}\n";
}

// From s the net moves into one of two cycles and never comes back: two
// terminal components, no dead state. "never" can never fire.
inline const char* const kTwoTerminals = R"(pn [two]
{
places:
  s = 1;
  a1 = 0;
  a2 = 0;
  b1 = 0;
  b2 = 0;
transitions:
  ta : [s >= 1] : [s - 1] & [a1 + 1];
  tb : [s >= 1] : [s - 1] & [b1 + 1];
  ca : [a1 >= 1] : [a1 - 1] & [a2 + 1];
  da : [a2 >= 1] : [a2 - 1] & [a1 + 1];
  cb : [b1 >= 1] : [b1 - 1] & [b2 + 1];
  db : [b2 >= 1] : [b2 - 1] & [b1 + 1];
  never : [s >= 2] & [s < 2] : [a1 + 1];
}
)";

// A cycle of three states with twin transitions (merged into one record)
// and a place that only grows to 2.
inline const char* const kTwins = R"(pn [twins]
{
places:
  p = 2;
  q = 0;
transitions:
  go : [p >= 1] : [p - 1] & [q + 1];
  go2 : [p >= 1] : [p - 1] & [q + 1];
  back : [q >= 2] : [q - 2] & [p + 2];
}
)";

// Reversible nowhere: a chain into a cycle that does not contain m0.
inline const char* const kIntoCycle = R"(pn [into]
{
places:
  a = 1;
  b = 0;
  c = 0;
transitions:
  ab : [a >= 1] : [a - 1] & [b + 1];
  bc : [b >= 1] : [b - 1] & [c + 1];
  cb : [c >= 1] : [c - 1] & [b + 1];
}
)";

// The initial marking is dead.
inline const char* const kDeadAtOnce = R"(pn [dead]
{
places:
  p = 0;
transitions:
  t : [p >= 1] : [p - 1];
}
)";

// Three firings at the earliest to the dead state; a later and a lower
// transition compete for the middle step.
inline const char* const kChain = R"(pn [chain]
{
places:
  a = 1;
  b = 0;
  c = 0;
  d = 0;
  x = 0;
transitions:
  ab : [a >= 1] : [a - 1] & [b + 1];
  bc2 : [b >= 1] : [b - 1] & [c + 1];
  bc : [b >= 1] : [b - 1] & [c + 1] & [x + 1];
  cd : [c >= 1] : [c - 1] & [d + 1];
  xloop : [x >= 1] & [d < 1] : [x - 1] & [x + 1];
}
)";

}  // namespace kelvor::test
