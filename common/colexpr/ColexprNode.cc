#include "common/colexpr/ColexprNode.h"

#include <utility>

namespace vesk::colexpr {

colexpr_node::colexpr_node(Symbol::TType k) : kind(k), value(k == Symbol::TRUE ? 1 : k == Symbol::FALSE ? 0 : -1) {}

colexpr_node::colexpr_node(colexpr_node&& other) noexcept
    : kind(other.kind),
      text(std::move(other.text)),
      value(std::move(other.value)),
      children(std::move(other.children)) {
  other.text.clear();
  other.children.clear();
}

colexpr_node& colexpr_node::operator=(const colexpr_node& other) {
  if (this == &other) return *this;
  colexpr_node copy(other);
  return *this = std::move(copy);
}

colexpr_node& colexpr_node::operator=(colexpr_node&& other) noexcept {
  if (this == &other) return *this;
  kind = other.kind;
  text = std::move(other.text);
  value = std::move(other.value);
  // The source may be one of our own descendants: take its children first.
  std::vector<colexpr_node> taken = std::move(other.children);
  other.text.clear();
  other.children.clear();
  children = std::move(taken);
  return *this;
}

}  // namespace vesk::colexpr
