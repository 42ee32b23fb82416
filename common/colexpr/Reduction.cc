/*
 * Rebuilds a colour term bottom-up with known values in place of names and operations. For each
 * node, pre_order of the generator makes a result that already holds the replacement of a leaf or
 * of a step; put then attaches the children's reduced nodes, and finish tries to fold the rebuilt
 * node into one value. Since children arrive reduced, finish mostly works on plain values. The
 * flag has_value decides whether put starts a new node or adds to the present one. All results
 * refer to the caller's environment, which must outlive the walk.
 */
#include "common/colexpr/Reduction.h"

#include <memory>
#include <ostream>

#include "common/colexpr/NamedValue.h"
#include "common/colexpr/NodeText.h"
#include "common/colexpr/ValueEvaluation.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"

namespace vesk::colexpr {

namespace {

using S = Symbol;

// Asked before each log line so that the node's text is not built when nobody will read it.
bool logging() { return aux::loglevel() > 3; }

// The text is the name shown instead of the number, as for an enumeration element; an empty text
// makes the printers write the number.
colexpr_node integerNode(int value, const std::string& text) {
  colexpr_node n(S::INTEGER);
  n.value = value;
  n.text = text;
  return n;
}

colexpr_node stringNode(const std::string& value) {
  colexpr_node n(S::STRING);
  n.value = value;
  return n;
}

// These kinds are handed to the integer evaluation in finish, and through takesChildren they also
// accept any number of operands in put.
bool isArithmetic(Symbol::TType k) {
  switch (k) {
    case S::PLUS:
    case S::TIMES:
    case S::PROD:
    case S::SUM:
    case S::DIVIDE:
    case S::MODULO:
    case S::POWER:
    case S::MINUS: return true;
    default: return false;
  }
}

// Kinds that take any number of reduced children.
bool takesChildren(Symbol::TType k) {
  switch (k) {
    case S::COLORSET_DEFINITION:
    case S::TUPLE:
    case S::FUNCTION_CALL:
    case S::SUBSTR:
    case S::CONCAT:
    case S::LENGTH: return true;
    default: return isArithmetic(k);
  }
}

// A call without children has not been rebuilt: its node is still empty.
void requireArguments(Symbol::TType kind, const colexpr_node& node, std::size_t n) {
  // put creates the node with its kind, so an equal kind shows that at least one child has
  // arrived. More than n children are accepted; SUBSTR with two raises "SUBSTR needs 3 arguments:
  // " followed by the call.
  if (node.kind == kind && node.children.size() >= n) return;
  const std::string call = node.kind == kind ? printable(node) : std::string(Symbol::name(kind)) + "()";
  throw exc::Exc(VESK_HERE, std::string(Symbol::name(kind)) + " needs " + std::to_string(n) +
                                (n == 1 ? " argument: " : " arguments: ") + call + "\n");
}

// The function language knows no enumeration names: values go by number.
void dropNames(colexpr_node& node) {
  if (node.kind == S::INTEGER) node.text.clear();
  for (colexpr_node& child : node.children) dropNames(child);
}

// A call of the function language, computed over an empty registry.
int callFunction(colexpr_node call) {
  // The call was taken by value, so the names are dropped from this copy only. A call of max over
  // 2 and 3 is then written as "max(2,3)", parsed by the function language and evaluated.
  dropNames(call);
  functions::FunctionRegistry registry;
  functions::SIMFunctionBuilder builder(registry);
  functions::BisonFunctionParser parser(builder);
  std::unique_ptr<functions::Function> f(functions::parseFunctionString(parser, call.toString()));
  return namedValue(*f);
}

}  // namespace

colexpr_node_result colexpr_node_generator::pre_order(const colexpr_node& node) {
  colexpr_node_result r(node.kind, env_);
  switch (node.kind) {
    case S::INTEGER:
    case S::DOUBLE:
    case S::STRING:
    case S::COLORSET_DEFINITION:
    case S::FUNCTION_CALL:
    case S::ALL:
    case S::AUTO:
    case S::DOT_COLOR:
    case S::TRUE:
    // has_value stays false, so the first put replaces this copy together with its unreduced
    // children. The copy still matters: put takes a call's name from it, and a call without
    // arguments or an empty pair of braces keeps its node.
    case S::FALSE: r.node = node; break;
    case S::PRED:
    case S::SUCC:
      // Stepped within the colour set as a whole: an integer when that
      // works, otherwise a name.
      try {
        const int_result v = walkWith<col_expr_int_generator>(node, env_);
        r.node = integerNode(v.value, v.set[v.value]);
      } catch (const std::exception&) {
        // A failure of the string evaluation is not caught and leaves the reduction.
        r.node = stringNode(walkWith<col_expr_string_generator>(node, env_).value);
      }
      // Marks the step as finished, so that put drops the operand instead of rebuilding the node
      // around it.
      r.has_value = true;
      break;
    case S::IDENT: {
      const functions::Function* f = namedFunction(env_, node.text);
      const bool element = f != nullptr && f->getType() == functions::Symbol::ENUM;
      // Enumeration elements are always replaced and keep their name as text; other constants only
      // when resolveConstants is set. A constant left alone is still looked up as a variable
      // below, and an identifier that matches nothing stays as it is.
      if (f != nullptr && (env_.resolveConstants || element)) {
        r.node = integerNode(namedValue(*f), element ? node.text : std::string());
      } else if (env_.isIntVariable(node.text)) {
        const int v = env_.getIntVarValue(node.text);
        // The variable's colour set supplies the name that belongs to the value.
        r.node = integerNode(v, env_.getIntVarColorset(node.text)[v]);
      } else if (env_.isStringVariable(node.text)) {
        r.node = stringNode(env_.getStringVarValue(node.text));
      } else {
        r.node = node;
      }
      break;
    }
    default: break;
  }
  return r;
}

colexpr_node_result colexpr_node_generator::post_order(const colexpr_node& node) {
  return colexpr_node_result(node.kind, env_);
}

colexpr_node_result colexpr_node_generator::in_order(const colexpr_node& node) {
  return colexpr_node_result(node.kind, env_);
}

void colexpr_node_result::put(const colexpr_node_result& child) {
  // The first child is accepted for any kind. Of the original node only a call's name is carried
  // over.
  if (!has_value) {
    colexpr_node rebuilt(kind);
    if (kind == S::FUNCTION_CALL) rebuilt.text = node.text;
    rebuilt.children.push_back(child.node);
    node = std::move(rebuilt);
    has_value = true;
    return;
  }
  if (takesChildren(kind)) {
    if (logging()) {
      aux::logIt(aux::logDEBUG1, true) << "colexpr_node_result::put " << kind << " : " << child.node.kind << " = "
                                       << child.node;
    }
    node.children.push_back(child.node);
    return;
  }
  // The step was computed as a whole in pre_order, so its reduced operand is not needed.
  if (kind == S::PRED || kind == S::SUCC) return;
  throw exc::Exc(exc::Exc::FileLine{"eval", 1145},
                 std::string("illegal operator in colexpr_node_result::put <") + Symbol::name(kind) + ">\n");
}

void colexpr_node_result::finish(const colexpr_node_result& /*post*/) {
  if (logging()) {
    aux::logIt(aux::logDEBUG1, true) << "colexpr_node_result::finish: " << kind << " : " << node.kind << " = " << node;
  }
  // Unlike arithmetic, a call that can not be computed is not kept in its rebuilt form: the
  // exception passes on.
  if (kind == S::FUNCTION_CALL) {
    node = integerNode(callFunction(node), std::string());
  } else if (isArithmetic(kind)) {
    try {
      // PLUS over 2 and 3 becomes the INTEGER 5 without a name. If the evaluation throws, the
      // assignment does not happen and the node keeps its reduced operands.
      node = integerNode(walkWith<col_expr_int_generator>(node, environment).value, std::string());
    } catch (const std::exception&) {
      // Left as rebuilt: several operands of SUM or PROD, a division by
      // zero, a name without a value, a double or a string operand.
    }
  } else if (kind == S::SUBSTR) {
    // The count must be checked before the children are indexed below.
    requireArguments(kind, node, 3);
    const std::string s = walkWith<col_expr_string_generator>(node.children[0], environment).value;
    const int from = walkWith<col_expr_int_generator>(node.children[1], environment).value;
    const int length = walkWith<col_expr_int_generator>(node.children[2], environment).value;
    // The start counts from 0: "abcde" with 1 and 2 gives "bc". A start beyond the end raises
    // std::out_of_range, while a length that runs past the end is cut there.
    node = stringNode(
        std::string(s, static_cast<std::string::size_type>(from), static_cast<std::string::size_type>(length)));
  } else if (kind == S::CONCAT) {
    node = stringNode(walkWith<col_expr_string_generator>(node, environment).value);
  } else if (kind == S::LENGTH) {
    requireArguments(kind, node, 1);
    const std::string s = walkWith<col_expr_string_generator>(node.children[0], environment).value;
    // The length is the number of chars in the string, so a multi-byte letter counts more than
    // once.
    node = integerNode(static_cast<int>(s.size()), std::string());
  }
}

// The term itself is not changed; the caller gets a separate tree.
colexpr_node reduce(const colexpr_node& term, const environment& env) {
  return walkWith<colexpr_node_generator>(term, env).node;
}

std::ostream& operator<<(std::ostream& os, const colexpr_node& node) { return os << printable(node); }

}  // namespace vesk::colexpr
