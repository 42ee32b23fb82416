// Per level of a set: nodes, arcs and values, as "n : a : v" lines.
#pragma once

#include <iosfwd>
#include <string>

#include "common/idd/Idd.h"

namespace vesk::idd {

void outputNodesPerLevel(std::ostream& os, const Idd& s);
// A file that cannot be opened raises vesk::exc::Exc "Could not write to
// the file " and the path.
void outputNodesPerLevel(const std::string& path, const Idd& s);

}  // namespace vesk::idd
