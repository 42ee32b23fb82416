/*
 * Answers the checker's questions about state formulas and comparisons for nets whose places hold
 * zero or one token. With just two values per place, a comparison is decided by trying them out
 * instead of rounding constants or looping up to a maximum. The results may hold unreachable
 * markings, which the checker cuts away with its reachability set.
 */
#include "analyser/ctl/checker/ZbddCtlOps.h"

#include "analyser/net/ptnet/PTNet.h"
#include "analyser/net/ptnet/Place.h"
#include "common/exc/Exc.h"
#include "common/formula/BLTransformations.h"
#include "common/zbdd/Queries.h"
#include "common/zbdd/SetOps.h"
#include "common/zbdd/bl/MakeDD.h"

namespace kelvor::ctl {

using vesk::zbdd::Zbdd;

namespace {

uint32_t varOf(const std::string& place) {
  const vesk::dd::DDDictionary* dict = Zbdd::getDDDicitonary();
  if (dict == nullptr) throw vesk::exc::Exc(VESK_HERE, "the ZBDD package is not set up");
  return dict->getVar(place);
}

// Plain double comparison also settles odd constants: against NaN only NE holds, for both token
// counts.
bool holds(CmpOp op, double a, double b) {
  switch (op) {
    case CmpOp::LT: return a < b;
    case CmpOp::LE: return a <= b;
    case CmpOp::GT: return a > b;
    case CmpOp::GE: return a >= b;
    case CmpOp::EQ: return a == b;
    case CmpOp::NE: return a != b;
  }
  return false;
}

}  // namespace

Zbdd CtlDDOps<Zbdd>::atomDD(const Atom& a) { return vesk::bl::makeDD(vesk::bl::normalize(a)); }

bool CtlDDOps<Zbdd>::checkNames(const Atom& a) { return vesk::bl::checkVarNames(a); }

CtlDDOps<Zbdd>::MaxVals CtlDDOps<Zbdd>::maxVals(const DD& s) { return vesk::zbdd::getMaxVals(s); }

// The comparison holds for x = 0, for x = 1, for both or for neither.
Zbdd CtlDDOps<Zbdd>::placeVsConst(const std::string& place, CmpOp op, double c) {
  const uint32_t var = varOf(place);
  // For x > 0.5 only the value 1 passes, so the place must be marked; x < 2 passes for both and
  // restricts nothing.
  const bool at0 = holds(op, 0, c);
  const bool at1 = holds(op, 1, c);
  if (at0 && at1) return Zbdd(Zbdd::ALL);
  if (at1) return Zbdd(var, true);
  if (at0) return Zbdd(var, false);
  return Zbdd(Zbdd::EMPTY);
}

// The union of the cells (x, y) of the truth table in which x op y holds.
Zbdd CtlDDOps<Zbdd>::placeVsPlace(const std::string& x, const std::string& y, CmpOp op, const MaxVals&) {
  const uint32_t vx = varOf(x);
  const uint32_t vy = varOf(y);
  Zbdd r;
  for (int a = 0; a <= 1; ++a) {
    for (int b = 0; b <= 1; ++b) {
      // For x <= y the cells (0, 0), (0, 1) and (1, 1) remain and (1, 0) is skipped.
      if (!holds(op, a, b)) continue;
      r = vesk::zbdd::unio(r, vesk::zbdd::intsec(Zbdd(vx, a == 1), Zbdd(vy, b == 1)));
    }
  }
  return r;
}

Zbdd CtlDDOps<Zbdd>::boundingBox(const std::set<std::string>& places, const MaxVals& maxVals,
                                 const kelvor::ptnet::PTNet& net) {
  Zbdd box(Zbdd::ALL);
  for (const std::string& name : places) {
    const uint32_t v = varOf(name);
    // A variable beyond the end of the list counts as never marked here, unlike in the interval
    // variant, where it counts as unbounded.
    const bool marked = v < maxVals.size() && maxVals[v];
    if (!marked) {
      box = vesk::zbdd::intsec(box, Zbdd(v, false));
    } else {
      // A fixed place that is marked is pinned to 1; other marked places stay open to both values,
      // as does a name the net does not find.
      const kelvor::ptnet::Place* p = net.findPlaceByName(name);
      if (p != nullptr && p->isFixed()) box = vesk::zbdd::intsec(box, Zbdd(v, true));
    }
  }
  return box;
}

}  // namespace kelvor::ctl
