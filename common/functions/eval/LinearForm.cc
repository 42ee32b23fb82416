/*
 * Turns functions into linear forms, whole-number coefficients by variable name plus a constant,
 * and subtracts them so that a comparison can be decided on integers. linearDifference obtains
 * both forms from linearForm, which lets formOf walk the tree in 128-bit numbers and narrows the
 * result once it is within bounds. Anything not linear in this sense, or too large, yields
 * nullopt.
 */
#include "common/functions/eval/LinearForm.h"

#include <cmath>
#include <limits>
#include <vector>

#include "common/functions/Function.h"
#include "common/functions/repr/SimulatorFunction.h"

namespace vesk::functions {

namespace {

using Wide = __int128;

constexpr Wide kMaxCoefficient = Wide(1) << 31;
constexpr Wide kMaxConstant = Wide(1) << 53;  // exact in a double

// Intermediate form with wide numbers, so that checks happen once at the end
// of every step instead of on every product.
struct Form {
  std::map<std::string, Wide> coefficients;
  Wide constant = 0;

  // Since every finished part is kept within these limits, the next product stays below about
  // 2^106 and cannot overflow Wide.
  bool bounded() const {
    if (constant > kMaxConstant || constant < -kMaxConstant) return false;
    for (const auto& [name, c] : coefficients)
      if (c > kMaxCoefficient || c < -kMaxCoefficient) return false;
    return true;
  }
  bool isConstant() const { return coefficients.empty(); }

  void add(const Form& o, Wide sign) {
    // A name new to this form starts at 0. One that cancels stays with coefficient 0, so x - x
    // still counts as reading a variable.
    for (const auto& [name, c] : o.coefficients) coefficients[name] += sign * c;
    constant += sign * o.constant;
  }
  void scale(Wide k) {
    for (auto& [name, c] : coefficients) c *= k;
    constant *= k;
  }
};

bool integerValue(double v, Wide& out) {
  // The range test precedes the cast, which would be undefined for huge values. 3.0 gives 3, while
  // 0.5 is refused.
  if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 9007199254740992.0) return false;
  out = static_cast<Wide>(static_cast<int64_t>(v));
  return true;
}

// The form of the tree under root, computed bottom-up with a stack of the
// walk's own; false as soon as any part has none.
bool formOf(const RFDAGS& root, Form& result) {
  using namespace Symbol;
  struct Frame {
    const RFDAGS* node;
    size_t next;
    Form acc;
    // Products: the constant factors so far, and whether acc holds the one
    // factor that reads variables.
    Wide factor;
    bool haveVariable;
  };
  std::vector<Frame> stack;
  const RFDAGS* n = &root;
  Form v;  // the form of the node just done
  for (;;) {
    const auto& c = n->children;
    switch (n->type) {
      case VALUE:
        v = Form();
        if (!integerValue(n->value, v.constant)) return false;
        break;
      case IDENT:
      case VARREF:
        if (n->name.empty()) return false;
        v = Form();
        v.coefficients[n->name] = 1;
        break;
      case ADD:
      case SUM:
      case MUL:
      case PROD:
      case MINUS:
      case UMINUS:
        if (c.empty() || (n->type == MINUS && c.size() != 2) || (n->type == UMINUS && c.size() != 1)) return false;
        // next starts at 1 because the walk descends into child 0 right away; the factor 1 is
        // neutral for products.
        stack.push_back({n, 1, Form(), 1, false});
        n = &c[0];
        continue;
      default: return false;
    }
    // Hand v up until a node has another child to do.
    for (;;) {
      if (stack.empty()) {
        result = std::move(v);
        return true;
      }
      Frame& f = stack.back();
      const RFDAGS& node = *f.node;
      const bool first = f.next == 1;
      switch (node.type) {
        case ADD:
        case SUM:
          if (first)
            f.acc = std::move(v);
          else
            f.acc.add(v, 1);
          if (!f.acc.bounded()) return false;
          break;
        case MINUS:
          if (first) {
            f.acc = std::move(v);
          } else {
            f.acc.add(v, -1);
            if (!f.acc.bounded()) return false;
          }
          break;
        // The limits are symmetric, so negation needs no new check.
        case UMINUS:
          f.acc = std::move(v);
          f.acc.scale(-1);
          break;
        default:  // MUL, PROD: at most one factor may read variables.
          // For 2 * (x + 3) * 4 the factor grows to 8 while acc holds x + 3; the final scaling
          // gives 8x + 24.
          if (v.isConstant()) {
            f.factor *= v.constant;
            if (f.factor > kMaxConstant || f.factor < -kMaxConstant) return false;
          } else {
            if (f.haveVariable) return false;
            f.haveVariable = true;
            f.acc = std::move(v);
          }
          break;
      }
      if (f.next < node.children.size()) {
        n = &node.children[f.next++];
        break;
      }
      if (node.type == MUL || node.type == PROD) {
        if (f.haveVariable) {
          f.acc.scale(f.factor);
        } else {
          f.acc = Form();
          f.acc.constant = f.factor;
        }
        if (!f.acc.bounded()) return false;
      }
      // The form is moved out before the pop, which destroys the frame f refers to.
      v = std::move(f.acc);
      stack.pop_back();
    }
  }
}

}  // namespace

