// The order of the labels of temporal formula nodes: by token, and atoms,
// the only labels with content of their own, by their node's serial.
#pragma once

#include "common/formula/FormulaRep.h"

namespace kelvor::rewrites {

template <class Token, class Atom>
bool atomLabelLess(Token token, const Atom* atom, Token otherToken, const Atom* otherAtom) {
  if (token != otherToken) return token < otherToken;
  if (token != 0) return false;
  auto serial = [](const Atom* a) { return a == nullptr ? 0 : vesk::formula::serialOf(a->getRep()); };
  return serial(atom) < serial(otherAtom);
}

}  // namespace kelvor::rewrites
