/*
 * Turns a contest property file into CTL formulas over the places and transitions of a net. The
 * document is walked property by property: the boolean and path visitors call each other and
 * return formulas, while integer expressions are pushed as operands onto the function builder of
 * the parser and fetched as one function. All visitors of a property share one count of the names
 * they met, which later decides the order of the output. An error inside a property is thrown as
 * an exception and costs only that property, as the walk goes on with the next one.
 */
#include "analyser/mcc/MCCParser.h"

#include <cctype>
#include <exception>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "analyser/ctl/CTLLabel.h"
#include "analyser/mcc/IddMCCParser.h"
#include "analyser/mcc/ZbddMCCParser.h"
#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"
#include "common/auxi/TextHelpers.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "common/functions/Symbol.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/FunctionParser.h"
#include "common/xml/Trim.h"
#include "common/xml/midi_xml.h"
#include "common/xml/xml_parser.h"

namespace kelvor::mcc {

namespace {

using vesk::functions::AbstractFunctionBuilder;
using vesk::functions::Function;
using vesk::xml::midi_xml;
using vesk::xml::midi_xml_node;

bool logging() { return vesk::aux::loglevel() > 2; }

void log(const std::string& text) {
  if (logging()) vesk::aux::logIt(vesk::aux::logDEBUG, false) << text;
}

// Callers rely on this not returning: onlyChild(), for example, dereferences the tested pointer
// right after the check.
[[noreturn]] void reject(const std::string& what) {
  throw vesk::exc::Exc(VESK_HERE, "error while creating MCC formula: " + what);
}

// The builder's switches for one walk: names stay plain variables, and new
// nodes go where operations take them. Restored on every way out.
class BuilderSwitches {
 public:
  explicit BuilderSwitches(AbstractFunctionBuilder& builder)
      : builder_(builder), substitution_(builder.immediateSubstitution()), stackMode_(builder.stackMode()) {
    // Both old values are already saved by the member initializers here, so the destructor can put
    // back what the builder had before.
    builder_.setImmediateSubstitution(false);
    builder_.setStackMode(true);
  }
  ~BuilderSwitches() {
    builder_.setImmediateSubstitution(substitution_);
    builder_.setStackMode(stackMode_);
  }
  // A copy would restore the switches a second time, possibly in the middle of a walk.
  BuilderSwitches(const BuilderSwitches&) = delete;
  BuilderSwitches& operator=(const BuilderSwitches&) = delete;

