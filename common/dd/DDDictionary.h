// Ties the variable indices of a decision diagram package to names (the
// places the variables stand for) and back. The packages keep a pointer to
// one dictionary and never own it.
#pragma once

#include <cstdint>
#include <string>

namespace vesk::dd {

class DDDictionary {
 public:
  virtual std::string getName(uint32_t var) const = 0;
  virtual uint32_t getVar(const std::string& name) const = 0;
  virtual bool checkName(const std::string& name) const = 0;
  virtual uint32_t getVarNr() const = 0;
  virtual ~DDDictionary() = default;
};

}  // namespace vesk::dd
