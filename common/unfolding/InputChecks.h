// Checks of the colour expressions a net gives before they are unfolded, so
// that a name nothing declares, or an implication written without brackets,
// is reported where it stands instead of failing later without a place.
#pragma once

#include <string>

#include "common/colexpr/Environment.h"
#include "common/colexpr/TreeWalks.h"
#include "common/exc/Exc.h"

namespace vesk::unfolding {

// A fault of the net's text; the unfolder puts the file, the line and the
// place or transition before its message.
class InputExc : public exc::Exc {
 public:
  InputExc(const FileLine& where, const std::string& msg) : Exc(where, msg) {}
};

// Raises InputExc for a name that is no variable, constant, colour or
// colour set; `what` says where it stands ("the marking <z>").
void checkNames(const misc::colexpr_expression& e, const colexpr::environment& env, const std::string& what);

// InputExc for an unknown name, and for an implication, reverse
// implication or equivalence with an operand that is no condition: these
// bind as tightly as comparisons, so x >= 2 -> y = 1 reads
// ((x >= 2) -> y) = 1. Without `everyName` only the names that a
// comparison pairs with another name count, which the guard engines would
// take for variables to bind; a lone unknown name is left to them.
void checkGuard(const misc::colexpr_expression& guard, const colexpr::environment& env, const std::string& what,
                bool everyName = true);

}  // namespace vesk::unfolding
