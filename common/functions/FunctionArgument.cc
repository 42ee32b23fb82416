/*
 * Holds the out-of-line parts of the vector store: writing past the end grows it, while reading
 * there throws.
 */
#include "common/functions/FunctionArgument.h"

#include <ostream>

#include "common/exc/Exc.h"

namespace vesk::functions {

FunctionArgument::~FunctionArgument() = default;

std::ostream& operator<<(std::ostream& os, FunctionArgument& argument) {
  argument.print(os);
  return os;
}

void VectorBasedFunctionArgument::printImpl(std::ostream& os) const {
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) os << ",";
    os << values[i];
  }
}

unsigned VectorBasedFunctionArgument::translateImpl(std::string name) const {
  auto it = idsByName.find(name);
  return it == idsByName.end() ? 4294967295u : it->second;
}

// Call only with an id at or past the end, since a smaller one would cut values off. Id 5 on an
// empty vector gives six zeros. Widening before the addition keeps the largest id from wrapping to
// 0 where size_t is 64 bits.
void VectorBasedFunctionArgument::growTo(unsigned id) { values.resize(static_cast<size_t>(id) + 1, 0); }

void VectorBasedFunctionArgument::outOfRange(unsigned id) const {
  throw vesk::exc::Exc(VESK_HERE, "VectorBasedFunctionArgument::get(" + std::to_string(id) +
                                      ") >= " + std::to_string(values.size()) + "\n");
}

}  // namespace vesk::functions
