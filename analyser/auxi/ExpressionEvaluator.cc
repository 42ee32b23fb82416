/*
 * Resolves a colon-separated list to names from a table. An item enclosed in @{ and }@ is a
 * pattern tried on every key, and any other item has to equal a key. The constructor appends names
 * in list order, with the matches of a pattern in key order, and collects unknown plain items in
 * unmatched_. It does not catch pattern errors, so patternFault lets a caller test the list
 * beforehand.
 */
#include "analyser/auxi/ExpressionEvaluator.h"

#include <boost/regex.hpp>

#include "analyser/auxi/Values.h"
#include "common/auxi/Pattern.h"
#include "common/auxi/TextHelpers.h"

namespace kelvor::aux {

const std::string regOPEN = "@{";
const std::string regCLOSE = "}@";
const std::string separator = ":";

std::map<uint64_t, std::string> extractNames(const std::map<std::string, std::string>& table,
                                             const std::string& expression) {
  const boost::regex re = vesk::aux::compilePattern(expression);
  std::map<uint64_t, std::string> found;
  uint64_t pos = 0;
  for (const auto& entry : table) {
    if (vesk::aux::matchesPattern(entry.first, re)) found.emplace(pos, entry.first);
    // Counts unmatched entries too, so the result is keyed by table position: if the first and
    // third of three keys match, the positions are 0 and 2.
    ++pos;
  }
  return found;
}

namespace {

bool isRegularExpression(const std::string& item) {
  const size_t markers = regOPEN.size() + regCLOSE.size();
  // The length test ensures room for both markers, so the substr lengths computed from such an
  // item cannot wrap. "@{}@" passes with nothing between the markers.
  return item.size() >= markers && item.compare(0, regOPEN.size(), regOPEN) == 0 &&
         item.compare(item.size() - regCLOSE.size(), regCLOSE.size(), regCLOSE) == 0;
}

}  // namespace

std::string patternFault(const std::string& list) {
  std::vector<std::string> items;
  vesk::aux::tokenize(list, items, separator);
  for (const auto& item : items) {
    // Plain items cannot be malformed; whether they name a table entry is decided in the
    // constructor.
    if (!isRegularExpression(item)) continue;
    try {
      const boost::regex re =
          vesk::aux::compilePattern(item.substr(regOPEN.size(), item.size() - regOPEN.size() - regCLOSE.size()));
    } catch (const boost::regex_error& e) {
      return "the pattern " + item + " is no regular expression (" + e.what() + ")";
    }
  }
  return "";
}

ExpressionEvaluator::ExpressionEvaluator(const std::map<std::string, std::string>& table, const std::string& list)
    : table_(table) {
  std::vector<std::string> items;
  vesk::aux::tokenize(list, items, separator);
  for (const auto& item : items) {
    if (isRegularExpression(item)) {
      const std::string expression = item.substr(regOPEN.size(), item.size() - regOPEN.size() - regCLOSE.size());
      // Names are not deduplicated, so one selected by two items appears twice. A pattern without
      // matches adds nothing and is not recorded in unmatched_ either.
      for (const auto& name : values(extractNames(table_, expression))) names_.push_back(name);
    } else if (table_.count(item) != 0) {
      names_.push_back(item);
    } else {
      unmatched_.push_back(item);
    }
  }
}

}  // namespace kelvor::aux
