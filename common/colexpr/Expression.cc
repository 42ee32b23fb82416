/*
 * Streams an expression as whatever toString returns for its root node.
 */
#include "common/colexpr/Expression.h"

#include <ostream>

namespace vesk::misc {

std::ostream& operator<<(std::ostream& os, const expression<colexpr::colexpr_node>& e) {
  return os << e.root().toString();
}

}  // namespace vesk::misc
