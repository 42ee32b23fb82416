/*
 * Turns net names into identifiers PRISM accepts and rate trees into PRISM expression text. Places
 * and then transitions draw their names against one shared set of taken names, so a result is
 * given only once across both. For an expression, a first walk over the tree marks the nodes PRISM
 * will type as integers; a second writes the text from a stack of pending nodes and texts and
 * consults the marks for pow and mod. A construct without a PRISM form throws Unwritable out of
 * the whole call, so a caller never receives half an expression.
 */
#include "analyser/ctmc/export/PrismText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace kelvor::ctmc::prism {

namespace {

using vesk::functions::RFDAGS;
namespace S = vesk::functions::Symbol;

const std::set<std::string>& words() {
  // The keywords of PRISM's language with those of its partially
  // observable and timed variants, its functions, and the module's name.
  static const std::set<std::string> w = [] {
    // The literals join into one string that is split at blanks, so each line but the last must
    // end in a space, or its last word fuses with the next line's first.
    std::istringstream in(
        "A C E F G I P R S U W X bool clock const ctmc double dtmc endinit endinvariant endmodule endobservables "
        "endobserver endrewards endsystem false filter formula func global init invariant int label max mdp min "
        "module nondeterministic observable observables of Pmax Pmin pomdp popta prob probabilistic pta rate "
        "rewards Rmax Rmin stochastic system true ceil floor round pow mod log net");
    std::set<std::string> words;
    for (std::string word; in >> word;) words.insert(word);
    return words;
  }();
  return w;
}

bool identifier(const std::string& name) {
  // The cast matters: isdigit and isalnum are undefined for negative values, which a plain char of
  // a non-ASCII name can have.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string sanitised(const std::string& name) {
  std::string s;
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) s = "_";
  for (const char c : name) s += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
  return s;
}

// Names kept first, then the others in byte-wise order: the result
// follows from the set of names alone, not from any ordering.
void give(const std::vector<std::string>& names, std::map<std::string, std::string>& into,
          std::set<std::string>& taken) {
  const std::set<std::string> sorted(names.begin(), names.end());
  // The insert both tests and claims the name. A transition named like a place fails it here and
  // is renamed in the second loop.
  for (const std::string& n : sorted)
    if (identifier(n) && !reservedWord(n) && taken.insert(n).second) into[n] = n;
  for (const std::string& n : sorted) {
    if (into.count(n) != 0) continue;
    // With "a-b" and "a_b" both present, "a_b" was kept above, so "a-b" becomes "a_b", finds it
    // taken and ends as "a_b_". The word "rate" becomes "rate_".
    std::string s = sanitised(n);
    while (reservedWord(s) || taken.count(s) != 0) s += '_';
    taken.insert(s);
    into[n] = s;
  }
}

// Written as one of PRISM's integers.
bool wholeNumber(double v) { return std::fabs(v) == std::floor(std::fabs(v)) && std::fabs(v) < 2147483648.0; }

std::string number(double v) {
  if (!std::isfinite(v)) throw Unwritable(std::isnan(v) ? "a number without a value" : "an infinite number");
  const double magnitude = std::fabs(v);
  std::string text;
  if (wholeNumber(v)) {
    // Below 2^31 the cast is exact. Negative zero comes out as a plain "0", since the sign is
    // added only for v < 0.
    text = std::to_string(static_cast<long long>(magnitude));
  } else {
    char buffer[40];
    // Takes the fewest digits, from 6 up, that read back as the same double; 17 suffice for any
    // double. So 0.1 stays "0.1" and gains no trailing noise.
    for (int digits = 6; digits <= 17; ++digits) {
      std::snprintf(buffer, sizeof buffer, "%.*g", digits, magnitude);
      if (std::strtod(buffer, nullptr) == magnitude) break;
    }
    text = buffer;
    // A double literal of PRISM has a fractional part.
    const size_t e = text.find_first_of("eE");
    // The fraction goes before an exponent: 3000000000 is too large for an integer, prints as
    // "3e+09" and becomes "3.0e+09".
    if (text.find('.') == std::string::npos) text.insert(e == std::string::npos ? text.size() : e, ".0");
  }
  // The parentheses keep the sign from meeting an operator written before it, as in "x - (-3)".
  return v < 0 ? "(-" + text + ")" : text;
}

