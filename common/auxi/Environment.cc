/*
 * Turns a missing variable into the empty text, and looks names up with find, so that asking never
 * adds an entry.
 */
#include "common/auxi/Environment.h"

#include <cstdlib>

namespace vesk::aux {

std::string getEnvVar(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::string(value) : std::string();
}

}  // namespace vesk::aux

namespace vesk::misc {

bool environment::definesValue(std::string name) const {
  const auto it = find(name);
  return it != end() && !it->second.empty();
}

}  // namespace vesk::misc
