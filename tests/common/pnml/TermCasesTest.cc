/*
 * Checks how PNML turns into net notation, first one element at a time and then for a whole
 * symmetric net. Each term case goes as XML text through a temporary file, the XML parser and the
 * visitor, and the returned string is compared with the expected notation or the raised message
 * with the expected one. The last test runs the complete PNML parser on one document and compares
 * color sets, variables, places and transitions, each flattened to a line of text. Small helpers
 * nest the XML as plain strings, so a case reads from the inside out.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "common/andl/Net.h"
#include "common/andl/simple_net_builder.h"
#include "common/exc/Exc.h"
#include "common/pnml/midi_xml_visitor.h"
#include "common/pnml/parser.h"
#include "common/xml/xml_parser.h"
#include "support/TempDir.h"

using kelvor::test::TempDir;
using kelvor::test::writeFile;

namespace {

// The visitor's text for one element written as XML.
std::string textOf(const std::string& xml) {
  // The parser takes a file name, so even a one-element text has to pass through a file, which
  // lives in a directory of its own for this call.
  TempDir dir;
  writeFile(dir.file("t.xml"), xml);
  vesk::xml::xml_parser parser;
  parser.parse(dir.file("t.xml"));
  vesk::andl::simple_net_builder b;
  // The visitor returns the text of the node it is applied to. An exception it raises leaves
  // through here, which the test of unsupported elements relies on.
  return vesk::pnml::midi_xml_visitor(b)(*parser.get());
}

// The parentheses in the expected texts belong to this wrapper: a bare variable gives x, and the
// same variable inside a subterm gives (x).
std::string sub(const std::string& inner) { return "<subterm>" + inner + "</subterm>"; }
// The value is an attribute and the sort is a child element, so the visitor meets a node with a
// child here, unlike in the two helpers below.
std::string num(int n) { return "<numberconstant value=\"" + std::to_string(n) + "\"><positive/></numberconstant>"; }
// The id is pasted in unescaped, so it must not contain characters that are special in XML.
std::string op(const std::string& id) { return "<useroperator declaration=\"" + id + "\"/>"; }
std::string var(const std::string& id) { return "<variable refvariable=\"" + id + "\"/>"; }
std::string numberof(const std::string& subterms) { return "<numberof>" + subterms + "</numberof>"; }

// One row of the table: a description that also becomes part of the test name, the XML put in, and
// the exact text expected back.
struct Term {
  const char* what;
  std::string xml;
  std::string text;
};

class PnmlTerm : public testing::TestWithParam<Term> {};

TEST_P(PnmlTerm, PrintsTheNotation) { EXPECT_EQ(textOf(GetParam().xml), GetParam().text) << GetParam().what; }

// In a numberof with several subterms the first is the count and applies to each that follows: 3,
// a, b gives (3)`(a)++(3)`(b). With a single subterm there is no count and a bare 1 is written.
// Ids are made into valid names on the way, so c-1 becomes c_1 and 1b becomes _1b. A child without
// a case yields empty text but keeps its comma, hence {a,,b}.
INSTANTIATE_TEST_SUITE_P(
    Terms, PnmlTerm,
    testing::Values(
        Term{"numberof of a count and a colour", numberof(sub(num(2)) + sub(op("c1"))), "(2)`(c1)"},
        Term{"numberof of one colour", numberof(sub(op("c1"))), "1`(c1)"},
        Term{"numberof repeats the count", numberof(sub(num(3)) + sub(op("a")) + sub(op("b"))), "(3)`(a)++(3)`(b)"},
        Term{"add of numberofs",
             "<add>" + sub(numberof(sub(num(1)) + sub(op("a")))) + sub(numberof(sub(num(2)) + sub(op("b")))) + "</add>",
             "((1)`(a))++((2)`(b))"},
        Term{"subtract", "<subtract>" + sub(var("x")) + sub(var("y")) + sub(var("z")) + "</subtract>", "(x)--(y)--(z)"},
        Term{"guard of an equality",
             "<condition><text>x==y</text><structure><equality>" + sub(var("x")) + sub(var("y")) +
                 "</equality></structure></condition>",
             "(x)==(y)"},
        Term{"all ignores its sort", numberof(sub(num(1)) + sub("<all><usersort declaration=\"s\"/></all>")),
             "(1)`(all)"},
        Term{"tuple", "<tuple>" + sub(var("x")) + sub("<dotconstant/>") + sub(op("c-1")) + "</tuple>",
             "((x),(dot),(c_1))"},
        Term{"boolean operators",
             "<or>" +
                 sub("<and>" + sub("<not>" + sub("<booleanconstant value=\" true \"/>") + "</not>") +
                     sub("<imply>" + sub(var("a")) + sub(var("b")) + "</imply>") + "</and>") +
                 sub("<inequality>" + sub(var("x")) + sub(var("y")) + "</inequality>") + "</or>",
             "((!(true))&&((a)->(b)))||((x)!=(y))"},
        Term{"comparisons, both spellings",
             "<tuple>" + sub("<lessthan>" + sub(var("a")) + sub(var("b")) + "</lessthan>") +
                 sub("<lt>" + sub(var("a")) + sub(var("b")) + "</lt>") +
                 sub("<leq>" + sub(var("a")) + sub(var("b")) + "</leq>") +
                 sub("<greaterthan>" + sub(var("a")) + sub(var("b")) + "</greaterthan>") +
                 sub("<greaterthanorequal>" + sub(var("a")) + sub(var("b")) + "</greaterthanorequal>") + "</tuple>",
             "(((a)<(b)),((a)<(b)),((a)<=(b)),((a)>(b)),((a)>=(b)))"},
        Term{"arithmetic",
             "<addition>" + sub("<mult>" + sub(num(2)) + sub(var("x")) + "</mult>") +
                 sub("<mod>" + sub("<div>" + sub(var("y")) + sub(num(3)) + "</div>") + sub(num(4)) + "</mod>") +
                 "</addition>",
             "((2)*(x))+(((y)/(3))%(4))"},
        Term{"subtraction", "<subtraction>" + sub(var("x")) + sub(num(1)) + "</subtraction>", "(x)-(1)"},
        Term{"successor and predecessor",
             "<tuple>" + sub("<successor>" + sub(var("x")) + "</successor>") +
                 sub("<predecessor>" + sub(var("x")) + "</predecessor>") + "</tuple>",
             "(((+(x))),((-(x))))"},
        Term{"sorts", "<productsort><usersort declaration=\"A\"/><usersort declaration=\"B-1\"/></productsort>",
             "PROD(A,B_1)"},
        Term{"enumeration", "<cyclicenumeration><feconstant id=\"a\"/><feconstant id=\"1b\"/></cyclicenumeration>",
             "CYCLIC_ENUM_T{a,_1b}"},
        Term{"a joined list keeps the place of a foreign child",
             "<finiteenumeration><feconstant id=\"a\"/><x/><feconstant id=\"b\"/></finiteenumeration>",
             "FINITE_ENUM_T{a,,b}"},
        Term{"dot and bool", "<structure><dot/><bool/></structure>", "DOT_T{dot}BOOL_T{false, true}"},
        Term{"an element without a case yields nothing", "<graphics><text>x</text></graphics>", ""}),
    [](const testing::TestParamInfo<Term>& info) {
      // The index keeps names unique even if two descriptions turn into the same letters. The
      // third row becomes 2_numberof_repeats_the_count.
      std::string name = std::to_string(info.index) + "_";
      // GoogleTest accepts only letters, digits and underscores in a name. The cast is needed
      // because isalnum is undefined for a negative char.
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

struct Unsupported {
  std::string xml;
  std::string message;
};

// This plain test can share the name PnmlTerm with the fixture above, since the parameterised
// cases run under the prefix Terms/.
TEST(PnmlTerm, UnsupportedElementsRaise) {
  // The messages are compared word for word. The first row nests the element inside a numberof, so
  // it also shows that the exception passes out through the enclosing elements. The empty numberof
  // and equality are known elements that fail only for lack of children.
  const Unsupported cases[] = {
      {numberof(sub(num(1)) + sub("<empty/>")), "multiset empty !?"},
      {"<scalarproduct/>", "multiset scalarproduct !?"},
      {"<cardinality/>", "multiset cardinality !?"},
      {"<cardinalityof/>", "multiset cardinalityof !?"},
      {"<contains/>", "multiset contains !?"},
      {"<numberof/>", "multiset numberof has no children !?"},
      {"<equality/>", "operator equality has no operand !?"},
      {"<namedsort id=\"R\"><finiteintrange start=\"1\" end=\"3\"/></namedsort>", "sort not supported: finiteintrange"},
      {"<namedsort id=\"P\"><partition/></namedsort>", "sort not supported: partition"},
      {"<string/>", "sort not supported: string"},
      {"<list/>", "sort not supported: list"},
  };
  for (const Unsupported& c : cases) {
    try {
      textOf(c.xml);
      // Reached only when no exception came. An exception of another type is not caught here and
      // would end the test before the remaining rows.
      ADD_FAILURE() << c.xml << ": no exception";
    } catch (const vesk::exc::ParseExc& e) {
      EXPECT_EQ(e.getMsg(), c.message) << c.xml;
    }
  }
}

// One document covers both the full and the sparse form of each element: F has no name attribute,
// q no marking, u no guard, a2 no inscription, and y is declared only as the parameter of an
// operator.
TEST(PnmlSymmetricNet, DeclarationsPlacesGuardsAndInscriptions) {
  const std::string text =
      "<?xml version=\"1.0\"?><pnml><net id=\"S\" type=\"http://www.pnml.org/version-2009/grammar/symmetricnet\">"
      "<declaration><structure><declarations>"
      "<namedsort id=\"C\" name=\"C\"><cyclicenumeration><feconstant id=\"a\"/><feconstant id=\"b\"/>"
      "<feconstant id=\"c\"/></cyclicenumeration></namedsort>"
      "<namedsort id=\"F\"><finiteenumeration><feconstant id=\"f1\"/></finiteenumeration></namedsort>"
      "<namedsort id=\"D\"><dot/></namedsort>"
      "<namedsort id=\"B\"><bool/></namedsort>"
      "<namedsort id=\"P\"><productsort><usersort declaration=\"C\"/><usersort declaration=\"D\"/></productsort>"
      "</namedsort>"
      "<variabledecl id=\"x\" name=\"x\"><usersort declaration=\"C\"/></variabledecl>"
      "<namedoperator id=\"op\"><parameter><variabledecl id=\"y\"><usersort declaration=\"C\"/></variabledecl>"
      "</parameter></namedoperator>"
      "</declarations></structure></declaration>"
      "<page id=\"g\">"
      "<place id=\"p\"><type><text>C</text><structure><usersort declaration=\"C\"/></structure></type>"
      "<hlinitialMarking><text>1'a</text><structure>" +
      numberof(sub(num(2)) + sub(op("a"))) +
      "</structure></hlinitialMarking></place>"
      "<place id=\"q\"><type><structure><usersort declaration=\"C\"/></structure></type></place>"
      "<transition id=\"t\"><condition><structure><equality>" +
      sub(var("x")) + sub(var("y")) +
      "</equality></structure></condition></transition>"
      "<transition id=\"u\"/>"
      "<arc id=\"a1\" source=\"p\" target=\"t\"><hlinscription><structure>" +
      numberof(sub(num(1)) + sub(var("x"))) +
      "</structure></hlinscription></arc>"
      "<arc id=\"a2\" source=\"u\" target=\"q\"/>"
      "</page></net></pnml>";
  TempDir dir;
  writeFile(dir.file("s.pnml"), text);
  vesk::andl::simple_net_builder b;
  // Whatever the parser prints on standard output is collected and dropped, to keep it out of the
  // test log.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(vesk::pnml::parser(b).parse(dir.file("s.pnml")));
  testing::internal::GetCapturedStdout();
  const auto net = b.get();
  EXPECT_EQ(net->type_, vesk::andl::NetType::colpn);

  std::vector<std::string> sets;
  for (const auto& c : net->colorsets_) {
    // The type is printed as its number, and the cyclic flag is added only when set, so its
    // absence is checked too.
    sets.push_back(c->name_ + " " + c->definition_ + " " + std::to_string(c->type_) + (c->cyclic_ ? " cyclic" : ""));
  }
  // The enumeration prefixes seen in the term cases are gone here: CYCLIC_ENUM_T{a,b,c} is stored
  // as {a,b,c} plus the cyclic flag. BOOL_T and PROD stay in the definition. The order is that of
  // the declarations.
  EXPECT_EQ(sets, (std::vector<std::string>{"C {a,b,c} 2 cyclic", "F {f1} 2", "D {dot} 0", "B BOOL_T{false, true} 1",
                                            "P PROD(C,D) 1"}));
  std::vector<std::string> vars;
  for (const auto& v : net->variables_) vars.push_back(v->name_ + ":" + v->colorset_);
  // The operator's parameter y ends up as an ordinary variable of the net, next to x.
  EXPECT_EQ(vars, (std::vector<std::string>{"x:C", "y:C"}));

  std::vector<std::string> places;
  for (const auto& p : net->places_) places.push_back(p->name_ + " " + p->colorset_ + " " + p->marking_);
  // A place without an initial marking gets 0`all.
  EXPECT_EQ(places, (std::vector<std::string>{"p C (2)`(a)", "q C 0`all"}));

  std::vector<std::string> transitions;
  for (const auto& t : net->transitions_) {
    std::string s = t->name_ + " " + t->guard_;
    // The arc from p to t shows up as an update of t with a minus, the arc from u to q as one of u
    // with a plus.
    for (const auto& u : *t->updates_) s += " " + std::string(1, u->op_) + u->place_ + ":" + u->value_;
    transitions.push_back(s);
  }
  // The guard of u is empty, which leaves two spaces before its update. Its arc has no inscription
  // and therefore the value 1.
  EXPECT_EQ(transitions, (std::vector<std::string>{"t [(x)==(y)] -p:(1)`(x)", "u  +q:1"}));
}

}  // namespace
