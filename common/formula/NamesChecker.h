// How a state formula learns which place names exist.
#pragma once

#include <string>

namespace vesk::formula {

class NamesChecker {
 public:
  virtual bool checkName(const std::string& name) = 0;
  virtual ~NamesChecker() = default;
};

}  // namespace vesk::formula
