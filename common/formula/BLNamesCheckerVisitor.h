// Collects the variable names of a boolean formula that a checker does not
// know.
#pragma once

#include <string>
#include <vector>

#include "common/formula/BLFormula.h"
#include "common/formula/NamesChecker.h"

namespace vesk::bl {

class NamesCheckerVisitor {
 public:
  explicit NamesCheckerVisitor(vesk::formula::NamesChecker& checker) : checker_(checker) {}

  void visit(const BLFormula& f);

  // Every rejected occurrence, in walk order.
  const std::vector<std::string>& rejected() const { return rejected_; }

 private:
  vesk::formula::NamesChecker& checker_;
  std::vector<std::string> rejected_;
};

}  // namespace vesk::bl
