// What the CTL checker needs from one diagram kind: state formulas as sets,
// the per-variable maxima of a set, and the three simple forms of a
// comparison (place against constant, place against place, the bounding box
// of the general case). Each diagram kind specialises CtlDDOps<DD>.
#pragma once

#include <cstdint>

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

template <class DD>
struct CtlDDOps;

}  // namespace kelvor::ctl
