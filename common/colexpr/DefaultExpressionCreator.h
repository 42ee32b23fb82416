// The default expression of a colour set: one variable per simple component
// of the set, as a name or a tuple text. The variables are given names
// first, then auxiliary variables registered in the environment.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/colexpr/Environment.h"

namespace vesk::colexpr {

class DefaultExpressionCreator {
 public:
  DefaultExpressionCreator(environment& e, std::vector<std::string>& fixed, std::string cs = std::string(),
                           std::string p = std::string())
      : env(e), fixed_names(fixed), colorset(std::move(cs)), prefix(std::move(p)) {}

  // "dot" for the dot set; otherwise names "_" cs "_" prefix and a counter
  // that starts at 0 at every call, so two calls for the same set and prefix
  // name the same variables and the second registers nothing. Empty for a
  // set the environment does not know.
  std::string operator()(const std::string& cs);

  environment& env;
  // Used in order before any auxiliary variable is made; never registered.
  std::vector<std::string>& fixed_names;
  // The colour set a flattening starts from.
  std::string colorset;
  // "_AUX_VAR_" when empty at a call.
  std::string prefix;
};

}  // namespace vesk::colexpr
