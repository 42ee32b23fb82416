// The rate text of a coloured transition, read once and then written out
// for every instance: alternatives split at "++", each with an optional
// guard in leading brackets; colours in brackets are evaluated under the
// current binding, names of coloured places become the unfolded places the
// instance reads.
#pragma once

#include <exception>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/andl/Net.h"
#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"
#include "common/unfolding/NetDeclarations.h"

namespace vesk::unfolding {

class rate_template {
 public:
  // `colouredPlaces` holds the names that may stand for unfolded places,
  // `bound` the variables the transition's bindings give values; a name of
  // a colour variable outside brackets stands for its value. A "[" inside
  // brackets or a leading bracket that holds no guard raises
  // vesk::exc::Exc; a colour in brackets that does not parse raises only
  // when an instance needs it.
  rate_template(const std::string& rate, const colexpr::environment& env, const std::set<std::string>& colouredPlaces,
                const std::vector<std::string>& bound = {});

  // The instance's rate under the current binding: the alternative whose
  // guard holds, else the one without guard, else "0" with a warning that
  // names the instance. Two guards that hold, or two alternatives without
  // guard, raise vesk::exc::Exc, and so does a variable the binding gives
  // no number.
  std::string instantiate(const andl::Transition& instance, const colexpr::environment& env,
                          const UnfoldedPlaces& places) const;

 private:
  struct Piece {
    enum Kind { Text, Name, Colour, Variable } kind = Text;
    // The text, the place name, the name before a colour, or the variable.
    std::string text;
    std::optional<misc::colexpr_expression> colour;
    std::exception_ptr parseError;
    // A variable that no binding of the transition gives a value.
    bool unbound = false;
  };
  struct Alternative {
    std::optional<misc::colexpr_expression> guard;
    std::vector<Piece> pieces;
  };

  void read(const std::string& alternative, const colexpr::environment& env,
            const std::set<std::string>& colouredPlaces, const std::vector<std::string>& bound);
  static std::string variableValue(const Piece& piece, const andl::Transition& instance,
                                   const colexpr::environment& env);
  std::string write(const Alternative& alternative, const andl::Transition& instance, const colexpr::environment& env,
                    const UnfoldedPlaces& places) const;

  std::vector<Alternative> alternatives_;
  int unguarded_ = 0;
  // Instances already warned of having no rate, named once each.
  mutable std::set<std::string> rateless_;
};

// The unfolded places an instance's conditions and its updates other than
// increases name for a coloured place: none, one, or "(a+b+...)".
std::string resolvePlace(const std::string& name, const andl::Transition& instance, const UnfoldedPlaces& places);

}  // namespace vesk::unfolding
