/*
 * Falls back to the kind's name when toString raises exc::Exc; other exceptions pass through.
 */
#include "common/colexpr/NodeText.h"

#include "common/exc/Exc.h"

namespace vesk::colexpr {

std::string printable(const colexpr_node& node) {
  try {
    return node.toString();
  } catch (const exc::Exc&) {
    return Symbol::name(node.kind);
  }
}

}  // namespace vesk::colexpr
