// The label of LTL formula nodes: the operator with its atom and its two
// functions (time bounds, or the sides of a comparison).
#pragma once

#include "analyser/ctl/AtomLabelOrder.h"
#include "analyser/ltl/LTLFormula.h"
#include "common/formula/Label.h"

namespace kelvor::ltl {

template <class Atom>
class LTLLabel : public vesk::formula::Label {
 public:
  using TType = typename LTLFormula<Atom>::TType;
  using Function = vesk::functions::Function;

  // Takes the atom. Functions are shared by reference count: rewrites
  // rebuild labels over the same functions, and the last label to go
  // deletes them.
  LTLLabel(TType token, Atom* atom, Function* lowerTime, Function* upperTime);
  ~LTLLabel() override;

  bool hasDown() const override;
  bool hasRight() const override;
  bool commutative() const override;
  void infixBefore(std::ostream& out) const override;
  void infixMid(std::ostream& out) const override;
  void infixAfter(std::ostream& out) const override;
  void checkIntegrity() const override;
  bool checkLess(const vesk::formula::Label& other) const override;

  virtual bool hasLowerTimeBound() const { return lowerTime_ != nullptr; }
  virtual bool hasUpperTimeBound() const { return upperTime_ != nullptr; }
  virtual Function* getLowerTimeBound() const { return lowerTime_; }
  virtual Function* getUpperTimeBound() const { return upperTime_; }
  virtual double computeLowerTimeBound() const;
  virtual double computeUpperTimeBound() const;

  TType getToken() const { return token_; }
  const Atom* getAtom() const { return atom_; }

 private:
  const TType token_;
  Atom* const atom_;
  Function* const lowerTime_;
  Function* const upperTime_;
};

extern template class LTLLabel<vesk::il::ILFormula>;

}  // namespace kelvor::ltl
