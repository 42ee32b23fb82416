// Colour-function calls replaced by the functions' bodies, with the call's
// arguments put in for the parameters.
#pragma once

#include <set>
#include <string>

#include "common/colexpr/Environment.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/TreeWalks.h"

namespace vesk::colexpr {

class function_instantiator {
 public:
  explicit function_instantiator(environment& e) : env(e) {}

  // True when the call names a colour function; `instantiation` then holds
  // its body with the arguments in place. A call with the wrong number of
  // arguments, or of a function whose body leads back to itself, raises
  // vesk::exc::Exc naming the function.
  bool operator()(const colexpr_node& call);

  environment& env;
  colexpr_node instantiation;

 private:
  // Raises when the body of `name` reaches a call of `name` again.
  void checkAcyclic(const std::string& name);

  colexpr_node_parser parser_;
  // Functions already found free of cycles.
  std::set<std::string> acyclic_;
};

// Run with modifier_complete_tree over the root. A body that is itself a
// call is instantiated at once; calls further down are reached as the walk
// enters the new children.
class col_expr_function_instantiator : public misc::parameterized_modifier<misc::colexpr_expression, environment> {
 public:
  explicit col_expr_function_instantiator(environment& env) : parameterized_modifier(env), instantiator_(env) {}

  void pre_order(colexpr_node& node, const colexpr_node& parent) override;

 private:
  function_instantiator instantiator_;
};

}  // namespace vesk::colexpr
