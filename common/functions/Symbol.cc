/*
 * Turns symbol codes into the names shown in messages. A switch picks a string literal and
 * printSymbol writes it to the caller's stream; no state is kept.
 */
#include "common/functions/Symbol.h"

#include <ostream>

namespace vesk::functions {

namespace {

// The literals have static lifetime, so the returned pointer stays valid. Blanks inside a name are
// part of the output.
const char* symbolName(Symbol::TType code) {
  using namespace Symbol;
  switch (code) {
    case FUNCTION: return "FUNCTION";
    case VALUE: return " VALUE ";
    case IDENT: return "IDENT ";
    case ADD: return "+";
    case MUL: return "*";
    case PROD: return "PROD";
    case SUM: return "SUM";
    case MASSACTION: return "MassAction";
    case DIV: return "/";
    case MOD: return "%";
    case MINUS: return "-";
    case BIOLEVEL: return "BIOLEVEL";
    case LINLOG: return "linlog";
    case NLINLOG: return "nlinlog";
    case BINOMIAL: return "BINOMIAL";
    case POW: return "POW";
    case SQR: return "SQR";
    case SQRT: return "SQRT";
    case SIN: return "SIN";
    case ASIN: return "ASIN";
    case ABS: return "ABS";
    case CEIL: return "CEIL";
    case FLOOR: return "FLOOR";
    case EXP: return "EXP";
    case COS: return "COS";
    case ACOS: return "ACOS";
    case TAN: return "TAN";
    case ATAN: return "ATAN";
    case LOG: return "LOG";
    case LOG10: return "LOG10";
    case MIN: return "MIN";
    case MAX: return "MAX";
    case PRED: return "PRED";
    case SUCC: return "SUCC";
    case HASH: return "#";
    case ENUM: return " ENUM ";
    case MOVE2DGRID: return "MOVE2DGRID";
    case COUNTXY: return "COUNTXY";
    case PARAM: return "PARAM";
    case TIME: return "TIME";
    case DERIVATIVE: return "DERIVATIVE";
    case DERIVATIVE2: return "DERIVATIVE2";
    case DETERMINISTIC: return "DETERMISTIC";
    case SCHEDULED: return "SCHEDULED";
    // Catches codes without a case, such as LOOKUP, EQ or IF, and the unused 12. A newly added
    // code also lands here until it gets a case.
    default: return "unkown op";
  }
}

}  // namespace

// Returns the stream so that calls can be chained.
std::ostream& printSymbol(Symbol::TType code, std::ostream& out) { return out << symbolName(code); }

}  // namespace vesk::functions
