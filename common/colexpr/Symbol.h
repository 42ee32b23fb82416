// Node kinds of colour-expression trees and their printed names.
#pragma once

#include <iosfwd>

namespace vesk::colexpr {

struct Symbol {
  enum TType : int {
    NONE = -2,
    DEFAULT = -1,
    IDENT = 0,
    INTEGER = 1,
    DOUBLE = 2,
    PLUSPLUS = 3,
    MINUSMINUS = 4,
    SEPARATOR = 5,
    EXPRESSION = 6,
    GUARD_EXPRESSION = 7,
    VALUE_EXPRESSION = 8,
    COLORSET_DEFINITION = 9,
    TUPLE = 10,
    FUNCTION_CALL = 11,
    SUBRANGE = 12,
    PLUS = 13,
    TIMES = 14,
    PROD = 15,
    SUM = 16,
    DIVIDE = 17,
    MODULO = 18,
    POWER = 19,
    MINUS = 20,
    PRED = 21,
    SUCC = 22,
    UMINUS = 23,
    UNION = 24,
    INTERSECTION = 25,
    DIFFERENCE = 26,
    EQUAL = 27,
    NOT_EQUAL = 28,
    LESS_EQUAL = 29,
    GREATER_EQUAL = 30,
    LESS = 31,
    GREATER = 32,
    NOT = 33,
    AND = 34,
    OR = 35,
    XOR = 36,
    IMPLIES = 37,
    IMPLIED_BY = 38,
    EQUIVALENT = 39,
    ELEM = 40,
    ALL = 41,
    AUTO = 42,
    STRING = 43,
    SUBSTR = 44,
    CONCAT = 45,
    LENGTH = 46,
    DOT_COLORSET = 47,
    DOT_COLOR = 48,
    TRUE = 49,
    FALSE = 50
  };

  static bool valid(int kind) { return kind >= NONE && kind <= FALSE; }
  // The six comparisons, EQUAL to GREATER.
  static bool isComparison(int kind) { return kind >= EQUAL && kind <= GREATER; }
  // The printed name; empty for a value outside the enumeration.
  static const char* name(int kind);
};

// Writes nothing for a value outside the enumeration.
std::ostream& operator<<(std::ostream& os, Symbol::TType kind);

}  // namespace vesk::colexpr
