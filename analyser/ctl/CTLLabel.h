// The label of CTL formula nodes: the operator, and the atom or the
// functions it owns.
#pragma once

#include "analyser/ctl/AtomLabelOrder.h"
#include "analyser/ctl/CTLFormula.h"
#include "common/formula/Label.h"

namespace kelvor::ctl {

template <class Atom>
class CTLLabel : public vesk::formula::Label {
 public:
  using TType = typename CTLFormula<Atom>::TType;

  // Takes ownership of the atom and of both functions.
  CTLLabel(TType token, Atom* atom, vesk::functions::Function* left, vesk::functions::Function* right)
      : token_(token), atom_(atom), left_(left), right_(right) {}
  ~CTLLabel() override;

  bool hasDown() const override;
  bool hasRight() const override;
  bool commutative() const override;
  void infixBefore(std::ostream& out) const override;
  void infixMid(std::ostream& out) const override;
  void infixAfter(std::ostream& out) const override;
  void checkIntegrity() const override;
  bool checkLess(const vesk::formula::Label& other) const override;

  virtual bool hasLeftFunction() const { return left_ != nullptr; }
  virtual bool hasRightFunction() const { return right_ != nullptr; }
  virtual vesk::functions::Function* getLeftFunction() const { return left_; }
  virtual vesk::functions::Function* getRightFunction() const { return right_; }

  TType getToken() const { return token_; }
  const Atom* getAtom() const { return atom_; }

 private:
  const TType token_;
  Atom* const atom_;
  vesk::functions::Function* const left_;
  vesk::functions::Function* const right_;
};

extern template class CTLLabel<vesk::il::ILFormula>;
extern template class CTLLabel<vesk::bl::BLFormula>;

}  // namespace kelvor::ctl
