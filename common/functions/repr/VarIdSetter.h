// Binds variable names to ids.
#pragma once

#include <map>
#include <string>

#include "common/functions/Function.h"
#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

class varIdSetter {
 public:
  varIdSetter(const std::map<std::string, unsigned>& ids, convertOptions options)
      : ids_(&ids), options_(options) {}
  // UnresolvedVariableException for a name without id.
  void operator()(RFDAGS& node);

  const std::map<std::string, unsigned>& ids() const { return *ids_; }
  convertOptions options() const { return options_; }

 private:
  const std::map<std::string, unsigned>* ids_;
  convertOptions options_;
};

}  // namespace vesk::functions
