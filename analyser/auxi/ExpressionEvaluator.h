// Selection of names from a table of definitions by a ":"-separated list of
// exact names and regular expressions written as @{...}@.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kelvor::aux {

extern const std::string regOPEN;    // "@{"
extern const std::string regCLOSE;   // "}@"
extern const std::string separator;  // ":"

// Every name of the table that the regular expression (Perl syntax) matches
// as a whole, keyed by its position in the table. An invalid expression
// raises Boost.Regex's own exception.
std::map<uint64_t, std::string> extractNames(const std::map<std::string, std::string>& table,
                                             const std::string& expression);

// Why the list cannot select names, or empty: its first item in @{ }@
// whose expression is no regular expression, with the library's reason.
std::string patternFault(const std::string& list);

class ExpressionEvaluator {
 public:
  // The table is kept by reference and must outlive the evaluator. The list
  // is evaluated at once; a list item cannot contain ":", not even inside a
  // regular expression.
  ExpressionEvaluator(const std::map<std::string, std::string>& table, const std::string& list);

  // In the order found; a name selected by two items appears twice.
  const std::vector<std::string>& getNames() const { return names_; }
  // Items that are neither a name of the table nor a regular expression.
  const std::vector<std::string>& getUnmatched() const { return unmatched_; }

 private:
  const std::map<std::string, std::string>& table_;
  std::vector<std::string> names_;
  std::vector<std::string> unmatched_;
};

}  // namespace kelvor::aux
