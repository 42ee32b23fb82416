// Reading the process environment, and a small name-to-value map.
#pragma once

#include <map>
#include <string>

namespace vesk::aux {

// The variable's value, or the empty text when it is not set.
std::string getEnvVar(const std::string& name);

}  // namespace vesk::aux

namespace vesk::misc {

class environment : public std::map<std::string, std::string> {
 public:
  // True when the name is mapped to a non-empty value text.
  bool definesValue(std::string name) const;
};

}  // namespace vesk::misc
