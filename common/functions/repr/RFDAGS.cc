/*
 * Copies, assigns, destroys and prints expression trees with explicit stacks, so the depth of a
 * tree does not use up the call stack. For printing, toString keeps a stack of pieces still to be
 * written, and split either appends a leaf's text at once or breaks an inner node into ordered
 * pieces. Copying first duplicates a node without its children and then fills them in, and both
 * assignments build on the constructors.
 */
#include "common/functions/repr/RFDAGS.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

namespace vesk::functions {

namespace {

using namespace Symbol;

// The opening bracket is part of the name and split adds the closing one. Null tells split that
// the type has another form. MASSACTION and BIOMASS give the same text, so the text does not tell
// them apart.
const char* oneArgName(TType t) {
  switch (t) {
    case SQR: return "sqr(";
    case SQRT: return "sqrt(";
    case SIN: return "sin(";
    case ASIN: return "asin(";
    case ABS: return "abs(";
    case CEIL: return "ceil(";
    case FLOOR: return "floor(";
    case EXP: return "exp(";
    case COS: return "cos(";
    case ACOS: return "acos(";
    case TAN: return "tan(";
    case ATAN: return "atan(";
    case LOG: return "log(";
    case LOG10: return "log10(";
    case LINLOG: return "linlog(";
    case NLINLOG: return "nlinlog(";
    case MASSACTION:
    case BIOMASS: return "MassAction(";
    case DERIVATIVE: return "d(";
    case DERIVATIVE2: return "d2(";
    case IMMEDIATE: return "ImmediateFiring(";
    case DETERMINISTIC: return "DeterministicFiring(";
    default: return nullptr;
  }
}

// ADD and MUL are absent because they may have more than two operands; the switch in split writes
// them as lists. Null again means that the type is not handled here.
const char* infixName(TType t) {
  switch (t) {
    case DIV: return "/";
    case MOD: return "%";
    case MINUS: return "-";
    case EQ: return "=";
    case NEQ: return "!=";
    case LEQ: return "<=";
    case GEQ: return ">=";
    case LESS: return "<";
    case GREAT: return ">";
    case AND: return "&";
    case OR: return "|";
    case IF: return "->";
    case IFB: return "<-";
    case IFF: return "<->";
    default: return nullptr;
  }
}

// A piece of the text under construction: a fixed text or a node still to
// be written.
struct Piece {
  // Null for a fixed text, otherwise the node to write. Both pointers are borrowed, so the tree
  // must stay unchanged while pieces refer to it.
  const RFDAGS* node;
  const char* text;
};

std::string number(double v) {
  std::ostringstream o;
  // Default stream precision gives six significant digits: 0.1234567 is written as 0.123457, so
  // the text may not give back the exact value.
  o << v;
  return o.str();
}

// Collects the pieces of one node's text, in order.
class Pieces {
 public:
  explicit Pieces(std::vector<Piece>& p) : p_(p) {}
  Pieces& operator<<(const char* t) {
    p_.push_back({nullptr, t});
    return *this;
  }
  Pieces& operator<<(const RFDAGS& n) {
    p_.push_back({&n, nullptr});
    return *this;
  }

