/*
 * Turns a colour-expression tree into text in three forms, each written by its own printer. The
 * entry points toString, linearise and symbolize start a fresh printer through printWith; the walk
 * then calls pre_order, in_order and post_order, which append to the shared stream os_, so the
 * order of calls is the order of the text. The returned results carry only the node's kind. In the
 * plain text form pre_order writes an opening mark or a whole leaf, in_order a separator and
 * post_order the closing mark, so a kind's cases in the three switches have to agree.
 */
#include "common/colexpr/Printers.h"

#include "common/exc/Exc.h"

namespace vesk::colexpr {

namespace {

using S = Symbol;

// Being noreturn, this may end a switch case without a break. The caller passes the line number
// and the tail of the message, so each call site fixes its own wording.
[[noreturn]] void illegal(int line, const char* where, Symbol::TType kind, const char* close) {
  throw exc::Exc(exc::Exc::FileLine{"colexpr", line},
                 std::string("illegal operator in ") + where + " <" + Symbol::name(kind) + close);
}

// The parenthesised infix kinds: their operator text, or null.
const char* infixOperator(Symbol::TType kind) {
  // TIMES and INTERSECTION share "*", and MINUS and DIFFERENCE share "-", so the text alone does
  // not tell these kinds apart.
  switch (kind) {
    case S::PLUSPLUS: return "++";
    case S::MINUSMINUS: return "--";
    case S::PLUS: return "+";
    case S::TIMES: return "*";
    case S::DIVIDE: return "/";
    case S::MODULO: return "%";
    case S::POWER: return "^";
    case S::MINUS: return "-";
    case S::INTERSECTION: return "*";
    case S::DIFFERENCE: return "-";
    case S::EQUAL: return "==";
    case S::NOT_EQUAL: return "!=";
    case S::LESS_EQUAL: return "<=";
    case S::GREATER_EQUAL: return ">=";
    case S::LESS: return "<";
    case S::GREATER: return ">";
    case S::AND: return "&&";
    case S::OR: return "||";
    case S::IMPLIES: return "->";
    case S::IMPLIED_BY: return "<-";
    case S::EQUIVALENT: return "<->";
    case S::ELEM: return " \\in ";
    // Null tells the three stringBuilder methods that the kind is not infix and must be handled by
    // their own switch.
    default: return nullptr;
  }
}

// Kinds whose text is the literal's text, or its value when that is empty.
void writeLiteral(std::ostream& os, const colexpr_node& node) {
  // An INTEGER node with value 2 and text "red" is written as red; with an empty text it is
  // written as 2.
  if (!node.text.empty()) {
    os << node.text;
  } else {
    os << node.value;
  }
}

}  // namespace

stringBuilder::result stringBuilder::pre_order(const colexpr_node& node) {
  const Symbol::TType k = node.kind;
  // Every infix node brings its own parentheses, so the nesting of the tree survives without any
  // precedence rules: a sum whose second operand is a product gives (a+(b*c)).
  if (infixOperator(k) != nullptr) {
    os_ << '(';
    return result(k);
  }
  switch (k) {
    case S::NONE:
    case S::VALUE_EXPRESSION:
    case S::SUBRANGE: break;
    case S::IDENT: os_ << node.text; break;
    case S::INTEGER:
    case S::DOUBLE: writeLiteral(os_, node); break;
    case S::EXPRESSION:
    case S::TUPLE: os_ << '('; break;
    case S::GUARD_EXPRESSION: os_ << '['; break;
    case S::COLORSET_DEFINITION: os_ << '{'; break;
    case S::FUNCTION_CALL: os_ << node.text << '('; break;
    case S::PROD: os_ << "PROD("; break;
    case S::PRED: os_ << "(-"; break;
    case S::SUCC: os_ << "(+"; break;
    // NOT writes no parentheses of its own; an infix operand supplies them, as in !(a==b).
    case S::NOT: os_ << '!'; break;
    case S::ALL: os_ << "all"; break;
    case S::AUTO: os_ << "auto"; break;
    case S::STRING: os_ << '"' << node.value << '"'; break;
    case S::SUBSTR: os_ << "SUBSTR("; break;
    case S::CONCAT: os_ << "CONCAT("; break;
    case S::LENGTH: os_ << "LENGTH("; break;
    case S::DOT_COLORSET: os_ << "DOT"; break;
    case S::DOT_COLOR: os_ << "dot"; break;
    case S::TRUE: os_ << "true"; break;
    case S::FALSE: os_ << "false"; break;
    // Kinds with neither an infix operator nor a case above, such as SUM, UNION and XOR, have no
    // text form and raise here.
    default: illegal(407, "stringBuilder::pre_order", k, ">\n");
  }
  return result(k);
}

stringBuilder::result stringBuilder::in_order(const colexpr_node& node) {
  const Symbol::TType k = node.kind;
  if (const char* op = infixOperator(k)) {
    os_ << op;
    return result(k);
  }
  switch (k) {
    case S::NONE: os_ << "NONE"; break;
    case S::EXPRESSION:
    case S::GUARD_EXPRESSION:
    case S::VALUE_EXPRESSION:
    case S::LENGTH: break;
    case S::COLORSET_DEFINITION:
    case S::TUPLE:
    case S::FUNCTION_CALL:
    case S::PROD:
    case S::SUBSTR:
    case S::CONCAT: os_ << ','; break;
    case S::SUBRANGE: os_ << ".."; break;
    // A kind that may have several children needs a separator case here, or the walk ends in an
    // exception.
    default: illegal(589, "linearisingStringBuilder::in_order", k, ">\n");
  }
  return result(k);
}

stringBuilder::result stringBuilder::post_order(const colexpr_node& node) {
  const Symbol::TType k = node.kind;
  if (infixOperator(k) != nullptr) {
    os_ << ')';
    return result(k);
  }
  switch (k) {
    case S::EXPRESSION:
    case S::TUPLE:
    case S::FUNCTION_CALL:
    case S::PROD:
    case S::PRED:
    case S::SUCC:
    case S::SUBSTR:
    case S::CONCAT:
    case S::LENGTH: os_ << ')'; break;
    case S::GUARD_EXPRESSION: os_ << ']'; break;
    case S::VALUE_EXPRESSION: os_ << '`'; break;
    case S::COLORSET_DEFINITION: os_ << '}'; break;
    // Leaves and the prefix "!" have nothing to close, so an unlisted kind is accepted silently
    // here, unlike in the other two methods.
    default: break;
  }
  return result(k);
}

// A tuple of 3 and an element named red gives "_3_red": the tuple itself writes nothing, and each
// leaf puts "_" before its text.
linearisingStringBuilder::result linearisingStringBuilder::pre_order(const colexpr_node& node) {
  const Symbol::TType k = node.kind;
  switch (k) {
    case S::IDENT: os_ << '_' << node.text; break;
    case S::INTEGER:
      os_ << '_';
      writeLiteral(os_, node);
      break;
    case S::STRING: os_ << '_' << node.value; break;
    case S::DOT_COLOR: os_ << "_dot"; break;
    case S::TRUE: os_ << "_true"; break;
    case S::FALSE: os_ << "_false"; break;
    case S::DOT_COLORSET: illegal(232, "linearisingStringBuilder::pre_order", k, "\n");
    default:
      // A valid kind without a case, such as TUPLE or PLUS, is passed over in silence; only values
      // outside the enumeration raise.
      if (!Symbol::valid(k)) illegal(232, "linearisingStringBuilder::pre_order", k, "\n");
      break;
  }
  return result(k);
}

// This override and post_order below must stay, though they write nothing: the inherited versions
// would put commas, operators and brackets into the suffix.
linearisingStringBuilder::result linearisingStringBuilder::in_order(const colexpr_node& node) {
  return result(node.kind);
}

linearisingStringBuilder::result linearisingStringBuilder::post_order(const colexpr_node& node) {
  return result(node.kind);
}

symbolStringBuilder::result symbolStringBuilder::pre_order(const colexpr_node& node) {
  // The kind goes through the stream operator of Symbol, so an IDENT node writes "{Symbol::IDENT"
  // and not a number. Its text and value are never written.
  os_ << '{' << node.kind;
  return result(node.kind);
}

symbolStringBuilder::result symbolStringBuilder::in_order(const colexpr_node& node) {
  os_ << node.kind << '}';
  return result(node.kind);
}

symbolStringBuilder::result symbolStringBuilder::post_order(const colexpr_node& node) {
  os_ << '(' << node.kind << ')';
  return result(node.kind);
}

std::string colexpr_node::toString() const { return printWith<stringBuilder>(*this); }

std::string colexpr_node::linearise() const { return printWith<linearisingStringBuilder>(*this); }

std::string colexpr_node::symbolize() const { return printWith<symbolStringBuilder>(*this); }

}  // namespace vesk::colexpr
