// The type inference of colour expressions: the element descriptor of a
// tree, computed by a complete walk. Names are looked up in the
// environment; nothing is evaluated, and a type error yields an INVALID
// descriptor, never an exception.
#pragma once

#include <string>

#include "common/colexpr/ElementDescriptor.h"
#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"

namespace vesk::colexpr {

// The result of one node.
class descriptor_generator {
 public:
  Symbol::TType kind;
  element_descriptor descriptor;
  // A pre_order result holds a copy of the visited subtree: put chooses its
  // rule by it and takes a predicate's text form from it.
  colexpr_node node;
  const colexpr::environment& environment;

  descriptor_generator(Symbol::TType k, const colexpr::environment& env) : kind(k), environment(env) {}

  // Folds in the result of one child; raises vesk::exc::Exc for a parent of
  // a kind that takes no children.
  void put(const descriptor_generator& child);
  // Completes the result after the last child; the argument is not read.
  void finish(const descriptor_generator& post);

  std::string toString() const { return descriptor.toString(); }
  bool isInvalid() const { return descriptor.type == element_descriptor::INVALID; }
  bool isUnspecified() const { return descriptor.type == element_descriptor::UNSPECIFIED; }
  bool isGuard() const { return descriptor.type == element_descriptor::GUARD; }
  static bool isCompatible(const element_descriptor& a, const element_descriptor& b) { return a == b; }
  // INVALID without types or text; list and constraint stay.
  void setInvalid();
};

class col_expr_descriptor_generator
    : public misc::const_parameterized_operation<descriptor_generator, const environment> {
 public:
  explicit col_expr_descriptor_generator(const environment& env) : const_parameterized_operation(env) {}

  descriptor_generator pre_order(const colexpr_node& node) override;
  descriptor_generator post_order(const colexpr_node& node) override;
  descriptor_generator in_order(const colexpr_node& node) override;
};

}  // namespace vesk::colexpr
