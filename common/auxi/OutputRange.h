// Writes the elements of a range between an opening and a closing text.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace vesk::aux {

// Elements use the stream's own formatting; the separator goes only between
// neighbours. A stream that has already failed raises vesk::exc::Exc, so a
// broken output is not mistaken for an empty list.
template <class C>
std::ostream& outputRange(std::ostream& os, const C& range, const std::string& separator, const std::string& opening,
                          const std::string& closing);

extern template std::ostream& outputRange(std::ostream&, const std::vector<std::string>&, const std::string&,
                                          const std::string&, const std::string&);
extern template std::ostream& outputRange(std::ostream&, const std::vector<uint64_t>&, const std::string&,
                                          const std::string&, const std::string&);
extern template std::ostream& outputRange(std::ostream&, const std::vector<double>&, const std::string&,
                                          const std::string&, const std::string&);

}  // namespace vesk::aux
