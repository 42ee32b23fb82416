/*
 * Copies and destroys expression trees with an explicit worklist on the heap instead of recursion,
 * so a very deep tree does not use up the call stack. Copy assignment is a deep copy followed by a
 * move. The moves hand over the child vector and leave the source childless, which the destructor
 * relies on.
 */
#include "common/colexpr/ColexprNode.h"

#include <cstddef>
#include <utility>

namespace vesk::colexpr {

colexpr_node::colexpr_node(Symbol::TType k) : kind(k), value(k == Symbol::TRUE ? 1 : k == Symbol::FALSE ? 0 : -1) {}

colexpr_node colexpr_node::shallow(const colexpr_node& other) {
  colexpr_node n;
  n.kind = other.kind;
  n.text = other.text;
  n.value = other.value;
  return n;
}

colexpr_node::colexpr_node(const colexpr_node& other) : kind(other.kind), text(other.text), value(other.value) {
  // Each entry pairs a node already placed in the copy with its source; only its children are
  // still to be made.
  std::vector<std::pair<colexpr_node*, const colexpr_node*>> todo{{this, &other}};
  while (!todo.empty()) {
    auto [to, from] = todo.back();
    todo.pop_back();
    to->children.reserve(from->children.size());
    for (const colexpr_node& c : from->children) to->children.push_back(shallow(c));
    // The children are in place now: their addresses stay.
    for (std::size_t i = 0; i < from->children.size(); ++i) todo.emplace_back(&to->children[i], &from->children[i]);
  }
}

colexpr_node::~colexpr_node() {
  if (children.empty()) return;
  // Each node taken from the back gives its children to this list before it dies, so its own
  // destructor finds none and returns at once.
  std::vector<colexpr_node> pending = std::move(children);
  while (!pending.empty()) {
    colexpr_node n = std::move(pending.back());
    pending.pop_back();
    for (colexpr_node& c : n.children) pending.push_back(std::move(c));
    n.children.clear();
  }
}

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
  // This destroys the old children, perhaps the source among them, so other must not be touched
  // from here on.
  children = std::move(taken);
  return *this;
}

}  // namespace vesk::colexpr
