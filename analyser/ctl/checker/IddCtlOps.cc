/*
 * Turns state formulas and simple comparisons into interval diagrams for the checker. Place names
 * go through the package dictionary to variable numbers, so the dictionary must be set up before a
 * comparison is built. The sets are not limited to reachable markings: the checker intersects each
 * with its reachability set afterwards. Comparisons of two places and the bounding box rest on the
 * maxima taken from that same set.
 */
#include "analyser/ctl/checker/IddCtlOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/idd/ILMakeDD.h"
#include "common/idd/Intsec.h"
#include "common/idd/MaxVals.h"
#include "common/idd/Neg.h"
#include "common/idd/Unio.h"

namespace kelvor::ctl {

using vesk::idd::Idd;

namespace {

// In a list of maxima this value means unbounded, so it can never serve as a real token count.
constexpr uint32_t kOo = std::numeric_limits<uint32_t>::max();

uint32_t varOf(const std::string& place) {
  const vesk::dd::DDDictionary* dict = Idd::getDDDicitonary();
  if (dict == nullptr) throw vesk::exc::Exc(VESK_HERE, "the IDD package is not set up");
  return dict->getVar(place);
}

Idd::EqType eqType(CmpOp op) {
  switch (op) {
    case CmpOp::LT: return Idd::LESS;
    case CmpOp::LE: return Idd::LESS_EQUAL;
    case CmpOp::GT: return Idd::GREATER;
    case CmpOp::GE: return Idd::GREATER_EQUAL;
    case CmpOp::EQ: return Idd::EQUAL;
    case CmpOp::NE: return Idd::NOT_EQUAL;
  }
  return Idd::EQUAL;
}

}  // namespace

Idd CtlDDOps<Idd>::atomDD(const Atom& a) { return vesk::il::makeDD(a); }

bool CtlDDOps<Idd>::checkNames(const Atom& a) { return vesk::il::checkVarNames(a); }

CtlDDOps<Idd>::MaxVals CtlDDOps<Idd>::maxVals(const DD& s) { return vesk::idd::getMaxVals(s); }

Idd CtlDDOps<Idd>::placeVsConst(const std::string& place, CmpOp op, double c) {
  const uint32_t var = varOf(place);
  const Idd all(Idd::ALL);
  const Idd none(Idd::EMPTY);
  // Token counts are naturals below 2^32 - 1; a constant outside that range,
  // or between two naturals, decides by what it means there.
  if (std::isnan(c)) return op == CmpOp::NE ? all : none;
  // This is 4294967294, the largest count, which a double holds exactly. The range tests against
  // it come before each cast, because casting a larger, negative or infinite double to uint32_t is
  // undefined.
  const double top = static_cast<double>(kOo) - 1;
  switch (op) {
    case CmpOp::LT: {  // x < c  <=>  x < ceil(c)
      // For c = 2.5 this gives x < 3, that is 0, 1 and 2.
      const double n = std::ceil(c);
      if (n <= 0) return none;
      if (n > top) return all;
      return Idd(Idd::LESS, var, static_cast<uint32_t>(n));
    }
    case CmpOp::LE: {  // x <= floor(c)
      const double n = std::floor(c);
      if (n < 0) return none;
      if (n >= top) return all;
      return Idd(Idd::LESS_EQUAL, var, static_cast<uint32_t>(n));
    }
    case CmpOp::GT: {  // x > floor(c)
      const double n = std::floor(c);
      if (n < 0) return all;
      if (n >= top) return none;
      return Idd(Idd::GREATER, var, static_cast<uint32_t>(n));
    }
    case CmpOp::GE: {  // x >= ceil(c)
      // For c = 2.5 this gives x >= 3; rounding down would wrongly let 2 in.
      const double n = std::ceil(c);
      if (n <= 0) return all;
      if (n > top) return none;
      return Idd(Idd::GREATER_EQUAL, var, static_cast<uint32_t>(n));
    }
    case CmpOp::EQ:
    case CmpOp::NE: {
      // With c = 2.5 no count is equal, so EQ yields the empty set and NE every marking.
      const bool natural = c >= 0 && c <= top && c == std::floor(c);
      if (!natural) return op == CmpOp::NE ? all : none;
      return Idd(eqType(op), var, static_cast<uint32_t>(c));
    }
  }
  return none;
}

Idd CtlDDOps<Idd>::placeVsPlace(const std::string& x, const std::string& y, CmpOp op, const MaxVals& maxVals) {
  const uint32_t vx = varOf(x);
  const uint32_t vy = varOf(y);
  // A variable beyond the end of the list counts as unbounded, which ends in the exception below,
  // since the loop needs a finite limit.
  const uint32_t m = std::max(vx < maxVals.size() ? maxVals[vx] : kOo, vy < maxVals.size() ? maxVals[vy] : kOo);
  if (m == kOo) throw vesk::exc::Exc(VESK_HERE, "unbounded place met in the comparison of " + x + " and " + y);
  Idd r;
  for (uint32_t i = 0;; ++i) {
    VESK_POLL_INTERRUPT();
    // Each round fixes y at i and takes every x with x op i. For x < y and m = 2, i = 1 adds (0,
    // 1) and i = 2 adds (0, 2) and (1, 2). The cost grows with m, as there are m + 1 rounds.
    const Idd xi(eqType(op), vx, i);
    const Idd yi(Idd::EQUAL, vy, i);
    r = vesk::idd::unio(r, vesk::idd::intsec(xi, yi));
    if (i == m) break;
  }
  return r;
}

Idd CtlDDOps<Idd>::boundingBox(const std::set<std::string>& places, const MaxVals& maxVals,
                               const kelvor::ptnet::PTNet& net) {
  (void)net;
  Idd box(Idd::ALL);
  for (const std::string& name : places) {
    const uint32_t v = varOf(name);
    // An unbounded place stays open; the abstraction reports it.
    if (v >= maxVals.size() || maxVals[v] == kOo) continue;
    // Maxima of 2 and 5 give the box p <= 2, q <= 5. With no names the box stays at all markings.
    box = vesk::idd::intsec(box, Idd(Idd::LESS_EQUAL, v, maxVals[v]));
  }
  return box;
}

}  // namespace kelvor::ctl
