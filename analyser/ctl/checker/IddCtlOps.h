// The interval-diagram side of the CTL checker.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "analyser/ctl/checker/CtlDDOps.h"
#include "analyser/net/ptnet/PTNetFwd.h"
#include "common/formula/ILFormula.h"
#include "common/idd/Idd.h"

namespace kelvor::ctl {

template <>
struct CtlDDOps<vesk::idd::Idd> {
  using DD = vesk::idd::Idd;
  using Atom = vesk::il::ILFormula;
  // Largest value per variable; all ones stands for an unbounded one.
  using MaxVals = std::vector<uint32_t>;

  static DD atomDD(const Atom& a);
  static bool checkNames(const Atom& a);
  static MaxVals maxVals(const DD& s);

  // The markings with place op c. The constant may be negative or not an
  // integer: the set is what the comparison means on token counts.
  static DD placeVsConst(const std::string& place, CmpOp op, double c);
  // The markings of the box with x op y.
  static DD placeVsPlace(const std::string& x, const std::string& y, CmpOp op, const MaxVals& maxVals);
  // Every marking whose named places stay within their maxima (the net is
  // for kinds that also look at fixed places).
  static DD boundingBox(const std::set<std::string>& places, const MaxVals& maxVals, const kelvor::ptnet::PTNet& net);
};

}  // namespace kelvor::ctl
