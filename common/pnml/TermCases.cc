/*
 * Translates declarations, sorts and terms into texts of the coloured net notation. A term case
 * visits its children through the visitor and puts operators, brackets or separators around the
 * texts that come back, so an expression grows from the leaves upwards. Sort cases mark their text
 * with a prefix such as FINITE_ENUM_T, which namedsort reads and strips to choose the type of the
 * colour set. Only namedsort and variabledecl call the builder. Elements without a counterpart
 * throw a ParseExc.
 */
#include "common/pnml/TermCases.h"

#include <memory>
#include <string>

#include "common/andl/Net.h"
#include "common/exc/Exc.h"
#include "common/pnml/midi_xml_visitor.h"

namespace vesk::pnml {

using vesk::xml::midi_xml;

namespace {

constexpr char accent = '`';

// Declarations

std::string namedsort(const midi_xml_visitor& v, const midi_xml& e) {
  // Ties the prefix a sort case writes to the type and the cyclic flag of the colour set. A prefix
  // changed here has to change in addTermCases too.
  struct Kind {
    const char* prefix;
    int type;
    bool cyclic;
  };
  static const Kind kinds[] = {
      {"DOT_T", 0, false},         {"INT_T", 1, false},    {"CYCLIC_ENUM_T", 2, true},
      {"FINITE_ENUM_T", 2, false}, {"STRING_T", 3, false},
  };
  auto set = std::make_shared<vesk::andl::Colorset>();
  set->name_ = normalizedAttr(e, "id");
  std::string definition = v.concat(e, "");
  // Holds for a definition without a listed prefix: "PROD(A,B)" keeps type 1 and its whole text.
  set->type_ = 1;
  set->cyclic_ = false;
  for (const Kind& k : kinds) {
    const std::string prefix = k.prefix;
    // Only the start of the text is compared, and the first match ends the search.
    // "CYCLIC_ENUM_T{a,b}" becomes type 2, cyclic, with the definition "{a,b}".
    if (definition.compare(0, prefix.size(), prefix) == 0) {
      definition.erase(0, prefix.size());
      set->type_ = k.type;
      set->cyclic_ = k.cyclic;
      break;
    }
  }
  set->definition_ = std::move(definition);
  v.getBuilder().addColorset(set);
  return std::string();
}

std::string variabledecl(const midi_xml_visitor& v, const midi_xml& e) {
  auto variable = std::make_shared<vesk::andl::Variable>();
  variable->name_ = normalizedAttr(e, "id");
  // For a usersort child this is its normalised declaration, the same form namedsort gives to
  // name_, so the two names match.
  variable->colorset_ = v.concat(e, "");
  v.getBuilder().addVariable(variable);
  return std::string();
}

// Sorts

std::string enumeration(const midi_xml_visitor& v, const midi_xml& e, const char* kind) {
  // Constants a and b with the kind FINITE_ENUM_T give "FINITE_ENUM_T{a,b}", the form namedsort
  // takes apart.
  return std::string(kind) + "{" + v.join(e, "feconstant", ",") + "}";
}

// Sorts without a counterpart in the coloured net notation; an empty text
// would become an empty colour set without a word.
std::string unsupportedSort(const midi_xml_visitor&, const midi_xml& e) {
  throw vesk::exc::ParseExc(VESK_HERE, "sort not supported: " + e.name);
}

// Terms

const vesk::xml::midi_xml_node& operand(const midi_xml& e, bool last) {
  // front() and back() on an empty vector are undefined, so an operator without children has to
  // stop here. With a single child both choices are the same node.
  if (e.children.empty()) throw vesk::exc::ParseExc(VESK_HERE, "operator " + e.name + " has no operand !?");
  return last ? e.children.back() : e.children.front();
}

std::string first(const midi_xml_visitor& v, const midi_xml& e) { return v.child(operand(e, false), "subterm"); }

std::string last(const midi_xml_visitor& v, const midi_xml& e) { return v.child(operand(e, true), "subterm"); }

// The operator is a template argument because a table entry is a plain function pointer and can
// carry no state. Subterms that yield x and y under equality give "(x)==(y)"; the brackets come
// from the subterm case.
template <const char* Op>
std::string binary(const midi_xml_visitor& v, const midi_xml& e) {
  return first(v, e) + Op + last(v, e);
}

// Named arrays are needed, since a string literal cannot be a template argument.
constexpr char opAnd[] = "&&";
constexpr char opOr[] = "||";
constexpr char opImply[] = "->";
constexpr char opEq[] = "==";
constexpr char opNe[] = "!=";
constexpr char opLt[] = "<";
constexpr char opLe[] = "<=";
constexpr char opGt[] = ">";
constexpr char opGe[] = ">=";
constexpr char opAdd[] = "+";
constexpr char opSub[] = "-";
constexpr char opMul[] = "*";
constexpr char opDiv[] = "/";
constexpr char opMod[] = "%";

std::string numberof(const midi_xml_visitor& v, const midi_xml& e) {
  const auto& c = e.children;
  if (c.empty()) throw vesk::exc::ParseExc(VESK_HERE, "multiset numberof has no children !?");
  // A lone child is a colour without a multiplicity, which counts once: a gives "1`(a)".
  if (c.size() == 1) return std::string("1") + accent + v.child(c[0], "subterm");
  // The multiplicity of the first child stands before every colour.
  const std::string count = v.child(c[0], "subterm");
  std::string result = count + accent + v.child(c[1], "subterm");
  // Children 2, a and b give "(2)`(a)++(2)`(b)": the count is repeated because the accent binds it
  // to one colour only.
  for (std::size_t i = 2; i < c.size(); ++i) result += "++" + count + accent + v.child(c[i], "subterm");
  return result;
}

// The message is a template argument for the same reason as the operator of binary: the table
// takes functions without state.
template <const char* Message>
std::string unsupportedMultiset(const midi_xml_visitor&, const midi_xml&) {
  throw vesk::exc::ParseExc(VESK_HERE, Message);
}

constexpr char msgEmpty[] = "multiset empty !?";
constexpr char msgScalar[] = "multiset scalarproduct !?";
constexpr char msgCard[] = "multiset cardinality !?";
constexpr char msgCardOf[] = "multiset cardinalityof !?";
constexpr char msgContains[] = "multiset contains !?";

}  // namespace

void addTermCases(ElementCases& cases) {
  cases["namedsort"] = namedsort;
  cases["variabledecl"] = variabledecl;

  // The colour is spelled "dot" here and in dotconstant below; the two have to agree for a marking
  // to name a colour of the set.
  cases["dot"] = [](const midi_xml_visitor&, const midi_xml&) { return std::string("DOT_T{dot}"); };
  cases["bool"] = [](const midi_xml_visitor&, const midi_xml&) { return std::string("BOOL_T{false, true}"); };
  cases["finiteenumeration"] = [](const midi_xml_visitor& v, const midi_xml& e) {
    return enumeration(v, e, "FINITE_ENUM_T");
  };
  cases["cyclicenumeration"] = [](const midi_xml_visitor& v, const midi_xml& e) {
    return enumeration(v, e, "CYCLIC_ENUM_T");
  };
  cases["feconstant"] = [](const midi_xml_visitor&, const midi_xml& e) { return normalizedAttr(e, "id"); };
  cases["usersort"] = [](const midi_xml_visitor&, const midi_xml& e) { return normalizedAttr(e, "declaration"); };
  cases["productsort"] = [](const midi_xml_visitor& v, const midi_xml& e) {
    return "PROD(" + v.join(e, "usersort", ",") + ")";
  };
  for (const char* name : {"finiteintrange", "partition", "string", "list"}) cases[name] = unsupportedSort;

  // The brackets keep the nesting of the tree in the flat text: (a and b) or c becomes
  // "((a)&&(b))||(c)", whatever precedence the reader of the notation applies.
  cases["subterm"] = [](const midi_xml_visitor& v, const midi_xml& e) { return "(" + v.concat(e, "") + ")"; };
  cases["and"] = binary<opAnd>;
  cases["or"] = binary<opOr>;
  cases["imply"] = binary<opImply>;
  cases["not"] = [](const midi_xml_visitor& v, const midi_xml& e) { return "!" + first(v, e); };
  cases["equality"] = binary<opEq>;
  cases["inequality"] = binary<opNe>;
  // One statement may insert both names, since references to unordered_map elements stay valid
  // when the table grows.
  cases["lessthan"] = cases["lt"] = binary<opLt>;
  cases["lessthanorequal"] = cases["leq"] = binary<opLe>;
  cases["greaterthan"] = cases["gt"] = binary<opGt>;
  cases["greaterthanorequal"] = cases["geq"] = binary<opGe>;
  cases["addition"] = binary<opAdd>;
  cases["subtraction"] = binary<opSub>;
  cases["mult"] = binary<opMul>;
  cases["div"] = binary<opDiv>;
  cases["mod"] = binary<opMod>;
  // The sign stands before the operand inside its own brackets, so the successor of x reads
  // "(+(x))" and cannot be taken for a binary plus.
  cases["successor"] = [](const midi_xml_visitor& v, const midi_xml& e) { return "(+" + first(v, e) + ")"; };
  cases["predecessor"] = [](const midi_xml_visitor& v, const midi_xml& e) { return "(-" + first(v, e) + ")"; };
  // The components come with the brackets of their subterms: a and b give "((a),(b))".
  cases["tuple"] = [](const midi_xml_visitor& v, const midi_xml& e) { return "(" + v.join(e, "subterm", ",") + ")"; };
  cases["add"] = [](const midi_xml_visitor& v, const midi_xml& e) { return v.join(e, "subterm", "++"); };
  cases["subtract"] = [](const midi_xml_visitor& v, const midi_xml& e) { return v.join(e, "subterm", "--"); };
  cases["numberof"] = numberof;
  // The children are not visited, so the sort named inside the element does not appear in the
  // text.
  cases["all"] = [](const midi_xml_visitor&, const midi_xml&) { return std::string("all"); };
  cases["dotconstant"] = [](const midi_xml_visitor&, const midi_xml&) { return std::string("dot"); };
  cases["booleanconstant"] = [](const midi_xml_visitor&, const midi_xml& e) {
    return getAttrValue(e.attributes, "value");
  };
  cases["numberconstant"] = [](const midi_xml_visitor&, const midi_xml& e) {
    return getAttrValue(e.attributes, "value");
  };
  // Normalised like the id of a feconstant, so a reference and its declaration end up as the same
  // name.
  cases["useroperator"] = [](const midi_xml_visitor&, const midi_xml& e) { return normalizedAttr(e, "declaration"); };
  cases["variable"] = [](const midi_xml_visitor&, const midi_xml& e) { return normalizedAttr(e, "refvariable"); };

  // These need entries of their own: without one, the visitor would fall back to the empty text
  // and the term would vanish silently.
  cases["empty"] = unsupportedMultiset<msgEmpty>;
  cases["scalarproduct"] = unsupportedMultiset<msgScalar>;
  cases["cardinality"] = unsupportedMultiset<msgCard>;
  cases["cardinalityof"] = unsupportedMultiset<msgCardOf>;
  cases["contains"] = unsupportedMultiset<msgContains>;
}

}  // namespace vesk::pnml
