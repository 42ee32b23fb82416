/*
 * Writes a set of markings as text by walking its diagram. Node counts and dot come from visitors
 * that see the diagram's nodes, while the listing and the formula follow each path and carry the
 * text built so far. The forms with a path wrap the stream forms in toFile.
 */
#include "common/zbdd/Outputs.h"

#include <fstream>
#include <ostream>

#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/zbdd/Visitors.h"

namespace vesk::zbdd {

namespace {

// State of the running listing or formula, shared by the recursion and set anew by printStates and
// printFormula before they start it.
uint32_t statesPrinted = 0;
uint32_t maxStatesPrint = 0;
bool firstPrintedFormula = false;

// Ends the listing of markings once the limit is reached.
struct StopPrinting {};

// A full disk shows only when the buffer goes out, hence the flush.
template <class Write>
void toFile(const std::string& path, Write write) {
  std::ofstream out(path);
  if (!out) throw vesk::exc::Exc(VESK_HERE, "Could not write to the file " + path);
  write(out);
  out.flush();
  if (!out) throw vesk::exc::Exc(VESK_HERE, "Could not write to the file " + path);
}

std::string nameOf(uint32_t var) { return Zbdd::getDDDicitonary()->getName(var); }

// Low goes before high, which gives the order. For a (variable 0) and b, the set of the empty
// marking, {a} and {b} prints "()", "b", "a".
void printStates_(uint32_t n, std::ostream& os, const std::string& text) {
  if (n == 1) {
    os << (text.empty() ? "()" : text) << ";\n";
    ++statesPrinted;
    if (statesPrinted >= maxStatesPrint) {
      WARNING("Stopping output of states as a maximal limit of %u is reached!\n\n", maxStatesPrint);
      throw StopPrinting();
    }
  } else if (n != 0) {
    const Node nd = Zbdd::getNode(n);
    if (nd.low != 0) printStates_(nd.low, os, text);
    if (nd.high != 0) {
      const std::string name = nameOf(nd.level);
      printStates_(nd.high, os, text.empty() ? name : text + " & " + name);
    }
  }
  VESK_POLL_INTERRUPT();
}

// depth is the next variable to name, so jumped variables are written out too, even below the last
// node. With a, b, c and the marking {b}: "! a", then "! a * b", and the terminal adds " * ! c"
// before the text is printed.
void printFormula_(uint32_t n, std::ostream& os, const std::string& text, uint32_t depth) {
  if (n == 0) return;
  const Node nd = Zbdd::getNode(n);
  if (n == 1 && depth == Zbdd::getVarNr()) {
    if (firstPrintedFormula) {
      firstPrintedFormula = false;
    } else {
      os << " ||\n";
    }
    os << text;
    return;
  }
  const std::string t = depth != 0 ? text + " * " : text;
  if (depth < nd.level) {
    // The variable is jumped over, so it is 0.
    printFormula_(n, os, t + "! " + nameOf(depth), depth + 1);
  } else {
    if (nd.low != 0) printFormula_(nd.low, os, t + "! " + nameOf(depth), depth + 1);
    if (nd.high != 0) printFormula_(nd.high, os, t + nameOf(depth), depth + 1);
  }
  VESK_POLL_INTERRUPT();
}

}  // namespace

void outputNodesPerLevel(std::ostream& os, const Zbdd& s) {
  Zbdd::checkOperand_(s);
  NodesPerLevelVisitor v(Zbdd::getVarNr());
  Zbdd::accept_(s.getRoot(), v);
  // Clears the marks of the walk; mark() stops at a marked node, so leftover bits would cut short
  // the next collection's marking.
  Zbdd::unMark(s.getRoot());
  for (uint32_t c : v.counts) os << c << "\n";
}

void outputNodesPerLevel(const std::string& path, const Zbdd& s) {
  // Checked before the file is opened, because opening empties an existing file.
  Zbdd::checkOperand_(s);
  toFile(path, [&](std::ostream& os) { outputNodesPerLevel(os, s); });
}

void writeDot(std::ostream& os, const Zbdd& s) {
  Zbdd::checkOperand_(s);
  os << "digraph zbdd {\n"
     << "edge [style=solid];\n"
     << "0[shape=box, label=\"0\"];\n"
     << "1[shape=box, label=\"1\"];\n";
  WriteDotVisitor v(os);
  Zbdd::accept_(s.getRoot(), v);
  Zbdd::unMark(s.getRoot());
  os << "}\n";
}

void writeDot(const std::string& path, const Zbdd& s) {
  Zbdd::checkOperand_(s);
  toFile(path, [&](std::ostream& os) { writeDot(os, s); });
}

void printStates(const Zbdd& s, std::ostream& os, uint32_t limit) {
  Zbdd::checkOperand_(s);
  if (s.getRoot() == 0) {
    os << "-\n";
    return;
  }
  statesPrinted = 0;
  maxStatesPrint = limit;
  try {
    // StopPrinting leaves all levels of the recursion at once; reaching the limit is a normal end
    // and the markings already written stay.
    printStates_(s.getRoot(), os, "");
  } catch (const StopPrinting&) {
  }
}

void printFormula(const Zbdd& s, std::ostream& os) {
  Zbdd::checkOperand_(s);
  if (s.getRoot() == 0) {
    os << "false";
    return;
  }
  firstPrintedFormula = true;
  printFormula_(s.getRoot(), os, "", 0);
  os << "\n";
}

}  // namespace vesk::zbdd
