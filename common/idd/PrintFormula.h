// A set of markings as a formula: a disjunction (" ||\n") of conjunctions
// (" && ") of interval terms l "<=" x "<" u, the last interval's upper end
// written "\infty".
#pragma once

#include <iosfwd>

#include "common/idd/Idd.h"

namespace vesk::idd {

// "false" for the empty set, "true" for the terminal 1; ends with a line end.
// Polls the Ctrl-C flag and the run-time limit while walking.
void printFormula(const Idd& s, std::ostream& os);
std::ostream& operator<<(std::ostream& os, const Idd& s);

}  // namespace vesk::idd
