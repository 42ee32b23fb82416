// Collects the place names of interval atoms that a checker does not know.
#pragma once

#include <string>
#include <vector>

#include "common/formula/ILFormula.h"
#include "common/formula/NamesChecker.h"

namespace vesk::il {

class NamesCheckerVisitor {
 public:
  explicit NamesCheckerVisitor(vesk::formula::NamesChecker& checker) : checker_(checker) {}

  void visit(const ILFormula& f);

  // Every rejected occurrence, in walk order.
  const std::vector<std::string>& rejected() const { return rejected_; }

 private:
  vesk::formula::NamesChecker& checker_;
  std::vector<std::string> rejected_;
};

}  // namespace vesk::il
