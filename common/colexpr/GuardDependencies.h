// How often two variables occur in the same comparison of a guard. The
// variables of a comparison operand are the free identifiers of its text
// read as a rate function, once the environment's constants and
// enumeration elements are put in.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"

namespace vesk::colexpr {

class dependency_structure {
 public:
  // For names a and b: the number of comparisons in which both occur.
  std::map<std::string, std::map<std::string, unsigned>> dependencies;
  // First names not yet placed by lin().
  std::set<std::string> pending;

  void inc(const std::string& a, const std::string& b);
  // Per first name: "\n " a " {", then b ": " count " " per second name, "}\n".
  std::string toString() const;
  // The smallest open name, then the names compared with it, then the
  // smallest name still open, and so on; each name once. Consumes the
  // structure.
  std::vector<std::string> lin();
};

// The result of one node; finish counts the pairs of a comparison.
class guard_dependencies {
 public:
  Symbol::TType kind;
  const environment& env;
  dependency_structure& structure;
  // A copy of the visited comparison in a pre_order result; NONE otherwise.
  colexpr_node node;

  guard_dependencies(Symbol::TType k, const environment& e, dependency_structure& s) : kind(k), env(e), structure(s) {}

  void put(const guard_dependencies&) {}
  // Raises vesk::functions::ParseException for an operand that is no rate
  // function text (a tuple, or a name the function language reserves).
  void finish(const guard_dependencies& post);
  std::string toString() const { return std::string(); }
};

class guard_dependencies_generator : public misc::const_parameterized_operation<guard_dependencies, const environment> {
 public:
  guard_dependencies_generator(const environment& env, dependency_structure& structure)
      : const_parameterized_operation(env), structure_(structure) {}

  guard_dependencies pre_order(const colexpr_node& node) override;
  guard_dependencies post_order(const colexpr_node& node) override;
  guard_dependencies in_order(const colexpr_node& node) override;

 private:
  dependency_structure& structure_;
};

}  // namespace vesk::colexpr
