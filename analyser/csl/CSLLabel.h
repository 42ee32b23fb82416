// The label of CSL formula nodes: the operator with its atom, reward
// structure name and bound functions.
#pragma once

#include <string>

#include "analyser/csl/CSLFormula.h"
#include "analyser/ctl/AtomLabelOrder.h"
#include "common/formula/Label.h"

namespace kelvor::csl {

template <class Atom>
class CSLLabel : public vesk::formula::Label {
 public:
  using TType = typename CSLFormula<Atom>::TType;
  using Function = vesk::functions::Function;

  // Takes the atom. Bound functions are shared by reference count: rewrites
  // rebuild labels over the same functions, and the last label to go
  // deletes them.
  CSLLabel(TType token, Atom* atom, std::string name, Function* lowerTime, Function* upperTime, Function* lowerReward,
           Function* upperReward);
  ~CSLLabel() override;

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
  virtual bool hasLowerRewardBound() const { return lowerReward_ != nullptr; }
  virtual bool hasUpperRewardBound() const { return upperReward_ != nullptr; }
  virtual Function* getLowerRewardBound() const { return lowerReward_; }
  virtual Function* getUpperRewardBound() const { return upperReward_; }
  virtual double computeLowerRewardBound() const;
  virtual double computeUpperRewardBound() const;

  TType getToken() const { return token_; }
  const Atom* getAtom() const { return atom_; }
  const std::string& getName() const { return name_; }

 private:
  const TType token_;
  Atom* const atom_;
  const std::string name_;
  Function* const lowerTime_;
  Function* const upperTime_;
  Function* const lowerReward_;
  Function* const upperReward_;
};

extern template class CSLLabel<vesk::il::ILFormula>;

}  // namespace kelvor::csl
