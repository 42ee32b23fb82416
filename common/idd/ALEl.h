// The action-list element of the interval package: for one variable, the
// values [lo, hi) for which the transition is enabled and what firing does
// to the value.
#pragma once

#include <cstdint>

#include "common/dd/AL.h"

namespace vesk::idd {

struct ALEl {
  enum Type : int32_t { NOP = 0, SHIFT = 1, ASSIGN = 2 };
  static constexpr uint32_t kInf = ~0u;

  uint32_t var = 0;  // ~0u in the closing sentinel
  uint32_t lo = 0;
  uint32_t hi = kInf;  // exclusive; kInf stands for oo
  Type type = NOP;
  int32_t shift = 0;  // the change of a SHIFT
  uint32_t alo = 0;   // ASSIGN: the value becomes any of [alo, ahi)
  uint32_t ahi = 0;   // exclusive; kInf stands for oo
  bool flag = false;  // the rate function reads var; only copied and hashed
  uint32_t id = ~0u;  // process-wide unique; keys the firing caches

  // An ASSIGN to more than one value: the reverse of a reset, which gives
  // the variable every value its transition was enabled for.
  bool assignsSeveral() const { return type == ASSIGN && (ahi == kInf ? alo + 1 != kInf : ahi > alo + 1); }

  uint32_t getVar() const { return var; }
  void setVar(uint32_t v) { var = v; }
  void setId(uint32_t i) { id = i; }

  void initRevAL(ALEl& rev) const;
  void initExtAL(ALEl& ext) const;
  static void initNopAL(ALEl& ext, uint32_t v);
  void hash(uint64_t& h) const;
};

using ActionList = vesk::dd::AL<ALEl>;

}  // namespace vesk::idd

namespace vesk::dd {
extern template class AL<vesk::idd::ALEl>;
}
