/*
 * Gathers the largest value of each variable in one marking walk, which the queries share through
 * walk and then reduce, copy or print.
 */
#include "common/idd/MaxVals.h"

#include <ostream>

#include "common/idd/NodeVisitors.h"

namespace vesk::idd {

namespace {

MaxValsVisitor walk(const Idd& s) {
  Idd::checkOperand_(s);
  MaxValsVisitor v;
  Idd::accept_(s.getRoot(), v);
  // The visit leaves its marks set; a later walk would skip these nodes.
  Idd::unMark(s.getRoot());
  return v;
}

}  // namespace

uint32_t getMaxVal(const Idd& s) {
  const MaxValsVisitor v = walk(s);
  uint32_t m = 0;
  // kOo is the largest uint32_t, so a plain comparison lets oo win.
  for (uint32_t x : v.maxVals) m = x > m ? x : m;
  return m;
}

std::vector<uint32_t> getMaxVals(const Idd& s) { return walk(s).maxVals; }

void writeMaxVals(std::ostream& os, const Idd& s) {
  const MaxValsVisitor v = walk(s);
  const vesk::dd::DDDictionary* dict = Idd::getDDDicitonary();
  for (uint32_t i = 0; i < v.maxVals.size(); ++i) {
    os << dict->getName(i) << " ";
    if (v.maxVals[i] == MaxValsVisitor::kOo) {
      os << "oo\n";
    } else {
      os << v.maxVals[i] << "\n";
    }
  }
}

}  // namespace vesk::idd
