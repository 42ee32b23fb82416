// Renames count variables to the place names of one combination, and
// enumerates the combinations a count's variables range over.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/functions/repr/PatternMatcher.h"
#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

class varNameReplacer {
 public:
  explicit varNameReplacer(std::shared_ptr<patternMatcher> filter) : filter_(std::move(filter)) {}

  void operator()(RFDAGS& node);
  // Binds var to value when the filter accepts it beside every binding made
  // so far; false (and nothing changed) otherwise.
  bool registerReplacement(std::string var, std::string value);
  void removeReplacement(const std::string& var) { replacements_.erase(var); }
  const std::map<std::string, std::string>& replacements() const { return replacements_; }

 private:
  std::shared_ptr<patternMatcher> filter_;
  std::map<std::string, std::string> replacements_;
};

// Walks the combinations of the count's variables from child k on, in
// order, calling complete once per accepted combination with the replacer
// holding it. While a variable is tested only the variables before it are
// bound, so no binding left from an earlier combination can reject it.
void enumerateCombinations(const RFDAGS& count, varNameReplacer& replacer, unsigned k,
                           const std::function<void()>& complete);

// A copy of node with the replacer's names put in.
RFDAGS replaced(const RFDAGS& node, varNameReplacer& replacer);

}  // namespace vesk::functions
