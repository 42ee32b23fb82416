/*
 * Lists a set as text by a depth-first walk that extends the line at each node and prints it on
 * reaching ALL. The line count and limit are shared by the recursion and set by printStates before
 * each walk.
 */
#include "common/idd/PrintStates.h"

#include <ostream>
#include <string>

#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"

namespace vesk::idd {

namespace {

// Unwinds all levels of the recursion at once when the limit is reached; printStates catches it
// and still writes the closing line end.
struct StopRecursion {};

uint32_t printedLines = 0;
uint32_t printLimit = 0;

}  // namespace

void Idd::printStates_(uint32_t a, std::ostream& os, const std::string& text) {
  if (a == EMPTY) return;
  if (a == ALL) {
    // A path on which each variable met is 0 gives an empty line.
    os << text << "\n";
    ++printedLines;
    if (printedLines == printLimit) {
      WARNING("Stopping output of states as a maximal limit of %u is reached!\n\n", printLimit);
      throw StopRecursion{};
    }
    return;
  }
  const Node& n = nodes_[a];
  const std::string name = ddDict_->getName(n.level);
  uint32_t lower = 0;
  auto c = n.children.begin();
  for (auto b = n.bounds.begin(); !b.atEnd(); ++b, ++c) {
    const uint32_t upper = *b;
    if (*c != EMPTY) {
      std::string term;
      // With bounds 1, 4 on x, [0,1) adds no term and [1,4) adds "x = [1-4)"; bounds 3, 4 give "x
      // = 3" for the second interval.
      if (upper - lower == 1) {
        if (lower != 0) term = name + " = " + std::to_string(lower);
      } else {
        term = name + " = [" + std::to_string(lower) + "-" + std::to_string(upper) + ")";
      }
      printStates_(*c, os, term.empty() ? text : text.empty() ? term : text + " & " + term);
    }
    VESK_POLL_INTERRUPT();
    lower = upper;
  }
}

void printStates(const Idd& s, std::ostream& os, uint32_t limit) {
  Idd::checkOperand_(s);
  if (s.getRoot() == Idd::EMPTY) {
    os << "()\n";
    return;
  }
  printedLines = 0;
  printLimit = limit;
  try {
    Idd::printStates_(s.getRoot(), os, "");
  } catch (const StopRecursion&) {
  }
  os << "\n";
}

}  // namespace vesk::idd
