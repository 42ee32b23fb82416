/*
 * Streams a range between two texts with the separator put before each element but the first, and
 * instantiates the template for the vectors the header declares extern.
 */
#include "common/auxi/OutputRange.h"

#include <ostream>

#include "common/exc/Exc.h"

namespace vesk::aux {

template <class C>
std::ostream& outputRange(std::ostream& os, const C& range, const std::string& separator, const std::string& opening,
                          const std::string& closing) {
  // Tested on entry only; a write failing further on shows in the state of the returned stream.
  if (os.fail()) throw vesk::exc::Exc(VESK_HERE, "Could not write to stream.\n");
  os << opening;
  bool first = true;
  for (const auto& e : range) {
    if (!first) os << separator;
    first = false;
    os << e;
  }
  os << closing;
  return os;
}

// The template's body is visible only here, so another range type needs a line here and an extern
// one in the header.
template std::ostream& outputRange(std::ostream&, const std::vector<std::string>&, const std::string&,
                                   const std::string&, const std::string&);
template std::ostream& outputRange(std::ostream&, const std::vector<uint64_t>&, const std::string&, const std::string&,
                                   const std::string&);
template std::ostream& outputRange(std::ostream&, const std::vector<double>&, const std::string&, const std::string&,
                                   const std::string&);

}  // namespace vesk::aux
