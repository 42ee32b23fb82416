/*
 * Prints the node, arc and value counts of a set, one line per level from level 0 up, after a
 * single marking walk; the path overload opens the file and passes it to the stream overload.
 */
#include "common/idd/NodesPerLevel.h"

#include <fstream>

#include "common/idd/NodeVisitors.h"

namespace vesk::idd {

void outputNodesPerLevel(std::ostream& os, const Idd& s) {
  Idd::checkOperand_(s);
  NodesPerLevelVisitor v;
  Idd::accept_(s.getRoot(), v);
  Idd::unMark(s.getRoot());
  for (uint32_t i = 0; i < Idd::getVarNr(); ++i) {
    os << v.nodes[i] << " : " << v.arcs[i] << " : " << v.values[i] << "\n";
  }
}

void outputNodesPerLevel(const std::string& path, const Idd& s) {
  std::ofstream os(path);
  if (!os) throw vesk::exc::Exc(VESK_HERE, "Could not write to the file " + path);
  outputNodesPerLevel(os, s);
  // Buffered output may fail only when written out, so flush before testing the stream again.
  os.flush();
  if (!os) throw vesk::exc::Exc(VESK_HERE, "Could not write to the file " + path);
}

}  // namespace vesk::idd
