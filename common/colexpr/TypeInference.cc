/*
 * Infers the type of a colour expression in one bottom-up walk. pre_order gives each node a
 * starting descriptor, from the environment for names and from the kind otherwise; put then folds
 * in the finished descriptor of each child, and finish settles the node after the last one. A
 * clash makes a node INVALID, and later children cannot change that. The walk drops what in_order
 * returns, and finish ignores what post_order returns, so both only supply an empty result.
 */
#include "common/colexpr/TypeInference.h"

#include "common/colexpr/NamedValue.h"
#include "common/colexpr/NodeText.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"

namespace vesk::colexpr {

namespace {

using S = Symbol;
using D = element_descriptor;

bool isSet(const D& d) { return d.type == D::SET || d.type == D::CONSTRAINED_SET; }

// Predicates are joined in the order they arrive: "a", then "b", gives "a&b".
void appendConstraint(std::string& constraint, const std::string& predicate) {
  if (!constraint.empty()) constraint += "&";
  constraint += predicate;
}

// Asked before each log line, so that trees and descriptors are not turned into text when the
// level is too low.
bool logging() { return aux::loglevel() > 3; }

}  // namespace

void descriptor_generator::setInvalid() {
  descriptor.type = D::INVALID;
  descriptor.types.clear();
  descriptor.text.clear();
}

void descriptor_generator::put(const descriptor_generator& child) {
  const D& c = child.descriptor;
  D& p = descriptor;
  if (logging()) {
    aux::logIt(aux::logDEBUG1, true) << "descriptor_generator::put: " << Symbol::name(node.kind) << "(" << p.toString()
                                     << ")"
                                     << " ?= " << Symbol::name(child.node.kind) << "(" << c.toString() << ")";
  }
  if (p.type == D::INVALID) return;
  // The first child fitting `adopt` gives the type; later ones must not clash.
  const auto fold = [&](bool adopt, bool clash) {
    if (p.type == D::UNSPECIFIED) {
      if (adopt) p = c;
    } else if (clash) {
      setInvalid();
    }
  };
  switch (node.kind) {
    case S::PLUSPLUS:
    case S::MINUSMINUS:
    case S::EXPRESSION:
      if (logging()) aux::logIt(aux::logDEBUG1, true) << "add expression" << c.toString();
      // Entries are kept unjudged: an INVALID one does not make a PLUSPLUS or MINUSMINUS list
      // INVALID. For a term, finish picks the last entry.
      p.list.push_back(c);
      break;
    case S::GUARD_EXPRESSION:
      p = c;
      if (c.type != D::GUARD) setInvalid();
      break;
    case S::VALUE_EXPRESSION:
      p = c;
      // A value has exactly one component, so a pair, with two component types, is INVALID here.
      if (c.type != D::ELEMENT || c.types.size() != 1) setInvalid();
      break;
    case S::COLORSET_DEFINITION:
      if (isSet(c)) {
        // A named colour set: its predicate follows.
        p.text = c.text;
        // GUARD serves as a marker between two children: the set's name waits in text until the
        // predicate arrives and looks it up.
        p.type = D::GUARD;
      } else if (c.type == D::GUARD) {
        // The marker is present only directly after a set name. A predicate that comes first finds
        // SET, and a second predicate finds CONSTRAINED_SET, so both are INVALID.
        if (p.type != D::GUARD) {
          setInvalid();
          break;
        }
        const std::string predicate = child.node.toString();
        // The lookup replaces the whole descriptor, including the name in text. A constraint that
        // the named set already has survives, and the new predicate is joined to it.
        p = environment.lookUpName(p.text);
        p.type = D::CONSTRAINED_SET;
        appendConstraint(p.constraint, predicate);
        p.text = predicate;
      } else if (c.type == D::ELEMENT) {
        // Listed elements: the first gives the component types and the others must have the same;
        // the type stays SET.
        if (p.types.empty()) {
          p.types = c.types;
        } else if (p.types != c.types) {
          setInvalid();
        }
      } else {
        setInvalid();
      }
      break;
    case S::TUPLE:
      // A component without types cannot be one of the tuple's components.
      if (c.type != D::ELEMENT || c.types.empty()) {
        setInvalid();
      } else {
        // A nested tuple counts as one component: for (1, (2, "a")) the inner types n and s are
        // added as the single name "<n,s>", so the outer tuple has two components, not three.
        p.types.add(c.types);
      }
      break;
    case S::PROD:
      if (p.type == D::UNSPECIFIED) p.type = D::SET;
      if (!isSet(c) || c.types.empty()) {
        setInvalid();
        break;
      }
      if (c.type == D::CONSTRAINED_SET) {
        // One constrained factor makes the whole product constrained; later plain factors do not
        // undo it.
        p.type = D::CONSTRAINED_SET;
        appendConstraint(p.constraint, c.constraint);
      }
      p.types.add(c.types);
      break;
    case S::SUBRANGE:
    case S::PLUS:
    case S::TIMES:
    case S::DIVIDE:
    case S::MODULO:
    case S::POWER:
    case S::MINUS:
    case S::UNION:
    case S::INTERSECTION:
    case S::DIFFERENCE:
    case S::SUBSTR:
    case S::CONCAT:
    // The first child is adopted whatever its type, so sums of numbers and unions of sets share
    // this rule.
    case S::LENGTH: fold(true, c != p); break;
    case S::PRED:
    case S::SUCC:
    case S::ALL:
    // The first element gives the result type. A child after it must be a set with the same
    // component types, and the result stays an element.
    case S::AUTO: fold(c.type == D::ELEMENT, !isSet(c) || c.types != p.types); break;
    case S::EQUAL:
    case S::NOT_EQUAL:
    case S::LESS_EQUAL:
    case S::GREATER_EQUAL:
    case S::LESS:
    case S::GREATER: fold(c.type == D::ELEMENT, c != p); break;
    case S::NOT:
    case S::AND:
    case S::OR:
    case S::XOR:
    case S::IMPLIES:
    case S::IMPLIED_BY:
    case S::EQUIVALENT: fold(c.type == D::GUARD, c != p); break;
    case S::ELEM:
      // Membership: the component types are not compared.
      fold(c.type == D::ELEMENT, !isSet(c));
      break;
    default:
      throw exc::Exc(exc::Exc::FileLine{"eval", 337},
                     std::string("illegal operator in descriptor_result::put <") + Symbol::name(node.kind) + ">\n");
  }
}

void descriptor_generator::finish(const descriptor_generator& /*post*/) {
  switch (node.kind) {
    case S::EQUAL:
    case S::NOT_EQUAL:
    case S::LESS_EQUAL:
    case S::GREATER_EQUAL:
    case S::LESS:
    case S::GREATER:
    case S::NOT:
    case S::AND:
    case S::OR:
    case S::XOR:
    case S::IMPLIES:
    case S::IMPLIED_BY:
    case S::EQUIVALENT:
    case S::ELEM:
      // The change to GUARD waits until all children are folded, because put compares each operand
      // with the type kept from the first one. An INVALID result is left as it is.
      if (descriptor.type != D::INVALID) {
        descriptor.type = D::GUARD;
        descriptor.types.clear();
        descriptor.text.clear();
      }
      break;
    case S::EXPRESSION:
      // The colour term comes last; a term without children stays
      // UNSPECIFIED.
      if (!descriptor.list.empty()) {
        // The copy is needed: the last entry lives inside descriptor.list, which the assignment
        // overwrites.
        const D last = descriptor.list.back();
        descriptor = last;
      }
      break;
    default: break;
  }
}

descriptor_generator col_expr_descriptor_generator::pre_order(const colexpr_node& node) {
  if (logging()) aux::logIt(aux::logDEBUG1, true) << "col_expr_descriptor_generator::pre_order: " << printable(node);
  descriptor_generator r(node.kind, env_);
  r.node = node;
  D& d = r.descriptor;
  switch (node.kind) {
    case S::IDENT:
      // A named function takes precedence over a colour set or variable of the same name and is
      // typed as an integer.
      if (namedFunction(env_, node.text) != nullptr) {
        d = D(D::ELEMENT, "n");
      } else if (env_.isIntColorset(node.text) || env_.isStringColorset(node.text)) {
        d = D(D::SET, node.text);
      } else {
        d = env_.lookUpName(node.text);
      }
      break;
    case S::INTEGER:
    case S::TRUE:
    case S::FALSE: d = D(D::ELEMENT, "n"); break;
    case S::STRING: d = D(D::ELEMENT, "s"); break;
    case S::DOT_COLOR: d = D(D::ELEMENT, "d"); break;
    case S::DOT_COLORSET: d = D(D::SET, "d"); break;
    case S::PLUSPLUS:
    case S::MINUSMINUS: d.type = D::LIST; break;
    case S::COLORSET_DEFINITION: d.type = D::SET; break;
    case S::TUPLE: d.type = D::ELEMENT; break;
    // Other kinds start without type or text, so that put can adopt the type of a child.
    default: return r;
  }
  d.text = node.toString();
  return r;
}

descriptor_generator col_expr_descriptor_generator::post_order(const colexpr_node& node) {
  return descriptor_generator(node.kind, env_);
}

descriptor_generator col_expr_descriptor_generator::in_order(const colexpr_node& node) {
  return descriptor_generator(node.kind, env_);
}

}  // namespace vesk::colexpr
