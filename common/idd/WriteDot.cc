/*
 * Writes a diagram as a Graphviz digraph: the two terminals first, then what the visitor adds,
 * then the closing brace.
 */
#include "common/idd/WriteDot.h"

#include <fstream>

#include "common/idd/NodeVisitors.h"

namespace vesk::idd {

void writeDot(const std::string& path, const Idd& s) {
  Idd::checkOperand_(s);
  std::ofstream os(path);
  if (!os) throw vesk::exc::Exc(VESK_HERE, "Could not write to the file " + path);
  os << "digraph idd {\n"
     << "edge [style=solid];\n"
     << "0[shape=box,  label=\"0\"];\n"
     << "1[shape=box,  label=\"1\"];\n";
  WriteDotVisitor v(os);
  Idd::accept_(s.getRoot(), v);
  Idd::unMark(s.getRoot());
  os << "}\n";
  // Flushing first lets a late write error, such as a full disk, show in the test below.
  os.flush();
  if (!os) throw vesk::exc::Exc(VESK_HERE, "Could not write to the file " + path);
}

}  // namespace vesk::idd
