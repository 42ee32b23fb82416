/*
 * Fills the table on the first call, in a function-local static that C++ initialises once even
 * with several threads.
 */
#include "common/pnml/ElementCases.h"

#include "common/pnml/StructureCases.h"
#include "common/pnml/TermCases.h"

namespace vesk::pnml {

const ElementCases& elementCases() {
  static const ElementCases cases = [] {
    ElementCases c;
    addStructureCases(c);
    addTermCases(c);
    return c;
  }();
  return cases;
}

}  // namespace vesk::pnml