// An upper bound for the absolute value when every variable lies in 0 .. maxValue, capped at the
// int64_t maximum. For 2x - 3y + 5 and 10 it is 5 + 20 + 30 = 55.
int64_t LinearForm::magnitude(uint64_t maxValue) const {
  Wide m = constant < 0 ? -Wide(constant) : Wide(constant);
  const Wide cap = std::numeric_limits<int64_t>::max();
  for (const auto& [name, c] : coefficients) {
    m += (c < 0 ? -Wide(c) : Wide(c)) * Wide(maxValue);
    if (m >= cap) return std::numeric_limits<int64_t>::max();
  }
  return static_cast<int64_t>(m);
}

std::optional<LinearForm> linearForm(const Function& f) {
  const auto* s = dynamic_cast<const SimulatorFunction*>(&f);
  if (s == nullptr) return std::nullopt;
  Form form;
  if (!formOf(s->getRoot(), form) || !form.bounded()) return std::nullopt;
  LinearForm r;
  r.constant = static_cast<int64_t>(form.constant);
  // Cancelled variables are dropped, so a constant form has no coefficients.
  for (const auto& [name, c] : form.coefficients)
    if (c != 0) r.coefficients.emplace(name, static_cast<int64_t>(c));
  return r;
}

LinearForm subtract(const LinearForm& a, const LinearForm& b) {
  LinearForm r = a;
  for (const auto& [name, c] : b.coefficients) {
    // A name missing in a starts at 0 and ends as -c. Thus 3x + 1 minus 3x - y + 4 leaves y - 3,
    // with x erased.
    const int64_t v = (r.coefficients[name] -= c);
    if (v == 0) r.coefficients.erase(name);
  }
  r.constant -= b.constant;
  return r;
}

bool fitsTokenSums(const LinearForm& d) {
  // With variables up to 2^32 - 1 the form stays below 2^61, so even the sum of two such values
  // fits int64_t.
  return d.magnitude(std::numeric_limits<uint32_t>::max()) < (int64_t(1) << 61);
}

std::optional<LinearForm> linearDifference(const Function& f1, const Function& f2) {
  const std::optional<LinearForm> a = linearForm(f1);
  if (!a) return std::nullopt;
  const std::optional<LinearForm> b = linearForm(f2);
  if (!b) return std::nullopt;
  LinearForm d = subtract(*a, *b);
  if (!fitsTokenSums(d)) return std::nullopt;
  return d;
}

}  // namespace vesk::functions
