// Expands place-name patterns of list operations into the matching names.
#pragma once

#include <string>
#include <vector>

#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

class regexProcessor {
 public:
  explicit regexProcessor(const std::vector<std::string>& names) : names_(&names) {}
  // InvalidParameterListException when a list is left without operands.
  void operator()(RFDAGS& node);

 private:
  const std::vector<std::string>* names_;
};

}  // namespace vesk::functions
