/*
 * Replaces each pattern operand of a list node by one identifier per matching place name, in the
 * order of the given names and at the pattern's position. The new nodes carry a name but no id, so
 * ids have to be bound afterwards.
 */
#include "common/functions/repr/RegexProcessor.h"

#include <boost/regex.hpp>

#include "common/auxi/Pattern.h"
#include "common/functions/FunctionExceptions.h"

namespace vesk::functions {

void regexProcessor::operator()(RFDAGS& node) {
  switch (node.type) {
    case Symbol::PROD:
    case Symbol::SUM:
    case Symbol::MIN:
    case Symbol::MAX:
    case Symbol::HASH:
    case Symbol::VARDEF: break;
    default: return;
  }
  std::vector<RFDAGS> rebuilt;
  for (auto& c : node.children) {
    if (c.type != Symbol::REGEX) {
      rebuilt.push_back(std::move(c));
      continue;
    }
    const boost::regex pattern = vesk::aux::compilePattern(c.name);
    for (const auto& n : *names_) {
      // A pattern without a match simply vanishes, and a name matched by two patterns appears
      // twice.
      if (!vesk::aux::matchesPattern(n, pattern)) continue;
      RFDAGS ident(Symbol::IDENT);
      ident.name = n;
      rebuilt.push_back(std::move(ident));
    }
  }
  if (rebuilt.empty()) throw InvalidParameterListException(VESK_HERE, {}, 0);
  node.children = std::move(rebuilt);
}

}  // namespace vesk::functions
