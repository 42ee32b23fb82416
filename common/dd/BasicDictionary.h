// The dictionary of a run: a fixed variable count and names set one by one.
// Names need not cover every index, and an index may lie beyond the count.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "common/dd/DDDictionary.h"

namespace vesk::dd {

class BasicDictionary : public DDDictionary {
 public:
  explicit BasicDictionary(uint32_t varNr) : varNr(varNr) {}

  // Replaces an earlier name of var; the earlier name still leads to var.
  void setName(uint32_t var, const std::string& name);

  std::string getName(uint32_t var) const override;
  uint32_t getVar(const std::string& name) const override;
  bool checkName(const std::string& name) const override;
  uint32_t getVarNr() const override { return varNr; }

 private:
  uint32_t varNr;
  std::map<uint32_t, std::string> names;
  std::map<std::string, uint32_t> vars;
};

}  // namespace vesk::dd
