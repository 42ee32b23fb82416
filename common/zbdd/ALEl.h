// The action-list element of the zero-suppressed package: for one variable
// (place) of a 1-bounded net, which values enable the transition and what
// firing does to the variable.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "common/dd/AL.h"

namespace vesk::zbdd {

struct ALEl {
  // NOP: firing keeps the value; SET: firing sets it to the values that
  // set0_ and set1_ allow.
  enum Type : int32_t { NOP = 0, SET = 1 };
  static constexpr uint32_t kUnset = ~0u;

  uint32_t var_ = 0;   // all ones in the closing sentinel
  bool may0_ = false;  // enabled when the variable is 0
  bool may1_ = false;  // enabled when the variable is 1
  Type type_ = NOP;
  bool set0_ = false;     // SET: may be 0 after firing
  bool set1_ = false;     // SET: may be 1 after firing
  uint32_t id_ = kUnset;  // keys the fire cache

  uint32_t getVar() const { return var_; }
  void setVar(uint32_t v) { var_ = v; }
  void setId(uint32_t id) { id_ = id; }

  // "name (var): " or "var: ", the enabling values, the type and for SET
  // the values after firing, e.g. "p (0): 1 SET: 0\n".
  void output(std::ostream& os) const;
  // False, after a warning, for an element without id, a SET that allows no
  // value, or a NOP with values after firing.
  bool checkIntegrity() const;
  // Folds the contents (not the id) into the seed.
  void hash(uint64_t& seed) const;
  // Fills rev (its id kept) as the element for firing backwards.
  void initRevAL(ALEl& rev) const;
  void swap(ALEl& other);
};

using ActionList = vesk::dd::AL<ALEl>;

// The elements in order, the sentinel excluded.
void output(std::ostream& os, const ActionList& al);
// Every element sound, the variables strictly ascending and the sentinel in
// place; otherwise "bad action list\n" (or "false empty action list\n") on
// the error stream and false.
bool checkIntegrity(const ActionList& al);

}  // namespace vesk::zbdd

namespace vesk::dd {
extern template class AL<vesk::zbdd::ALEl>;
}
