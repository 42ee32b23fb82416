#include "common/functions/eval/LinearForm.h"

#include <cmath>
#include <limits>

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

  bool bounded() const {
    if (constant > kMaxConstant || constant < -kMaxConstant) return false;
    for (const auto& [name, c] : coefficients)
      if (c > kMaxCoefficient || c < -kMaxCoefficient) return false;
    return true;
  }
  bool isConstant() const { return coefficients.empty(); }

  void add(const Form& o, Wide sign) {
    for (const auto& [name, c] : o.coefficients) coefficients[name] += sign * c;
    constant += sign * o.constant;
  }
  void scale(Wide k) {
    for (auto& [name, c] : coefficients) c *= k;
    constant *= k;
  }
};

bool integerValue(double v, Wide& out) {
  if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 9007199254740992.0) return false;
  out = static_cast<Wide>(static_cast<int64_t>(v));
  return true;
}

bool formOf(const RFDAGS& n, Form& out) {
  using namespace Symbol;
  const auto& c = n.children;
  switch (n.type) {
    case VALUE: return integerValue(n.value, out.constant);
    case IDENT:
    case VARREF:
      if (n.name.empty()) return false;
      out.coefficients[n.name] = 1;
      return true;
    case ADD:
    case SUM:
      if (c.empty()) return false;
      for (const RFDAGS& child : c) {
        Form f;
        if (!formOf(child, f)) return false;
        out.add(f, 1);
        if (!out.bounded()) return false;
      }
      return true;
    case MINUS: {
      if (c.size() != 2) return false;
      Form a;
      Form b;
      if (!formOf(c[0], a) || !formOf(c[1], b)) return false;
      out = std::move(a);
      out.add(b, -1);
      return out.bounded();
    }
    case UMINUS:
      if (c.size() != 1 || !formOf(c[0], out)) return false;
      out.scale(-1);
      return true;
    case MUL:
    case PROD: {
      if (c.empty()) return false;
      // At most one factor may read variables.
      Wide factor = 1;
      bool haveVariable = false;
      Form variable;
      for (const RFDAGS& child : c) {
        Form f;
        if (!formOf(child, f)) return false;
        if (f.isConstant()) {
          factor *= f.constant;
          if (factor > kMaxConstant || factor < -kMaxConstant) return false;
        } else {
          if (haveVariable) return false;
          haveVariable = true;
          variable = std::move(f);
        }
      }
      if (haveVariable) {
        variable.scale(factor);
        out = std::move(variable);
      } else {
        out.constant = factor;
      }
      return out.bounded();
    }
    default: return false;
  }
}

}  // namespace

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
  for (const auto& [name, c] : form.coefficients)
    if (c != 0) r.coefficients.emplace(name, static_cast<int64_t>(c));
  return r;
}

LinearForm subtract(const LinearForm& a, const LinearForm& b) {
  LinearForm r = a;
  for (const auto& [name, c] : b.coefficients) {
    const int64_t v = (r.coefficients[name] -= c);
    if (v == 0) r.coefficients.erase(name);
  }
  r.constant -= b.constant;
  return r;
}

bool fitsTokenSums(const LinearForm& d) {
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
