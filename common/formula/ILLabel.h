// The label of interval state formula nodes.
#pragma once

#include <cstdint>
#include <string>

#include "common/formula/ILFormula.h"
#include "common/formula/Label.h"

namespace vesk::il {

class ILLabel : public vesk::formula::Label {
 public:
  using TType = ILFormula::TType;

  ILLabel(TType token, const std::string& name, uint32_t value, uint32_t upper)
      : token_(token), name_(name), value_(value), upper_(upper) {}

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
  uint32_t getValue() const { return value_; }
  uint32_t getUpper() const { return upper_; }

 private:
  const TType token_;
  const std::string name_;
  const uint32_t value_;
  const uint32_t upper_;
};

}  // namespace vesk::il