bool wholeConstant(const RFDAGS& n, double& value) {
  // Written as !(value >= 0) so that NaN is refused too. value is set only on success.
  if (n.type != S::VALUE || !(n.value >= 0) || n.value != std::floor(n.value) || n.value > 64) return false;
  value = n.value;
  return true;
}

// Whether PRISM takes the node's expression, as written below, for an
// integer: whole numbers, variables and what +, -, *, min, max, floor,
// ceil, mod and pow with a whole exponent make of them.
std::unordered_map<const RFDAGS*, bool> integerNodes(const RFDAGS& root) {
  std::unordered_map<const RFDAGS*, bool> integer;
  // Each node is stacked twice: the first visit puts its children above it, the second finds their
  // marks ready. The explicit stack keeps deep trees off the call stack.
  std::vector<std::pair<const RFDAGS*, bool>> stack{{&root, false}};
  while (!stack.empty()) {
    auto [node, done] = stack.back();
    stack.pop_back();
    if (!done) {
      stack.emplace_back(node, true);
      for (const RFDAGS& c : node->children) stack.emplace_back(&c, false);
      continue;
    }
    bool all = true;
    for (const RFDAGS& c : node->children) all = all && integer[&c];
    bool is = false;
    double k = 0;
    switch (node->type) {
      case S::VALUE: is = wholeNumber(node->value); break;
      case S::IDENT:
      case S::VARREF:
      case S::NAMEPART:
      case S::FLOOR:
      case S::CEIL:
      case S::MOD: is = true; break;
      case S::ADD:
      case S::SUM:
      case S::MUL:
      case S::PROD:
      case S::MINUS:
      case S::UMINUS:
      case S::MIN:
      case S::MAX:
      case S::ABS:
      case S::SQR: is = all; break;
      // The size test comes before children[1] is touched. A variable or negative exponent makes
      // the result a double.
      case S::POW: is = all && node->children.size() == 2 && wholeConstant(node->children[1], k); break;
      // Division falls here even for whole operands, since PRISM's / yields a double.
      default: break;
    }
    integer[node] = is;
  }
  return integer;
}

// The text, written from the top with a stack of its own: a rate may be a
// chain of thousands of terms.
class Writer {
 public:
  // Holds the place map by reference and the nodes by address, so the tree and the map must
  // outlive the writer and stay unchanged.
  Writer(const RFDAGS& root, const std::map<std::string, std::string>& places)
      : places_(places), integer_(integerNodes(root)) {
    todo_.push_back({&root, {}});
  }

  std::string run() {
    while (!todo_.empty()) {
      // Taken off the stack before write runs, because write pushes onto the same vector and may
      // move its elements.
      Item item = std::move(todo_.back());
      todo_.pop_back();
      if (item.node == nullptr)
        out_ += item.text;
      else
        write(*item.node);
    }
    return out_;
  }

 private:
  // A node still to be written, or a text.
  struct Item {
    const RFDAGS* node;
    std::string text;
  };
  // Pieces are given in reading order and stacked in reverse.
  struct Pieces {
    std::vector<Item> items;
    Pieces& operator<<(std::string t) {
      items.push_back({nullptr, std::move(t)});
      return *this;
    }
    Pieces& operator<<(const RFDAGS& n) {
      items.push_back({&n, {}});
      return *this;
    }
  };

  static const RFDAGS& child(const RFDAGS& n, size_t i) {
    // A node with too few arguments ends as Unwritable here instead of reading past its children.
    if (i >= n.children.size()) throw Unwritable(n.toString());
    return n.children[i];
  }

  void list(Pieces& p, const RFDAGS& n, const char* separator) {
    p << child(n, 0);
    for (size_t i = 1; i < n.children.size(); ++i) p << separator << n.children[i];
  }

