// The label of CSL formula nodes: the operator with its atom, reward
// structure name and bound functions.
#pragma once

#include <string>

#include "analyser/csl/CSLTokens.h"
#include "common/formula/temporal/TemporalLabel.h"

namespace kelvor::csl {

template <class Atom>
class CSLLabel : public vesk::formula::temporal::TimeBoundLabel<Atom, CSLTokens, 4> {
  using Base = vesk::formula::temporal::TimeBoundLabel<Atom, CSLTokens, 4>;

 public:
  using TType = CSLTokens::TType;
  using Function = vesk::functions::Function;

  // Takes the atom. Bound functions are shared by reference count: rewrites
  // rebuild labels over the same functions, and the last label to go
  // deletes them.
  CSLLabel(TType token, Atom* atom, std::string name = "", Function* lowerTime = nullptr, Function* upperTime = nullptr,
           Function* lowerReward = nullptr, Function* upperReward = nullptr)
      : Base(token, atom, {lowerTime, upperTime, lowerReward, upperReward}), name_(std::move(name)) {}
  CSLLabel(const CSLLabel&) = default;

  void infixBefore(std::ostream& out) const override;
  void infixMid(std::ostream& out) const override;
  void infixAfter(std::ostream& out) const override;

  virtual bool hasLowerRewardBound() const { return this->function(2) != nullptr; }
  virtual bool hasUpperRewardBound() const { return this->function(3) != nullptr; }
  virtual Function* getLowerRewardBound() const { return this->function(2); }
  virtual Function* getUpperRewardBound() const { return this->function(3); }
  virtual double computeLowerRewardBound() const;
  virtual double computeUpperRewardBound() const;

  const std::string& getName() const { return name_; }

 private:
  const std::string name_;
};

}  // namespace kelvor::csl

namespace vesk::il {
class ILFormula;
}

namespace kelvor::csl {
extern template class CSLLabel<vesk::il::ILFormula>;
}  // namespace kelvor::csl
