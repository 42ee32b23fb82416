#include "common/functions/repr/RFDAGS.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace vesk::functions {

namespace {

using namespace Symbol;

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

// Appends to one growing text with small frames, so that trees as deep as
// the grammar allows print without exhausting the stack.
class Out {
 public:
  explicit Out(std::string& s) : s_(s) {}
  Out& operator<<(const char* t) {
    s_ += t;
    return *this;
  }
  Out& operator<<(const std::string& t) {
    s_ += t;
    return *this;
  }
  Out& operator<<(const RFDAGS& n);
  Out& operator<<(unsigned u) {
    s_ += std::to_string(u);
    return *this;
  }
  void number(double v);

 private:
  std::string& s_;
};

[[gnu::noinline]] void Out::number(double v) {
  std::ostringstream o;
  o << v;
  s_ += o.str();
}

void write(Out& out, const RFDAGS& n);

Out& Out::operator<<(const RFDAGS& n) {
  write(*this, n);
  return *this;
}

// The first child is always read, so a list needs at least one child.
void list(Out& out, const RFDAGS& n, const char* separator) {
  out << n.children.at(0);
  for (size_t i = 1; i < n.children.size(); ++i) out << separator << n.children[i];
}

// Exactly the first k children, separated by ",".
void fixed(Out& out, const RFDAGS& n, size_t k) {
  for (size_t i = 0; i < k; ++i) {
    if (i > 0) out << ",";
    out << n.children.at(i);
  }
}

void write(Out& out, const RFDAGS& node) {
  const auto& children = node.children;
  const auto type = node.type;
  const auto& name = node.name;
  const double value = node.value;
  const unsigned id = node.id;
  if (const char* f = oneArgName(type)) {
    out << f << children.at(0) << ")";
    return;
  }
  if (const char* op = infixName(type)) {
    const RFDAGS& b = children.at(1);
    out << "(" << children[0] << op << b << ")";
    return;
  }
  switch (type) {
    case VALUE:
      if (value >= std::numeric_limits<double>::infinity())
        out << "oo";
      else
        out.number(value);
      break;
    case IDENT:
    case NAMEPART:
    case VARREF:
      if (name.empty())
        out << "p_" << id;
      else
        out << name;
      break;
    case FUNCTION:
      out << name << "(";
      list(out, node, ", ");
      out << ")";
      break;
    case LOOKUP:
      out << children.at(0);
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
    case UMINUS:
      out << "(-" << children.at(0) << ")";
      break;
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
    case NOT:
      out << "!" << children.at(0);
      break;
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
    case TIME:
      out << "time";
      break;
    case SCHEDULED:
      out << "ScheduledFiring(";
      fixed(out, node, 3);
      out << ")";
      break;
    case REGEX:
      out << "@{" << name << "}@";
      break;
    case VARDEF:
      out << name << " = { ";
      list(out, node, ", ");
      out << "}";
      break;
    case COUNT:
      out << "count(" << children.at(0);
      for (size_t i = 1; i < children.size(); ++i) {
        const RFDAGS& c = children[i];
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
    case SUFFIX:
      out << children.at(0) << ":" << children.at(1);
      break;
    default:
      out << "error";
      for (const auto& c : children) out << c;
      break;
  }
}

}  // namespace

std::string RFDAGS::toString() const {
  std::string text;
  Out out(text);
  write(out, *this);
  return text;
}

}  // namespace vesk::functions
