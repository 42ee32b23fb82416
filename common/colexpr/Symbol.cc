/*
 * Gives each node kind its printed name, used by the tree printers and in exception texts. The
 * names stand in one table in the order of the enumeration; name checks the kind and looks it up,
 * and the stream operator writes what name returns.
 */
#include "common/colexpr/Symbol.h"

#include <ostream>

namespace vesk::colexpr {

namespace {

// The entry of a kind is at kind - NONE, and NONE is -2: PLUS is 13, so its "+" is entry 15. A new
// kind needs its name at the matching place. Names are not unique: POWER and XOR are both "^".
constexpr const char* kNames[] = {"Symbol::NONE",
                                  "Symbol::DEFAULT",
                                  "Symbol::IDENT",
                                  "Symbol::INTEGER",
                                  "Symbol::DOUBLE",
                                  "++",
                                  "--",
                                  "Symbol::SEPARATOR",
                                  "Symbol::EXPRESSION",
                                  "Symbol::GUARD_EXPRESSION",
                                  "Symbol::VALUE_EXPRESSION",
                                  "Symbol::COLORSET_DEFINITION",
                                  "Symbol::TUPLE",
                                  "Symbol::FUNCTION_CALL",
                                  "Symbol::SUBRANGE",
                                  "+",
                                  "*",
                                  "PROD",
                                  "SUM",
                                  "/",
                                  "%",
                                  "^",
                                  "-",
                                  "PRED",
                                  "SUCC",
                                  "UMINUS",
                                  "UNION",
                                  "INTERSECTION",
                                  "DIFFERENCE",
                                  "==",
                                  "!=",
                                  "<=",
                                  ">=",
                                  "<",
                                  ">",
                                  "!",
                                  "&&",
                                  "||",
                                  "^",
                                  "->",
                                  "<-",
                                  "<->",
                                  "Symbol::ELEM",
                                  "all",
                                  "auto",
                                  "Symbol::STRING",
                                  "SUBSTR",
                                  "CONCAT",
                                  "LENGTH",
                                  "DOT",
                                  "dot",
                                  "true",
                                  "false"};

// The enumeration runs from -2 to 50, which makes 53 entries. Only the count is checked here; two
// swapped names would still compile.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == Symbol::FALSE - Symbol::NONE + 1);

}  // namespace

// The check must come first, since other values would index outside the table. The result is never
// null, so callers can build a std::string from it directly.
const char* Symbol::name(int kind) { return valid(kind) ? kNames[kind - NONE] : ""; }

// Without this overload a kind would convert to int and be written as its number.
std::ostream& operator<<(std::ostream& os, Symbol::TType kind) { return os << Symbol::name(kind); }

}  // namespace vesk::colexpr
