// The label of CTL formula nodes: the operator, and the atom or the
// functions it holds.
#pragma once

#include "analyser/ctl/CTLTokens.h"
#include "common/formula/temporal/TemporalLabel.h"

namespace kelvor::ctl {

template <class Atom>
class CTLLabel : public vesk::formula::temporal::TemporalLabel<Atom, CTLTokens, 2> {
  using Base = vesk::formula::temporal::TemporalLabel<Atom, CTLTokens, 2>;

 public:
  using TType = CTLTokens::TType;
  using Function = vesk::functions::Function;

  // Takes the atom. The functions are shared by reference count; a function
  // that nothing else holds goes with the last label that holds it.
  CTLLabel(TType token, Atom* atom, Function* left = nullptr, Function* right = nullptr)
      : Base(token, atom, {left, right}) {}
  CTLLabel(const CTLLabel&) = default;

  void infixBefore(std::ostream& out) const override;
  void infixMid(std::ostream& out) const override;
  void infixAfter(std::ostream& out) const override;

  virtual bool hasLeftFunction() const { return this->function(0) != nullptr; }
  virtual bool hasRightFunction() const { return this->function(1) != nullptr; }
  virtual Function* getLeftFunction() const { return this->function(0); }
  virtual Function* getRightFunction() const { return this->function(1); }
};

}  // namespace kelvor::ctl

namespace vesk::il {
class ILFormula;
}
namespace vesk::bl {
class BLFormula;
}

namespace kelvor::ctl {
extern template class CTLLabel<vesk::il::ILFormula>;
extern template class CTLLabel<vesk::bl::BLFormula>;
}  // namespace kelvor::ctl
