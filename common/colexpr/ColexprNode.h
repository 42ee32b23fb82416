// One node of a colour-expression tree. Trees are plain values: children are
// owned by value and every copy is deep. A tree is as deep as its text is
// long (a chain of n operators), so copying and destroying keep their
// pending nodes on the heap.
#pragma once

#include <string>
#include <vector>

#include <boost/variant.hpp>

#include "common/colexpr/Symbol.h"

namespace vesk::colexpr {

class colexpr_node {
 public:
  // Alternatives in this order: int, double, string.
  using value_type = boost::variant<int, double, std::string>;

  Symbol::TType kind = Symbol::NONE;
  // The name of an IDENT or FUNCTION_CALL; empty otherwise.
  std::string text;
  value_type value = 0;
  std::vector<colexpr_node> children;

  colexpr_node() = default;
  // TRUE holds 1, FALSE 0, every other kind -1.
  explicit colexpr_node(Symbol::TType k);
  colexpr_node(const colexpr_node& other);
  // Safe when the source is a descendant of this node.
  colexpr_node& operator=(const colexpr_node& other);
  colexpr_node(colexpr_node&& other) noexcept;
  colexpr_node& operator=(colexpr_node&& other) noexcept;
  ~colexpr_node();

  // The text form of the tree.
  std::string toString() const;
  // The name suffix of a colour value.
  std::string linearise() const;
  // The tree's structure as kind names.
  std::string symbolize() const;

 private:
  // The node without its children.
  static colexpr_node shallow(const colexpr_node& other);
};

}  // namespace vesk::colexpr
