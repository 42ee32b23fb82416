/*
 * Derives action elements and hashes their content. The init functions fill a caller's element
 * field by field and clear flag but leave id alone; hash leaves id out too, so elements with equal
 * content hash alike.
 */
#include "common/idd/ALEl.h"

namespace vesk::idd {

void ALEl::initRevAL(ALEl& rev) const {
  rev.var = var;
  rev.type = type;
  rev.flag = false;
  switch (type) {
    case NOP:
      rev.lo = lo;
      rev.hi = hi;
      rev.alo = alo;
      rev.ahi = ahi;
      rev.shift = shift;
      break;
    case SHIFT: {
      // Unsigned addition wraps, so a negative shift subtracts: [2, 5) with shift -2 reverses to
      // [0, 3) with shift 2, while kInf stays unbounded.
      const auto s = static_cast<uint32_t>(shift);
      rev.shift = -shift;
      rev.lo = lo == kInf ? kInf : lo + s;
      rev.hi = hi == kInf ? kInf : hi + s;
      rev.alo = 0;
      rev.ahi = 0;
      break;
    }
    // The enabled and assigned ranges trade places: [3, 6) set to [0, 1) reverses to [0, 1) set to
    // [3, 6).
    case ASSIGN:
      rev.lo = alo;
      rev.hi = ahi;
      rev.alo = lo;
      rev.ahi = hi;
      rev.shift = 0;
      break;
  }
}

void ALEl::initExtAL(ALEl& ext) const {
  ext.var = var;
  ext.lo = lo;
  ext.hi = hi;
  ext.type = type;
  ext.shift = shift;
  ext.alo = alo;
  ext.ahi = ahi;
  ext.flag = false;
}

void ALEl::initNopAL(ALEl& ext, uint32_t v) {
  ext.var = v;
  ext.lo = 0;
  ext.hi = kInf;
  ext.type = NOP;
  ext.shift = 0;
  ext.alo = 0;
  ext.ahi = 0;
  ext.flag = false;
}

void ALEl::hash(uint64_t& h) const {
  using vesk::dd::hashCombine;
  hashCombine(h, var);
  hashCombine(h, lo);
  hashCombine(h, hi);
  hashCombine(h, static_cast<uint32_t>(type));
  hashCombine(h, static_cast<uint64_t>(static_cast<int64_t>(shift)));
  hashCombine(h, alo);
  hashCombine(h, ahi);
  hashCombine(h, flag ? 1u : 0u);
}

}  // namespace vesk::idd

namespace vesk::dd {
template class AL<vesk::idd::ALEl>;
}
