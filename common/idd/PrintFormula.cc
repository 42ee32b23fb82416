/*
 * Writes a set as a formula by following its paths depth first, carrying the terms gathered so far
 * as text and printing them when a path reaches ALL.
 */
#include "common/idd/PrintFormula.h"

#include <ostream>
#include <string>

#include "common/exc/Interrupt.h"

namespace vesk::idd {

namespace {
// Shared by the whole recursion, since the separator depends on paths printed in other branches.
bool firstPath = true;
}

void Idd::printFormula_(uint32_t a, std::ostream& os, const std::string& text) {
  if (a == EMPTY) return;
  if (a == ALL) {
    if (!firstPath) os << " ||\n";
    firstPath = false;
    // The text is empty here only when the root itself is ALL.
    os << (text.empty() ? std::string("true") : text);
    return;
  }
  const Node& n = nodes_[a];
  const std::string name = ddDict_->getName(n.level);
  uint32_t lower = 0;
  auto c = n.children.begin();
  for (auto b = n.bounds.begin();; ++c) {
    const bool last = b.atEnd();
    if (*c != EMPTY) {
      // With bounds 2, 5 on x, the intervals give 0<=x<2, 2<=x<5 and 5<=x<\infty.
      const std::string term =
          std::to_string(lower) + "<=" + name + "<" + (last ? std::string("\\infty") : std::to_string(*b));
      printFormula_(*c, os, text.empty() ? term : text + " && " + term);
    }
    VESK_POLL_INTERRUPT();
    if (last) break;
    lower = *b;
    ++b;
  }
}

void printFormula(const Idd& s, std::ostream& os) {
  Idd::checkOperand_(s);
  if (s.getRoot() == Idd::EMPTY) {
    os << "false\n";
    return;
  }
  // Without this reset a second formula would begin with the separator.
  firstPath = true;
  Idd::printFormula_(s.getRoot(), os, "");
  os << "\n";
}

std::ostream& operator<<(std::ostream& os, const Idd& s) {
  printFormula(s, os);
  return os;
}

}  // namespace vesk::idd
