/*
 * Keeps two maps, index to name and name to index; setName writes both, and the getters throw on a
 * missing entry where checkName just answers false.
 */
#include "common/dd/BasicDictionary.h"

#include "common/exc/Exc.h"

namespace vesk::dd {

namespace {
// Reported under the dictionary's historical source name.
constexpr const char* kWhere = "dddict";
}  // namespace

void BasicDictionary::setName(uint32_t var, const std::string& name) {
  names[var] = name;
  // A name used again leads to its latest index: after (1, p) and (2, p), p gives 2.
  vars[name] = var;
}

std::string BasicDictionary::getName(uint32_t var) const {
  auto it = names.find(var);
  if (it == names.end()) {
    throw exc::Exc({kWhere, __LINE__}, "No name was set for the variable " + std::to_string(var));
  }
  return it->second;
}

uint32_t BasicDictionary::getVar(const std::string& name) const {
  auto it = vars.find(name);
  if (it == vars.end()) {
    throw exc::Exc({kWhere, __LINE__}, "There exist no variable with the name '" + name + "'");
  }
  return it->second;
}

bool BasicDictionary::checkName(const std::string& name) const { return vars.count(name) != 0; }

}  // namespace vesk::dd
