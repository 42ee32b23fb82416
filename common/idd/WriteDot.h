// A set as a Graphviz dot graph: one node per diagram node (its level and
// index), one labelled edge per interval, edges to the terminal 0 included.
#pragma once

#include <string>

#include "common/idd/Idd.h"

namespace vesk::idd {

// A file that cannot be opened or written raises vesk::exc::Exc "Could not
// write to the file " and the path.
void writeDot(const std::string& path, const Idd& s);

}  // namespace vesk::idd
