// The label of boolean state formula nodes.
#pragma once

#include <string>

#include "common/formula/BLFormula.h"
#include "common/formula/Label.h"

namespace vesk::bl {

class BLLabel : public vesk::formula::Label {
 public:
  using TType = BLFormula::TType;

  BLLabel(TType token, const std::string& name) : token_(token), name_(name) {}

  bool hasDown() const override;
  bool hasRight() const override;
  bool commutative() const override;
  void infixBefore(std::ostream& out) const override;
  void infixMid(std::ostream& out) const override;
  void infixAfter(std::ostream& out) const override;
  void checkIntegrity() const override;
  bool checkLess(const vesk::formula::Label& other) const override;

  TType getToken() const { return token_; }
  const std::string& getName() const { return name_; }

 private:
  const TType token_;
  const std::string name_;
};

}  // namespace vesk::bl