  void write(const RFDAGS& n) {
    Pieces p;
    switch (n.type) {
      // Leaves may append to the output directly: everything that precedes them in reading order
      // has already been written.
      case S::VALUE: out_ += number(n.value); return;
      case S::IDENT:
      case S::VARREF:
      case S::NAMEPART: {
        const auto found = places_.find(n.name);
        if (found == places_.end()) throw Unwritable("the name " + (n.name.empty() ? n.toString() : n.name));
        out_ += found->second;
        return;
      }
      case S::ADD:
      case S::SUM:
        p << "(";
        list(p, n, " + ");
        p << ")";
        break;
      case S::MUL:
      case S::PROD:
        p << "(";
        list(p, n, " * ");
        p << ")";
        break;
      case S::MINUS: p << "(" << child(n, 0) << " - " << child(n, 1) << ")"; break;
      case S::DIV: p << "(" << child(n, 0) << " / " << child(n, 1) << ")"; break;
      case S::UMINUS: p << "(-" << child(n, 0) << ")"; break;
      case S::MIN:
      case S::MAX:
        // With one argument the minimum or maximum is the argument itself, so no function call is
        // written.
        if (n.children.size() == 1) {
          p << "(" << n.children[0] << ")";
        } else {
          p << (n.type == S::MIN ? "min(" : "max(");
          list(p, n, ", ");
          p << ")";
        }
        break;
      case S::FLOOR: p << "floor(" << child(n, 0) << ")"; break;
      case S::CEIL: p << "ceil(" << child(n, 0) << ")"; break;
      case S::ABS: p << "max(" << child(n, 0) << ", (-" << child(n, 0) << "))"; break;
      case S::SQR: p << "pow(" << child(n, 0) << ", 2)"; break;
      case S::SQRT: p << "pow(" << child(n, 0) << ", 0.5)"; break;
      case S::EXP: p << "pow(2.718281828459045, " << child(n, 0) << ")"; break;
      case S::LOG: p << "log(" << child(n, 0) << ", 2.718281828459045)"; break;
      case S::LOG10: p << "log(" << child(n, 0) << ", 10)"; break;
      case S::POW: {
        double k = 0;
        // PRISM raises integers to integers only for whole exponents from 0.
        const bool integral = integer_[&child(n, 0)] && integer_[&child(n, 1)];
        // The factor 1.0 turns the base into a double and so avoids the integer form: x to the
        // power of a place y becomes pow(1.0 * x, y), while x squared stays pow(x, 2).
        p << (integral && !wholeConstant(n.children[1], k) ? "pow(1.0 * " : "pow(") << n.children[0] << ", "
          << n.children[1] << ")";
        break;
      }
      case S::MOD:
        // PRISM's mod takes integers only.
        if (!integer_[&child(n, 0)] || !integer_[&child(n, 1)]) throw Unwritable(n.toString());
        p << "mod(" << n.children[0] << ", " << n.children[1] << ")";
        break;
      case S::BINOMIAL: {
        double k = 0;
        if (!wholeConstant(child(n, 1), k)) throw Unwritable(n.toString());
        const RFDAGS& top = n.children[0];
        if (k == 0) {
          out_ += "1";
          return;
        }
        // n (n - 1) ... (n - k + 1) / k!, which is 0 for whole n below k.
        double factorial = 1;
        // For k = 3 the pieces read (n * (n - 1) * (n - 2) / 6), with the factorial growing 1, 2,
        // 6 alongside. The upper argument is stacked k times as the same node, and k = 1 needs no
        // division.
        p << "(" << top;
        for (int i = 1; i < static_cast<int>(k); ++i) {
          p << " * (" << top << " - " << std::to_string(i) << ")";
          factorial *= i + 1;
        }
        if (factorial > 1) p << " / " << number(factorial);
        p << ")";
        break;
      }
      default: throw Unwritable(n.toString());
    }
    // Reversed so that the first piece lies on top: for (a - b) the "(" is popped first, and a is
    // written out completely before " - ".
    for (auto it = p.items.rbegin(); it != p.items.rend(); ++it) todo_.push_back(*it);
  }

  const std::map<std::string, std::string>& places_;
  std::unordered_map<const RFDAGS*, bool> integer_;
  std::vector<Item> todo_;
  std::string out_;
};

}  // namespace

bool reservedWord(const std::string& name) { return words().count(name) != 0; }

Names prismNames(const std::vector<std::string>& places, const std::vector<std::string>& transitions) {
  Names names;
  std::set<std::string> taken;
  // Both calls share taken. Swapping them would let a transition keep a name that a place then
  // loses.
  give(places, names.places, taken);
  give(transitions, names.transitions, taken);
  return names;
}

std::string expression(const RFDAGS& root, const std::map<std::string, std::string>& places) {
  return Writer(root, places).run();
}

}  // namespace kelvor::ctmc::prism