 private:
  AbstractFunctionBuilder& builder_;
  bool substitution_;
  bool stackMode_;
};

// A text node with a null text is not blank and so still counts as a child, while an empty string
// is blank, since the loop finds nothing against it. The cast keeps isspace defined for bytes
// above 127.
bool isBlankText(const midi_xml_node& n) {
  if (!n.isText() || !n.text) return false;
  for (char c : *n.text)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// The child nodes that carry something: texts of white space only (as
// between the elements of an indented file) do not count.
std::vector<const midi_xml_node*> childrenOf(const midi_xml& e) {
  // The pointers refer into the document, so they hold only as long as it lives and is not
  // changed.
  std::vector<const midi_xml_node*> out;
  for (const midi_xml_node& n : e.children)
    if (!isBlankText(n)) out.push_back(&n);
  return out;
}

// Null stands for a missing node, a text and a node without an element alike, so callers need to
// test only one pointer.
const midi_xml* elementOf(const midi_xml_node* n) {
  return n != nullptr && n->isElement() ? n->element.get() : nullptr;
}

// The element's only child element; a text or another number of children
// is no operand.
const midi_xml& onlyChild(const midi_xml& e) {
  const auto children = childrenOf(e);
  if (children.size() != 1)
    reject("'" + e.name + "' needs exactly one operand, not " + std::to_string(children.size()));
  const midi_xml* c = elementOf(children[0]);
  if (c == nullptr) reject("'" + e.name + "' holds text where an operand is expected");
  return *c;
}

// The pair keeps the order of the document, on which integer-difference and until depend to tell
// their operands apart.
std::pair<const midi_xml*, const midi_xml*> twoChildren(const midi_xml& e) {
  const auto children = childrenOf(e);
  if (children.size() != 2)
    reject("'" + e.name + "' needs exactly two operands, not " + std::to_string(children.size()));
  const midi_xml* a = elementOf(children[0]);
  const midi_xml* b = elementOf(children[1]);
  if (a == nullptr || b == nullptr) reject("'" + e.name + "' holds text where an operand is expected");
  return {a, b};
}

// The text content of a node for an expected element name.
struct content_visitor {
  // Only a reference, so the string must outlive the visitor; contentOf() uses the visitor up
  // within one expression.
  const std::string& expected;

  std::string operator()(const midi_xml_node& n) const {
    // Each text is trimmed by itself before the pieces are joined.
    if (n.isText()) return n.text ? vesk::xml::trim(*n.text) : std::string();
    return n.element ? (*this)(*n.element) : std::string();
  }
  std::string operator()(const midi_xml& e) const {
    // An element of another name adds nothing, also when it is nested, so only text reached
    // through elements of the expected name is collected.
    if (e.name != expected) return std::string();
    std::string text;
    for (const midi_xml_node& c : e.children) text += (*this)(c);
    return text;
  }
};

std::string contentOf(const midi_xml& e, const std::string& expected) { return content_visitor{expected}(e); }

// The disjunction of "is-fireable" is one level deeper for every
// transition, and the checker walks formulas recursively: a longer list
// would overflow the stack.
constexpr unsigned kMaxFireable = 10000;

// What the visitors of one property share.
struct Walk {
  // One Walk is made per property and passed on by reference, so that names counted deep in nested
  // visitors add up in the same place.
  AbstractFunctionBuilder& builder;
  const kelvor::ptnet::PTNet& net;
  unsigned count = 0;  // places and transitions named by the property
};

// The places (transitions) a name denotes: the one of exactly that name, or
// the ones unfolded from a coloured node of that name.
template <class Node, class Range>
std::vector<const Node*> denoted(const std::string& text, const Node* exact, Range range, bool constant = false) {
  if (exact != nullptr) return {exact};
  std::vector<const Node*> out;
  // The range can also hold nodes unfolded from a longer name that merely begins with the text.
  // For "P1", a node whose prefix has length 3, as one unfolded from "P10" has, is passed over,
  // and one with prefix length 2 is taken.
  for (auto it = range.first; it != range.second; ++it)
    if (it->second->getPrefix() == text.size()) out.push_back(it->second);
  // A name that denotes nothing would silently make the property vacuous.
  if (out.empty() && !constant) reject("'" + text + "' is no valid id!");
  return out;
}

std::string nameText(const midi_xml& e, const char* expected) {
  std::string text = contentOf(e, expected);
  vesk::aux::normalizeString(text);
  return text;
}

// The places a name denotes, and the tokens of those among them that the
// unfolding left out for having no arcs: their counts never change.
struct NamedPlaces {
  std::vector<const kelvor::ptnet::Place*> places;
  uint64_t constant = 0;
};

NamedPlaces places(Walk& w, const midi_xml& e) {
  const std::string text = nameText(e, "place");
  NamedPlaces named;
  // Asked before the lookup, because its answer tells denoted() that an empty result is
  // acceptable: the name may stand only for places the unfolding left out.
  const bool constant = w.net.constantTokens(text, named.constant);
  named.places =
      denoted<kelvor::ptnet::Place>(text, w.net.findPlaceByName(text), w.net.findPlacesStartingWith(text), constant);
  return named;
}

// The builder is given an int, so the 64-bit sum is checked before the cast: 2147483647 passes,
// 2147483648 rejects the property.
int constantCount(uint64_t tokens) {
  if (tokens > static_cast<uint64_t>(std::numeric_limits<int>::max())) reject("a constant token count beyond an int");
  return static_cast<int>(tokens);
}

// There is no counterpart to constant places here, so a name that denotes no transition rejects
// the property.
std::vector<const kelvor::ptnet::Trans*> transitions(Walk& w, const midi_xml& e) {
  const std::string text = nameText(e, "transition");
  return denoted<kelvor::ptnet::Trans>(text, w.net.findTransByName(text), w.net.findTransStartingWith(text));
}

// The child elements of a list element (places, transitions), each of the
// expected name.
std::vector<const midi_xml*> listItems(const midi_xml& e, const std::string& expected) {
  std::vector<const midi_xml*> out;
  for (const midi_xml_node* n : childrenOf(e)) {
    const midi_xml* c = elementOf(n);
    if (c == nullptr || c->name != expected) reject("'" + e.name + "' may only hold '" + expected + "' elements");
    out.push_back(c);
  }
  return out;
}

// Pushes the function of one integer expression element onto the builder.
struct integer_expression_visitor {
  // Works in postfix order: operands go onto the builder first, then createOperation() combines
  // them. The difference of 5 and the count of places p and q is pushed as 5, p, q, then SUM with
  // two parameters, then MINUS.
  Walk& w;

  void operator()(const midi_xml& e) const {
    AbstractFunctionBuilder& b = w.builder;
    log(e.name + ":");
    if (e.name == "integer-constant") {
      const std::string text = contentOf(e, "integer-constant");
      size_t used = 0;
      int value = 0;
      try {
        value = std::stoi(text, &used, 10);
      } catch (const std::exception&) {
        reject("'" + text + "' is no integer");
      }
      // stoi stops at the first character it cannot use: "12x" yields 12 with used = 2, and the
      // length 3 exposes the rest. Empty or out-of-range text makes it throw and is rejected
      // above.
      if (used != text.size()) reject("'" + text + "' is no integer");
      b.processInteger(value);
    } else if (e.name == "tokens-count") {
      unsigned n = 0;
      uint64_t constant = 0;
      bool constants = false;
      for (const midi_xml* item : listItems(e, "place")) {
        const NamedPlaces named = places(w, *item);
        for (const kelvor::ptnet::Place* p : named.places) {
          ++w.count;
          ++n;
          b.processVariable(p->getName());
        }
        if (named.places.empty()) constants = true;
        constant += named.constant;
      }
      // All constant tokens become one further operand. The flag matters when a name has only
      // constant places with 0 tokens in total: the 0 is still pushed, so that n is not 0 and the
      // expression stays valid. Places p and q plus 2 constant tokens give the operands p, q, 2
      // and n = 3.
      if (constants || constant > 0) {
        b.processInteger(constantCount(constant));
        ++n;
      }
      if (n == 0) reject("'tokens-count' names no place");
      // A single operand is already the whole expression and needs no SUM.
      if (n >= 2) {
        b.setParam(n);
        b.createOperation(vesk::functions::Symbol::SUM);
      }
    } else if (e.name == "place-bound") {
      // The bound is represented by a variable whose name lists the places in the order met, for
      // example "place_bound(p,q)". The same places in another order give another name and
      // therefore another variable.
      std::string name = "place_bound(";
      bool first = true;
      uint64_t constant = 0;
      for (const midi_xml* item : listItems(e, "place")) {
        const NamedPlaces named = places(w, *item);
        for (const kelvor::ptnet::Place* p : named.places) {
          ++w.count;
          if (!first) name += ",";
          name += p->getName();
          first = false;
        }
        constant += named.constant;
      }
      // Only places that never change: the bound is their count.
      if (first) {
        b.processInteger(constantCount(constant));
        return;
      }
      name += ")";
      b.resetParam();
      b.processVariable(name);
      // Registered once; later properties over the same places share it.
      std::unique_ptr<Function> signature(b.createVariable(name, false));
      b.registerFunctionTemplate(signature.get(), b.createConstantFunction(0), false);
      // The constant tokens are not part of the name. They are added to the variable outside it,
      // so properties that differ only in such tokens can still use the same bound.
      if (constant > 0) {
        b.processInteger(constantCount(constant));
        b.setParam(2);
        b.createOperation(vesk::functions::Symbol::SUM);
      }
    } else if (e.name == "integer-sum") {
      const auto children = childrenOf(e);
      unsigned n = 0;
      for (const midi_xml_node* c : children) {
        const midi_xml* operand = elementOf(c);
        if (operand == nullptr) reject("'integer-sum' holds text where an operand is expected");
        (*this)(*operand);
        ++n;
      }
      // The parameter count is set only after all operands are walked, since a nested sum or
      // tokens-count sets its own count on the same builder.
      b.setParam(n);
      b.createOperation(vesk::functions::Symbol::SUM);
    } else if (e.name == "integer-difference") {
      const auto [a, c] = twoChildren(e);
      (*this)(*a);
      (*this)(*c);
      // The operand pushed first is the one subtracted from, so the two walks above must not be
      // swapped.
      b.createOperation(vesk::functions::Symbol::MINUS);
    } else {
      reject("'" + e.name + "' is no integer expression");
    }
  }
};

// The function of an integer expression element, owned by the caller.
struct integer_formula_visitor {
  // Starts and ends with an empty builder, so no operand of one expression can leak into the next.
  // The function must be fetched before the second reset. If the walk throws, that reset is
  // skipped, and createFormulas() clears the builder in its handlers instead.
  Walk& w;

  Function* operator()(const midi_xml& e) const {
    w.builder.reset();
    integer_expression_visitor{w}(e);
    Function* f = w.builder.getFunction();
    w.builder.reset();
    return f;
  }
};

template <class Atom>
struct boolean_formula_visitor;

// Only declared here with its call operator, whose body needs boolean_formula_visitor to be
// complete and so follows after it. The two recurse into each other: a path quantifier leads here,
// and the operands of the path operator lead back.
template <class Atom>
struct path_formula_visitor {
  using F = kelvor::ctl::CTLFormula<Atom>;
  Walk& w;
  bool all;  // under "all-paths", else "exists-path"

  std::shared_ptr<F> operator()(const midi_xml& e) const;
};

template <class Atom>
struct boolean_formula_visitor {
  using F = kelvor::ctl::CTLFormula<Atom>;
  Walk& w;

  // Empty when the element is no boolean formula element.
  std::shared_ptr<F> operator()(const midi_xml& e) const {
    auto make = [](F f) { return std::make_shared<F>(f); };
    const std::string& n = e.name;
    if (n == "all-paths" || n == "exists-path") {
      log(n + ":");
      const midi_xml& path = onlyChild(e);
      std::shared_ptr<F> f = path_formula_visitor<Atom>{w, n == "all-paths"}(path);
      if (!f) reject("'" + path.name + "' is no path formula");
      return f;
    }
    if (n == "negation") {
      log("negation:");
      return make(F::create(F::NEG, operand(onlyChild(e))));
    }
    if (n == "conjunction" || n == "disjunction") {
      log(n + ":");
      const auto [a, b] = twoChildren(e);
      const F left = operand(*a);
      const F right = operand(*b);
      return make(F::create(n == "conjunction" ? F::AND : F::OR, left, right));
    }
    if (n == "deadlock") {
      log("deadlock:");
      // The cast selects the overload of create() that takes functions, which a bare nullptr would
      // not settle by its type.
      return make(F::create(F::DEADLOCK, static_cast<Function*>(nullptr), nullptr));
    }
    if (n == "is-fireable") {
      log("is-fireable:");
      // False is the neutral element of a disjunction and remains the result when no transition is
      // listed. The first transition replaces it instead of being joined to it, so t1, t2, t3
      // become ((t1 or t2) or t3), which is the nesting the limit bounds.
      F result = F::create(false);
      bool first = true;
      unsigned named = 0;
      for (const midi_xml* item : listItems(e, "transition")) {
        for (const kelvor::ptnet::Trans* t : transitions(w, *item)) {
          // The limit holds for each is-fireable element by itself, unlike w.count, which runs on
          // over the whole property. Exactly 10000 transitions still pass.
          if (++named > kMaxFireable)
            reject("'is-fireable' names more than " + std::to_string(kMaxFireable) + " transitions");
          ++w.count;
          const F fire = F::create(F::IS_FIREABLE, w.builder.createVariable(t->getName(), false), nullptr);
          result = first ? fire : F::create(F::OR, result, fire);
          first = false;
        }
      }
      return make(result);
    }
    if (n == "integer-le") {
      log("integer-le:");
      const auto [a, b] = twoChildren(e);
      // Held by smart pointers until both sides exist, so that the left function is freed if
      // walking the right one throws.
      std::unique_ptr<Function> left(integer_formula_visitor{w}(*a));
      std::unique_ptr<Function> right(integer_formula_visitor{w}(*b));
      Function* l = left.release();
      const F cmp = F::create(F::LE, l, right.release());
      return make(F::create(F::COMPARISON, cmp));
    }
    // Null rather than an error, because the caller decides: operand() rejects the element, while
    // propertyFormula() goes on to read it as an integer expression.
    return nullptr;
  }

  F operand(const midi_xml& e) const {
    std::shared_ptr<F> f = (*this)(e);
    if (!f) reject("'" + e.name + "' is no boolean formula");
    return *f;
  }
};

template <class Atom>
std::shared_ptr<typename path_formula_visitor<Atom>::F> path_formula_visitor<Atom>::operator()(
    const midi_xml& e) const {
  const boolean_formula_visitor<Atom> boolean{w};
  const std::string& n = e.name;
  auto make = [](F f) { return std::make_shared<F>(f); };
  if (n == "globally" || n == "finally" || n == "next") {
    log(n + ":");
    const F f = boolean.operand(onlyChild(e));
    // The quantifier and the path operator merge into one CTL operator: finally under exists-path
    // gives EF, under all-paths AF.
    typename F::TType t;
    if (n == "globally")
      t = all ? F::AG : F::EG;
    else if (n == "finally")
      t = all ? F::AF : F::EF;
    else
      t = all ? F::AX : F::EX;
    return make(F::create(t, f));
  }
  if (n == "until") {
    log("until:");
    const auto [before, reach] = twoChildren(e);
    // The operand sits one level deeper than for the other operators, inside a holder element, and
    // is the first child there that is not blank text.
    auto firstOperand = [&](const midi_xml& holder) -> const midi_xml& {
      const auto children = childrenOf(holder);
      const midi_xml* c = children.empty() ? nullptr : elementOf(children[0]);
      if (c == nullptr) reject("'" + holder.name + "' holds no formula");
      return *c;
    };
    log("before:");
    const F left = boolean.operand(firstOperand(*before));
    log("reach:");
    const F right = boolean.operand(firstOperand(*reach));
    return make(F::create(all ? F::AU : F::EU, left, right));
  }
  return nullptr;
}

// The id of a property as its first child gives it; empty if there is none.
std::string idOf(const std::vector<const midi_xml_node*>& children) {
  const midi_xml* e = children.empty() ? nullptr : elementOf(children[0]);
  return e != nullptr && e->name == "id" ? contentOf(*e, "id") : std::string();
}

template <class Atom>
kelvor::ctl::CTLFormula<Atom> propertyFormula(Walk& w, const midi_xml& formula) {
  using F = kelvor::ctl::CTLFormula<Atom>;
  if (formula.name != "formula")
    reject("the third element of a property must be 'formula', not '" + formula.name + "'");
  const midi_xml& body = onlyChild(formula);
  // The order matters: null means only that the outermost element is not boolean. An error deeper
  // in a boolean formula throws, so it is never retried as an integer expression. A body such as
  // place-bound ends up as a FUNCTION formula.
  if (std::shared_ptr<F> f = boolean_formula_visitor<Atom>{w}(body)) return *f;
  return F::create(F::FUNCTION, integer_formula_visitor{w}(body), nullptr);
}

}  // namespace

template <class NetDD, class Atom>
void MCCParser<NetDD, Atom>::parseMCCFile(const kelvor::ptnet::PTNet* net, const std::string& fileName,
                                          FormulaList& formulas, IdList& ids) {
  net_ = net;
  vesk::xml::xml_parser xml;
  // Outside the try block, so an exception from reading the file reaches the caller, whereas
  // errors from createFormulas() are printed here and end the call normally.
  xml.parse(fileName);
  std::cout << "parse formulas"
            << "\n";
  try {
    createFormulas(xml.get(), formulas, ids);
    std::cout << "formulas created successfully"
              << "\n";
  } catch (const std::exception& e) {
    std::cerr << "An error accoured: " << e.what() << "\n"
              << "\n";
  } catch (...) {
    std::cerr << "An unexpected error occured\n"
              << "\n";
  }
}

template <class NetDD, class Atom>
void MCCParser<NetDD, Atom>::createFormulas(const vesk::xml::midi_xml* root, FormulaList& formulas, IdList& ids) {
  // The parser supplies the builder and the net resolves the names, so both must be set before the
  // walk. These checks throw before the builder's switches are touched.
  if (parser_ == nullptr) throw vesk::exc::Exc(VESK_HERE, "contest reader without a function parser");
  if (net_ == nullptr) throw vesk::exc::Exc(VESK_HERE, "contest reader without a net");
  if (root == nullptr) throw vesk::exc::Exc(VESK_HERE, "contest reader without a document");
  AbstractFunctionBuilder& builder = parser_->getBuilder();
  const BuilderSwitches switches(builder);
  // With another root element both lists stay as they are, and the switches are restored on
  // return.
  if (root->name != "property-set") return;
  log("property-set:");

  // Keyed by the number of names; equal keys keep the order of insertion.
  std::multimap<unsigned, std::pair<std::string, Formula>> ordered;
  unsigned i = 0;
  for (const midi_xml_node& node : root->children) {
    const unsigned index = i++;
    const midi_xml* property = elementOf(&node);
    if (property == nullptr || property->name != "property") continue;
    const auto children = childrenOf(*property);
    // Named by its id, a property that is not read still gets its line.
    const std::string id = idOf(children);
    if (children.size() != 3) {
      failedLine(id);
      continue;
    }
    try {
      log("property:");
      const midi_xml* idElement = elementOf(children[0]);
      const midi_xml* descElement = elementOf(children[1]);
      const midi_xml* formulaElement = elementOf(children[2]);
      if (idElement == nullptr || idElement->name != "id") reject("the first element of a property must be 'id'");
      if (id.empty()) reject("a property without id");
      log("  id: " + id);
      const std::string description = descElement != nullptr ? contentOf(*descElement, "description") : std::string();
      log("  description: " + description);
      if (formulaElement == nullptr) reject("the third child of a property must be 'formula'");
      log("formula:");
      Walk w{builder, *net_};
      const Formula f = propertyFormula<Atom>(w, *formulaElement);
      // The formula is turned into text only when it will be logged, which spares the cost for
      // large formulas.
      if (logging()) {
        std::ostringstream text;
        text << "  result: " << *f.getRep();
        log(text.str());
      }
      // Reached only when the whole property was read, so a failed one leaves no entry. The key
      // counts each mention: a comparison of the tokens on p and q with 3 gets 2, and naming p
      // twice also gets 2.
      ordered.emplace(w.count, std::make_pair(id, f));
    } catch (const std::exception& e) {
      // The exception may have come in the middle of an expression; operands already pushed would
      // otherwise stay on the builder.
      builder.reset();
      std::cerr << "error, while parsing formula #" << index << "\n" << e.what() << "\n";
      failedLine(id);
    } catch (...) {
      builder.reset();
      std::cerr << "unknown error, while parsing formula #" << index << "\n";
      failedLine(id);
    }
  }
  // Filled only after all properties are read, with the fewest names first. Id and formula are
  // appended together, so lists that were in step on entry remain so, and a caller can match them
  // by position.
  for (auto& [count, entry] : ordered) {
    ids.push_back(entry.first);
    formulas.push_back(entry.second);
  }
}

// The contest checker's line for a failed property.
template <class NetDD, class Atom>
void MCCParser<NetDD, Atom>::failedLine(const std::string& id) const {
  // The id is what ties the line to a property, so without one nothing is written here. The output
  // is flushed at once by endl.
  if (!id.empty()) out_ << "\nFORMULA " << id << " CANNOT_COMPUTE\n" << std::endl;
}

// The member templates are defined in this source file, so each combination of diagram type and
// atom used elsewhere must be instantiated here; a new one needs its own line to link.
template class MCCParser<kelvor::net_dd::ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>, vesk::il::ILFormula>;
template class MCCParser<kelvor::net_dd::ZbddNetDDInterface, vesk::bl::BLFormula>;

}  // namespace kelvor::mcc
