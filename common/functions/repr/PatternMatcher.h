// Filters of the combinations a count enumerates: which two bindings of
// count variables to place names may stand together.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

class patternMatcher {
 public:
  virtual ~patternMatcher();
  // Accepts every pair.
  virtual bool match(std::string var1, std::string place1, std::string var2, std::string place2);
};

// The EQS form: two bound place names must agree from each variable's
// suffix position to their ends.
class equalSuffix : public patternMatcher {
 public:
  explicit equalSuffix(std::map<std::string, unsigned> positions) : positions_(std::move(positions)) {}
  // std::out_of_range when a position lies beyond the end of its place name.
  bool match(std::string var1, std::string place1, std::string var2, std::string place2) override;

 private:
  std::map<std::string, unsigned> positions_;
};

// The filter for a count whose second-to-last child is node.
std::shared_ptr<patternMatcher> createMatcher(RFDAGS& node);

}  // namespace vesk::functions
