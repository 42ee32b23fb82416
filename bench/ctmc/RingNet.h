// A ring of n places and n transitions in ANDL text: ti moves a token from
// pi to the next place at 1.5 times the tokens of pi; a token on every
// place whose position is a multiple of spacing.
#pragma once

#include <sstream>
#include <string>

namespace kelvor::bench {

inline std::string ringNet(unsigned n, unsigned spacing = 10) {
  std::ostringstream s;
  s << "spn [ring] { places:\n";
  for (unsigned i = 0; i < n; ++i) s << "  p" << i << " = " << (i % spacing == 0 ? 1 : 0) << ";\n";
  s << "transitions:\n";
  for (unsigned i = 0; i < n; ++i)
    s << "  t" << i << " : [p" << i << " >= 1] : [p" << i << " - 1] & [p" << (i + 1) % n << " + 1] : 1.5 * p" << i
      << ";\n";
  s << "}\n";
  return s.str();
}

}  // namespace kelvor::bench
