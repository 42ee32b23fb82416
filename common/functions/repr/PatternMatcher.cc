/*
 * Decides whether two variable bindings may stand together: createMatcher reads the suffix
 * positions out of an EQS node once, and match then compares place names from those positions on.
 */
#include "common/functions/repr/PatternMatcher.h"

#include "common/exc/Exc.h"

namespace vesk::functions {

patternMatcher::~patternMatcher() = default;

bool patternMatcher::match(std::string, std::string, std::string, std::string) { return true; }

bool equalSuffix::match(std::string var1, std::string place1, std::string var2, std::string place2) {
  const auto a = positions_.find(var1);
  const auto b = positions_.find(var2);
  // A variable without a position sets no condition.
  if (a == positions_.end() || b == positions_.end()) return true;
  // With positions 4 and 5, cell12 and cellB12 both leave 12 and match.
  return place1.substr(a->second) == place2.substr(b->second);
}

std::shared_ptr<patternMatcher> createMatcher(RFDAGS& node) {
  if (node.type != Symbol::EQS) return std::make_shared<patternMatcher>();
  std::map<std::string, unsigned> positions;
  for (const auto& suffix : node.children) {
    if (suffix.children.size() != 2)
      throw vesk::exc::Exc(VESK_HERE, "malformed suffix definition " + suffix.toString());
    const double v = suffix.children[1].value;
    // Written as a negation so that NaN is refused too; the bound 2^32 keeps the cast to unsigned
    // defined, and a fraction is cut off.
    if (!(v >= 0 && v < 4294967296.0))
      throw vesk::exc::Exc(VESK_HERE, "suffix position out of range in " + suffix.toString());
    positions[suffix.children[0].name] = static_cast<unsigned>(v);
  }
  return std::make_shared<equalSuffix>(std::move(positions));
}

}  // namespace vesk::functions
