// Text forms of a set of markings: per-level node counts, Graphviz dot, the
// list of markings and a formula. Names come from the package's dictionary.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "common/zbdd/Zbdd.h"

namespace vesk::zbdd {

// The forms with a path raise vesk::exc::Exc "Could not write to the file "
// and the path when the file cannot be opened or written.
//
// One line per variable: the number of reachable inner nodes at its level.
void outputNodesPerLevel(std::ostream& os, const Zbdd& s);
void outputNodesPerLevel(const std::string& path, const Zbdd& s);
void writeDot(std::ostream& os, const Zbdd& s);
void writeDot(const std::string& path, const Zbdd& s);
// Each marking as the names of its marked places joined by " & " and ended
// by ";\n" ("()" for none), in lexicographic order; stops with a warning
// once `limit` markings are printed (at least one is). "-\n" for no marking.
void printStates(const Zbdd& s, std::ostream& os, uint32_t limit);
// One conjunction over all variables per marking, separated by " ||\n";
// "false" for no marking.
void printFormula(const Zbdd& s, std::ostream& os);

}  // namespace vesk::zbdd
