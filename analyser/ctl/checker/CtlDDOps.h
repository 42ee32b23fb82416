// What the CTL checker needs from one diagram kind: state formulas as sets,
// the per-variable maxima of a set, and the three simple forms of a
// comparison (place against constant, place against place, the bounding box
// of the general case). Each diagram kind specialises CtlDDOps<DD>.
#pragma once

#include <cstdint>

#include "common/functions/eval/Comparison.h"

namespace vesk::functions {
class Function;
}

namespace kelvor::ctl {

// The comparison operators of CTL comparison nodes, in token order.
enum class CmpOp : int32_t { LT = 23, LE = 24, GT = 25, GE = 26, EQ = 27, NE = 28 };

// The operator seen from the other side: c < x is x > c.
inline CmpOp mirror(CmpOp op) {
  switch (op) {
    case CmpOp::LT: return CmpOp::GT;
    case CmpOp::LE: return CmpOp::GE;
    case CmpOp::GT: return CmpOp::LT;
    case CmpOp::GE: return CmpOp::LE;
    default: return op;
  }
}

// The states of box where f op g holds, f and g functions of the marking.
template <class DD>
DD compareFunctions(const DD& box, CmpOp op, const vesk::functions::Function* f, const vesk::functions::Function* g) {
  switch (op) {
    case CmpOp::LT: return DD::template abstract<vesk::functions::L<double>>(box, f, g);
    case CmpOp::LE: return DD::template abstract<vesk::functions::LE<double>>(box, f, g);
    case CmpOp::GT: return DD::template abstract<vesk::functions::G<double>>(box, f, g);
    case CmpOp::GE: return DD::template abstract<vesk::functions::GE<double>>(box, f, g);
    case CmpOp::EQ: return DD::template abstract<vesk::functions::EQ<double>>(box, f, g);
    case CmpOp::NE: return DD::template abstract<vesk::functions::NE<double>>(box, f, g);
  }
  return DD();
}

template <class DD>
struct CtlDDOps;

}  // namespace kelvor::ctl
