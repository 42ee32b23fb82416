// A colour-expression tree written with every kind, text and value, for
// comparing trees in tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <boost/variant.hpp>

#include "common/colexpr/ColexprNode.h"

namespace kelvor::test {

// Gives the bare enumerator, where Symbol::name may give a sign. The table is indexed by the
// distance from NONE, so it must follow the order of TType without gaps: index 2 is IDENT. A kind
// inserted in the enum needs its entry at the same place, or every later name shifts by one.
inline const char* enumerator(vesk::colexpr::Symbol::TType k) {
  // Static, so the table is set up once; the returned pointers refer to string literals and stay
  // valid.
  static const char* const names[] = {"NONE",
                                      "DEFAULT",
                                      "IDENT",
                                      "INTEGER",
                                      "DOUBLE",
                                      "PLUSPLUS",
                                      "MINUSMINUS",
                                      "SEPARATOR",
                                      "EXPRESSION",
                                      "GUARD_EXPRESSION",
                                      "VALUE_EXPRESSION",
                                      "COLORSET_DEFINITION",
                                      "TUPLE",
                                      "FUNCTION_CALL",
                                      "SUBRANGE",
                                      "PLUS",
                                      "TIMES",
                                      "PROD",
                                      "SUM",
                                      "DIVIDE",
                                      "MODULO",
                                      "POWER",
                                      "MINUS",
                                      "PRED",
                                      "SUCC",
                                      "UMINUS",
                                      "UNION",
                                      "INTERSECTION",
                                      "DIFFERENCE",
                                      "EQUAL",
                                      "NOT_EQUAL",
                                      "LESS_EQUAL",
                                      "GREATER_EQUAL",
                                      "LESS",
                                      "GREATER",
                                      "NOT",
                                      "AND",
                                      "OR",
                                      "XOR",
                                      "IMPLIES",
                                      "IMPLIED_BY",
                                      "EQUIVALENT",
                                      "ELEM",
                                      "ALL",
                                      "AUTO",
                                      "STRING",
                                      "SUBSTR",
                                      "CONCAT",
                                      "LENGTH",
                                      "DOT_COLORSET",
                                      "DOT_COLOR",
                                      "TRUE",
                                      "FALSE"};
  // The range check comes before the index is used, so a kind outside the enum gives "?" and does
  // not read beyond the table.
  return vesk::colexpr::Symbol::valid(k) ? names[k - vesk::colexpr::Symbol::NONE] : "?";
}

// An IDENT as its name, an INTEGER as its number, a DOUBLE as "d" and its
// number, a STRING quoted, every other node as KIND or KIND:text, followed
// by its children in parentheses. A value of the wrong alternative, or an
// int other than the kind's, fails the test.
inline std::string shape(const vesk::colexpr::colexpr_node& n) {
  using S = vesk::colexpr::Symbol;
  std::string s;
  switch (n.kind) {
    case S::IDENT:
      // A name carries the int -1. A wrong number is recorded and the text is still built, whereas
      // a value of another type makes boost::get throw.
      EXPECT_EQ(boost::get<int>(n.value), -1) << n.text;
      s = n.text;
      break;
    // Literals are shown from their value and not from their text, so a wrong value cannot hide
    // behind the right spelling.
    case S::INTEGER: s = std::to_string(boost::get<int>(n.value)); break;
    // std::to_string writes six decimals, so 0.5 becomes "d0.500000". The "d" keeps doubles
    // visibly apart from integers.
    case S::DOUBLE: s = "d" + std::to_string(boost::get<double>(n.value)); break;
    case S::STRING: s = "\"" + boost::get<std::string>(n.value) + "\""; break;
    default:
      // TRUE must hold 1, FALSE 0 and each remaining kind -1.
      EXPECT_EQ(boost::get<int>(n.value), n.kind == S::TRUE ? 1 : n.kind == S::FALSE ? 0 : -1) << enumerator(n.kind);
      s = enumerator(n.kind);
      // A call of f reads "FUNCTION_CALL:f", while a node without text shows its kind alone.
      if (!n.text.empty()) s += ":" + n.text;
  }
  // A leaf gets no parentheses: the name a is "a", not "a()".
  if (n.children.empty()) return s;
  s += "(";
  // Children are written for every kind, so an unexpected child below a name or number shows as
  // well. The comma is left out before the first one: a PLUS over a and 2 becomes "PLUS(a,2)".
  for (std::size_t i = 0; i < n.children.size(); ++i) s += (i ? "," : "") + shape(n.children[i]);
  return s + ")";
}

}  // namespace kelvor::test
