// The label of LTL formula nodes: the operator with its atom and its two
// functions (time bounds, or the sides of a comparison).
#pragma once

#include "analyser/ltl/LTLTokens.h"
#include "common/formula/temporal/TemporalLabel.h"

namespace kelvor::ltl {

template <class Atom>
class LTLLabel : public vesk::formula::temporal::TimeBoundLabel<Atom, LTLTokens, 2> {
  using Base = vesk::formula::temporal::TimeBoundLabel<Atom, LTLTokens, 2>;

 public:
  using TType = LTLTokens::TType;
  using Function = vesk::functions::Function;

  // Takes the atom. Functions are shared by reference count: rewrites
  // rebuild labels over the same functions, and the last label to go
  // deletes them.
  LTLLabel(TType token, Atom* atom, Function* lowerTime = nullptr, Function* upperTime = nullptr)
      : Base(token, atom, {lowerTime, upperTime}) {}
  LTLLabel(const LTLLabel&) = default;

  void infixBefore(std::ostream& out) const override;
  void infixMid(std::ostream& out) const override;
  void infixAfter(std::ostream& out) const override;
};

}  // namespace kelvor::ltl

namespace vesk::il {
class ILFormula;
}

namespace kelvor::ltl {
extern template class LTLLabel<vesk::il::ILFormula>;
}  // namespace kelvor::ltl
