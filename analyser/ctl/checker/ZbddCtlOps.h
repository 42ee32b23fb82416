// The zero-suppressed side of the CTL checker: every place holds 0 or 1
// tokens, so comparisons reduce to truth tables over the marked bits.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "analyser/ctl/checker/CtlDDOps.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "common/formula/BLFormula.h"
#include "common/zbdd/Zbdd.h"

namespace kelvor::ctl {

template <>
struct CtlDDOps<vesk::zbdd::Zbdd> {
  using DD = vesk::zbdd::Zbdd;
  using Atom = vesk::bl::BLFormula;
  // Bit i: some marking of the set marks variable i.
  using MaxVals = std::vector<bool>;

  // The markings that satisfy the (normalised) atom; unknown names throw.
  static DD atomDD(const Atom& a);
  static bool checkNames(const Atom& a);
  static MaxVals maxVals(const DD& s);

  // The markings with place op c. Constants that are negative or not
  // integers decide by what the comparison means on 0 and 1.
  static DD placeVsConst(const std::string& place, CmpOp op, double c);
  // The markings with x op y.
  static DD placeVsPlace(const std::string& x, const std::string& y, CmpOp op, const MaxVals& maxVals);
  // Every marking in which the named places that are never marked stay
  // unmarked and the fixed places that are marked stay marked.
  static DD boundingBox(const std::set<std::string>& places, const MaxVals& maxVals, const kelvor::ptnet::PTNet& net);
};

}  // namespace kelvor::ctl