 private:
  std::vector<Piece>& p_;
};

// The first child is always read, so a list needs at least one child.
void list(Pieces& out, const RFDAGS& n, const char* separator) {
  out << n.children.at(0);
  for (size_t i = 1; i < n.children.size(); ++i) out << separator << n.children[i];
}

// Exactly the first k children, separated by ",".
void fixed(Pieces& out, const RFDAGS& n, size_t k) {
  for (size_t i = 0; i < k; ++i) {
    if (i > 0) out << ",";
    out << n.children.at(i);
  }
}

// Writes a leaf to text and returns true, or puts the pieces of an inner
// node (names point into the node) into pieces.
bool split(const RFDAGS& node, std::string& text, std::vector<Piece>& pieces) {
  const auto& children = node.children;
  const auto type = node.type;
  Pieces out(pieces);
  if (const char* f = oneArgName(type)) {
    out << f << children.at(0) << ")";
    return false;
  }
  if (const char* op = infixName(type)) {
    // The checked access to the second child comes first and also proves that the first exists,
    // which allows the unchecked children[0] below.
    const RFDAGS& b = children.at(1);
    out << "(" << children[0] << op << b << ")";
    return false;
  }
  switch (type) {
    case VALUE:
      // Positive infinity alone gets this form; negative infinity and NaN go through number().
      if (node.value >= std::numeric_limits<double>::infinity())
        text += "oo";
      else
        text += number(node.value);
      return true;
    case IDENT:
    case NAMEPART:
    case VARREF:
      // A node without a name is written by its id, so id 7 gives p_7.
      if (node.name.empty())
        text += "p_" + std::to_string(node.id);
      else
        text += node.name;
      return true;
    case FUNCTION:
      out << node.name.c_str() << "(";
      list(out, node, ", ");
      out << ")";
      break;
    case LOOKUP:
      out << children.at(0);
      // Children alternate between name parts at even indices and index expressions at odd ones:
      // cell_, x, _, y is written as cell_{x}_{y}.
      for (size_t i = 1; i < children.size(); ++i) {
        if (i % 2 == 1)
          out << "{" << children[i] << "}";
        else
          out << children[i];
      }
      break;
    case ADD:
      out << "(";
      list(out, node, " + ");
      out << ")";
      break;
    case MUL:
      out << "(";
      list(out, node, " * ");
      out << ")";
      break;
    case PROD:
    case SUM:
    case MIN:
    case MAX:
    case HASH:
      out << (type == PROD ? "prod(" : type == SUM ? "sum(" : type == MIN ? "min(" : type == MAX ? "max(" : "#(");
      list(out, node, ", ");
      out << ")";
      break;
    case UMINUS: out << "(-" << children.at(0) << ")"; break;
    case BIOLEVEL:
      out << "LevelInterpretation(";
      fixed(out, node, 2);
      out << ")";
      break;
    case BINOMIAL:
      out << "binomial(";
      fixed(out, node, 2);
      out << ")";
      break;
    case POW:
      out << "pow(";
      fixed(out, node, 2);
      out << ")";
      break;
    case NOT: out << "!" << children.at(0); break;
    case XOR:
      // No visible form: the language has no operator for it.
      break;
    case MOVE2DGRID:
      out << "Move2DGrid(";
      fixed(out, node, 5);
      out << ")";
      break;
    case COUNTXY:
      out << "CountXY(";
      fixed(out, node, 6);
      out << ")";
      break;
    case TIME: text += "time"; return true;
    case SCHEDULED:
      out << "ScheduledFiring(";
      fixed(out, node, 3);
      out << ")";
      break;
    case REGEX: text += "@{" + node.name + "}@"; return true;
    case VARDEF:
      out << node.name.c_str() << " = { ";
      list(out, node, ", ");
      out << "}";
      break;
    case COUNT:
      out << "count(" << children.at(0);
      for (size_t i = 1; i < children.size(); ++i) {
        const RFDAGS& c = children[i];
        // Expansion children do not appear in the text. Of the rest, a variable definition follows
        // a comma and anything else a colon.
        if (c.type == COUNTEXPANSION) continue;
        out << (c.type == VARDEF ? ", " : ": ") << c;
      }
      out << ")";
      break;
    case EQS:
      out << "EQS(";
      list(out, node, ",");
      out << ")";
      break;
    case SUFFIX: out << children.at(0) << ":" << children.at(1); break;
    // A type without a form here does not throw: its text is the word error followed by the texts
    // of its children.
    default:
      out << "error";
      for (const auto& c : children) out << c;
      break;
  }
  return false;
}

}  // namespace

// The initialiser list copies this node's own fields; the loop then adds the children one level at
// a time, from pairs of source and target nodes.
RFDAGS::RFDAGS(const RFDAGS& other) : type(other.type), value(other.value), name(other.name), id(other.id) {
  std::vector<std::pair<const RFDAGS*, RFDAGS*>> todo{{&other, this}};
  while (!todo.empty()) {
    const auto [from, to] = todo.back();
    todo.pop_back();
    // Reserved first: the pointers taken below stay valid.
    to->children.reserve(from->children.size());
    // Alone leaves the children out. The ordinary copy constructor would copy the whole subtree
    // here and be entered again for each level.
    for (const RFDAGS& c : from->children) to->children.push_back(RFDAGS(Alone{}, c));
    // A leaf is already complete after the copy above, so just nodes with children go on the
    // stack.
    for (size_t i = 0; i < from->children.size(); ++i)
      if (!from->children[i].children.empty()) todo.emplace_back(&from->children[i], &to->children[i]);
  }
}

RFDAGS& RFDAGS::operator=(const RFDAGS& other) {
  // The copy is complete before this node changes, so other may lie inside this tree, and an
  // exception while copying leaves this node as it was.
  if (this != &other) *this = RFDAGS(other);
  return *this;
}

RFDAGS& RFDAGS::operator=(RFDAGS&& other) noexcept {
  if (this == &other) return *this;
  // Taken out first: other may be part of what this node holds now.
  RFDAGS taken(std::move(other));
  // The swaps hand the old contents to taken, whose destructor frees them on return, after the new
  // ones are in place.
  children.swap(taken.children);
  std::swap(type, taken.type);
  std::swap(value, taken.value);
  name.swap(taken.name);
  std::swap(id, taken.id);
  return *this;
}

RFDAGS::~RFDAGS() {
  // Leaves and nodes whose children were moved away end here, which is what stops the nesting of
  // destructors.
  if (children.empty()) return;
  // Every node is emptied of its children before it dies, so no destructor
  // runs inside another one more than one level deep.
  std::vector<RFDAGS> pending = std::move(children);
  while (!pending.empty()) {
    // Moved out before pop_back, so that the popped element is empty when it is destroyed.
    RFDAGS n = std::move(pending.back());
    pending.pop_back();
    // Children that have children themselves go back to pending and leave an empty shell behind;
    // leaves die together with n.
    for (RFDAGS& c : n.children)
      if (!c.children.empty()) pending.push_back(std::move(c));
  }
}

std::string RFDAGS::toString() const {
  std::string text;
  std::vector<Piece> todo{{this, nullptr}};
  std::vector<Piece> pieces;
  while (!todo.empty()) {
    const Piece next = todo.back();
    todo.pop_back();
    if (next.node == nullptr) {
      text += next.text;
      continue;
    }
    // One buffer serves all nodes, so it must be emptied before split appends to it.
    pieces.clear();
    // Pushed in reverse so that the first piece is on top: for a - b the order of popping is
    // bracket, a, minus sign, b, bracket. Whatever precedes a leaf has been written by the time it
    // is popped, so split can append its text directly.
    if (!split(*next.node, text, pieces)) todo.insert(todo.end(), pieces.rbegin(), pieces.rend());
  }
  return text;
}

}  // namespace vesk::functions
