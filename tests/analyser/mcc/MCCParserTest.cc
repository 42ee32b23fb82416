/*
 * Checks how the XML reader turns property sets into CTL formulas and their ids. The tests build
 * small XML texts with the helpers below, read them against a tiny net through w.read or
 * parseMCCFile, and inspect the two lists that come back in step: formula trees by their tokens
 * and labels, ids by their order. That order goes by the number of names a property holds, so many
 * expected lists differ from the order in the file. Bad properties are traced by what the reader
 * prints to stdout and stderr, hence the captures around the reads.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "MccWorld.h"
#include "analyser/ctl/CTLLabel.h"
#include "common/exc/Exc.h"
#include "common/functions/Function.h"

using namespace kelvor::test;

namespace {

// p -> q -> r, two tokens on r go back to p, two on q end in d (a
// deadlock). Reachable: p + q + r + 2d = 2.
const char* kNet =
    "pn [cd] {\nplaces:\n  p = 2; q = 0; r = 0; d = 0;\ntransitions:\n"
    "  t1 : [p >= 1] : [p - 1] & [q + 1];\n"
    "  t2 : [q >= 1] : [q - 1] & [r + 1];\n"
    "  back : [r >= 2] : [r - 2] & [p + 2];\n"
    "  kill : [q >= 2] : [q - 2] & [d + 1];\n}\n";

// Names are split at white space and go into one element: "p q" asks for the tokens of p and q
// together, an empty string gives an element without places.
std::string tokens(const std::string& places) {
  std::string s = "<tokens-count>";
  std::istringstream in(places);
  std::string p;
  while (in >> p) s += "<place>" + p + "</place>";
  return s + "</tokens-count>";
}
std::string constant(int c) { return "<integer-constant>" + std::to_string(c) + "</integer-constant>"; }
std::string le(const std::string& a, const std::string& b) { return "<integer-le>" + a + b + "</integer-le>"; }
std::string fireable(const std::string& t) { return "<is-fireable><transition>" + t + "</transition></is-fireable>"; }

std::string text(const F& f) {
  std::ostringstream out;
  // The expected strings in the tests are the bracketed form this operator prints, so a change of
  // that form shows up there.
  out << *f.getRep();
  return out.str();
}

std::vector<std::string> idsOf(const IdList& ids) { return {ids.begin(), ids.end()}; }

// Stdout is compared as a whole against this line, so its leading newline and the blank line after
// it count.
std::string failedLine(const std::string& id) { return "\nFORMULA " + id + " CANNOT_COMPUTE\n\n"; }

std::string repeated(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

}  // namespace

TEST(MCCParser, FormulaShapesAndOrderByNamedNodes) {
  MccWorld w(kNet);
  FormulaList formulas;
  IdList ids;
  testing::internal::CaptureStdout();
  w.read(
      propertySet(property("A", "<all-paths><globally>" + le(tokens("p q"), tokens("r")) + "</globally></all-paths>") +
                  property("B", "<exists-path><finally>" + fireable("kill") + "</finally></exists-path>") +
                  property("C", "<exists-path><finally><deadlock/></finally></exists-path>") +
                  property("D", "<all-paths><next><negation>" + le(constant(1), tokens("q")) +
                                    "</negation></next></all-paths>") +
                  property("E", "<all-paths><until><before>" + fireable("t1") + "</before><reach>" + fireable("t2") +
                                    "</reach></until></all-paths>") +
                  property("F", "<is-fireable></is-fireable>")),
      formulas, ids);
  // Nothing but the two progress lines may appear: "F", an "is-fireable" without a transition, is
  // a valid property and gets no CANNOT_COMPUTE line.
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "parse formulas\nformulas created successfully\n");
  // Counts: A 3, B 1, C 0, D 1, E 2, F 0; equal counts keep file order.
  EXPECT_EQ(idsOf(ids), (std::vector<std::string>{"C", "F", "B", "D", "E", "A"}));
  // An assertion, because the six formulas are indexed below.
  ASSERT_EQ(formulas.size(), 6u);
  std::vector<F> f(formulas.begin(), formulas.end());
  // The formulas stand in the order of the ids, so f[0] is "C", f[1] is "F", f[2] is "B" and f[5]
  // is "A". A child is handed out as a bare rep and wrapped in F again to read its token.
  EXPECT_EQ(f[0].getToken(), F::EF);
  EXPECT_EQ(F(f[0].getRep()->getDown()).getToken(), F::DEADLOCK);
  EXPECT_TRUE(f[1].isFalse());
  EXPECT_EQ(f[2].getToken(), F::EF);
  EXPECT_EQ(F(f[2].getRep()->getDown()).getToken(), F::IS_FIREABLE);
  EXPECT_EQ(f[3].getToken(), F::AX);
  EXPECT_EQ(F(f[3].getRep()->getDown()).getToken(), F::NEG);
  // The two operands of an until hang at getDown() and getRight() of the same node.
  EXPECT_EQ(f[4].getToken(), F::AU);
  EXPECT_EQ(F(f[4].getRep()->getDown()).getToken(), F::IS_FIREABLE);
  EXPECT_EQ(F(f[4].getRep()->getRight()).getToken(), F::IS_FIREABLE);
  EXPECT_EQ(f[5].getToken(), F::AG);
  const F cmp(f[5].getRep()->getDown());
  ASSERT_EQ(cmp.getToken(), F::COMPARISON);
  // A comparison takes two levels: the COMPARISON node has the LE node below it, and the label of
  // that node holds the functions of both sides.
  EXPECT_EQ(F(cmp.getRep()->getDown()).getToken(), F::LE);
  // One place is the plain variable, two are their sum.
  const auto& label =
      static_cast<const kelvor::ctl::CTLLabel<vesk::il::ILFormula>&>(*cmp.getRep()->getDown()->getLabel());
  EXPECT_FALSE(label.getLeftFunction()->isVariable());
  EXPECT_TRUE(label.getRightFunction()->isVariable());
  EXPECT_EQ(label.getRightFunction()->getVarName(), "r");
  std::set<std::string> names;
  // getVariables adds the names to the set it is given, so the set hides the order and any
  // repetition of the places in the sum.
  label.getLeftFunction()->getVariables(names);
  EXPECT_EQ(names, (std::set<std::string>{"p", "q"}));
}

TEST(MCCParser, IsFireableOfSeveralTransitionsIsTheirDisjunction) {
  MccWorld w(kNet);
  FormulaList formulas;
  IdList ids;
  w.read(propertySet(property("X",
                              "<is-fireable><transition>t1</transition><transition>t2</transition>"
                              "<transition>kill</transition></is-fireable>")),
         formulas, ids);
  ASSERT_EQ(formulas.size(), 1u);
  // The disjunction grows to the left in file order: t1 | t2 is built first and becomes the left
  // operand of the one with kill. Each further transition therefore adds a level of depth.
  EXPECT_EQ(text(formulas.front()), "[[IS_FIREABLE [t1] | IS_FIREABLE [t2]] | IS_FIREABLE [kill]]");
}

// The zero-suppressed reader builds the same formulas over boolean atoms;
// "is-fireable" of no transition is the boolean false.
TEST(MCCParser, ZbddReaderStartsFromTheBooleanFalse) {
  // A single token moves between a and b, so no place ever holds more than 1, as these diagrams
  // need.
  ZbddMccWorld w(
      "pn [s] {\nplaces:\n  a = 1; b = 0;\ntransitions:\n"
      "  t1 : [a >= 1] : [a - 1] & [b + 1];\n  t2 : [b >= 1] : [b - 1] & [a + 1];\n}\n");
  ZbddMccWorld::Formulas formulas;
  IdList ids;
  w.read(propertySet(property("none", "<is-fireable></is-fireable>") +
                     property("both",
                              "<is-fireable><transition>t1</transition><transition>t2</transition>"
                              "</is-fireable>")),
         formulas, ids);
  // "none" holds no name and "both" holds two, so "none" is formulas.front() and "both" is
  // formulas.back() below.
  ASSERT_EQ(idsOf(ids), (std::vector<std::string>{"none", "both"}));
  const ZbddMccWorld::Formula none = formulas.front();
  ASSERT_EQ(none.getToken(), ZbddMccWorld::Formula::ATOM);
  const vesk::bl::BLFormula* atom =
      static_cast<const kelvor::ctl::CTLLabel<vesk::bl::BLFormula>&>(*none.getRep()->getLabel()).getAtom();
  ASSERT_NE(atom, nullptr);
  EXPECT_EQ(atom->getToken(), vesk::bl::BLFormula::FALSE_);
  // text() takes the other formula type, F, so this formula is printed by hand.
  std::ostringstream both;
  both << *formulas.back().getRep();
  EXPECT_EQ(both.str(), "[IS_FIREABLE [t1] | IS_FIREABLE [t2]]");
}

TEST(MCCParser, PlaceBoundRegisteredOnceAndSwitchesRestored) {
  MccWorld w(kNet);
  // Both switches get a known value before the read, and opposite ones, so that the checks after
  // it can tell restored switches from ones the reader left changed.
  w.builder.setImmediateSubstitution(true);
  w.builder.setStackMode(false);
  FormulaList formulas;
  IdList ids;
  const std::string bound = "<place-bound><place>p</place><place>q</place></place-bound>";
  testing::internal::CaptureStderr();
  // The bad property stands between two good ones, so the switches have to survive a property that
  // is given up halfway as well.
  w.read(
      propertySet(property("U1", bound) + property("bad", le(tokens("nowhere"), constant(1))) + property("U2", bound)),
      formulas, ids);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(idsOf(ids), (std::vector<std::string>{"U1", "U2"}));
  EXPECT_TRUE(w.builder.immediateSubstitution());
  EXPECT_FALSE(w.builder.stackMode());
  // Both properties ask for the same bound and so share one registry entry. Its name joins the
  // places with commas, without blanks, in the order of the XML.
  const auto* entry = vesk::functions::fReg().lookUpFunction("place_bound(p,q)");
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->function()->isValue());
  // No bound has been computed in this test; the 0 is what the reader enters. The largest value of
  // p + q in this net would be 2.
  EXPECT_EQ(entry->function()->getValue(), 0.0);
  // The name stays a name in the formula, for the value set later.
  EXPECT_EQ(formulas.front().getToken(), F::FUNCTION);
  const auto& label =
      static_cast<const kelvor::ctl::CTLLabel<vesk::il::ILFormula>&>(*formulas.front().getRep()->getLabel());
  ASSERT_TRUE(label.getLeftFunction()->isVariable());
  EXPECT_EQ(label.getLeftFunction()->getVarName(), "place_bound(p,q)");
}

// Each bad property is dropped with its message and answered with its
// CANNOT_COMPUTE line; the good ones around it stay.
TEST(MCCParser, MalformedPropertiesAreDroppedWithTheirMessage) {
  struct Case {
    // Names the case in the trace of a failure; it plays no part in the check.
    const char* what;
    // Goes into the property "bad", which stands between the two good ones.
    std::string formula;
    // Some part of the text expected on stderr, not the whole message.
    const char* message;
  };
  // The last case lies one above the limit, with 10001 transitions; IsFireableUpToTheBoundIsRead
  // covers the 10000 that are still read.
  const Case cases[] = {
      {"unknown place", le(tokens("nowhere"), constant(1)), "'nowhere' is no valid id!"},
      {"unknown transition", fireable("fly"), "'fly' is no valid id!"},
      {"a name that is only a prefix", fireable("t"), "'t' is no valid id!"},
      {"number that is none", le(tokens("p"), "<integer-constant>two</integer-constant>"), "'two' is no integer"},
      {"number with a tail", le(tokens("p"), "<integer-constant>2x</integer-constant>"), "'2x' is no integer"},
      {"negation of two", "<negation>" + fireable("t1") + fireable("t2") + "</negation>", "exactly one operand"},
      {"conjunction of one", "<conjunction>" + fireable("t1") + "</conjunction>", "exactly two operands"},
      {"text operand", "<negation>t1</negation>", "holds text"},
      {"unknown boolean element", "<negation><maybe/></negation>", "'maybe' is no boolean formula"},
      {"no path formula", "<all-paths>" + fireable("t1") + "</all-paths>", "'is-fireable' is no path formula"},
      {"unknown integer element", "<integer-product/>", "'integer-product' is no integer expression"},
      {"difference of one", "<integer-difference>" + constant(1) + "</integer-difference>", "exactly two operands"},
      {"tokens of nothing", le("<tokens-count></tokens-count>", constant(1)), "names no place"},
      {"place list with another element", le("<tokens-count><transition>t1</transition></tokens-count>", constant(1)),
       "may only hold 'place' elements"},
      // Every transition makes the disjunction one level deeper.
      {"is-fireable beyond the depth the checker takes",
       "<is-fireable>" + repeated("<transition>t1</transition>", 10001) + "</is-fireable>",
       "'is-fireable' names more than 10000 transitions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MccWorld w(kNet);
    FormulaList formulas;
    IdList ids;
    // The captures start after the world is built, so that its own output cannot mix with the
    // reader's, which is compared in full.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    w.read(
        propertySet(property("good1", fireable("t1")) + property("bad", c.formula) + property("good2", "<deadlock/>")),
        formulas, ids);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    // The failed line stands between the two progress lines, so it is printed while the list is
    // still being read.
    EXPECT_EQ(out, "parse formulas\n" + failedLine("bad") + "formulas created successfully\n");
    // "good2" is a deadlock and holds no name, "good1" holds one, so the two change places.
    EXPECT_EQ(idsOf(ids), (std::vector<std::string>{"good2", "good1"}));
    EXPECT_EQ(formulas.size(), 2u);
    // rfind with position 0 tests for a prefix: the report has to open stderr. Properties are
    // counted from 0, which makes "bad" number 1.
    EXPECT_EQ(err.rfind("error, while parsing formula #1\n", 0), 0u) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST(MCCParser, PropertyShapesThatAreSkippedOrRejected) {
  MccWorld w(kNet);
  FormulaList formulas;
  IdList ids;
  // Has two children where the others have three. It is answered with its failed line but leaves
  // nothing on stderr.
  const std::string noDescription = "<property><id>two</id><formula><deadlock/></formula></property>";
  // The third child is called "formulas" instead of "formula".
  const std::string notFormula = "<property><id>nf</id><description/><formulas><deadlock/></formulas></property>";
  const std::string twoFormulas =
      "<property><id>tf</id><description/><formula><deadlock/><deadlock/></formula></property>";
  // The id is a single blank, which trimming leaves empty, so no result line could name this
  // property.
  const std::string emptyId = "<property><id> </id><description/><formula><deadlock/></formula></property>";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // All children of the root are counted, from 0: the comment-free element is #0, then "two" #1,
  // "nf" #2, "tf" #3, the blank id #4 and "ok" #5. The checks on stderr below rest on these
  // numbers.
  w.read(propertySet("<comment-free>x</comment-free>" + noDescription + notFormula + twoFormulas + emptyId +
                     property("ok", "<deadlock/>")),
         formulas, ids);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(idsOf(ids), (std::vector<std::string>{"ok"}));
  // Every property with an id is answered; one without has nothing to name.
  EXPECT_EQ(out, "parse formulas\n" + failedLine("two") + failedLine("nf") + failedLine("tf") +
                     "formulas created successfully\n");
  // A child that is no property and a property of two children are skipped
  // without a word; the others are reported by their index.
  EXPECT_EQ(err.find("formula #0"), std::string::npos);
  EXPECT_EQ(err.find("formula #1"), std::string::npos);
  EXPECT_NE(err.find("formula #2\n"), std::string::npos);
  EXPECT_NE(err.find("formula #3\n"), std::string::npos);
  EXPECT_NE(err.find("formula #4\n"), std::string::npos);
  EXPECT_EQ(err.find("formula #5"), std::string::npos);

  // Another root gives nothing and is no error.
  FormulaList none;
  IdList noIds;
  testing::internal::CaptureStderr();
  // The property inside is well formed; the name of the root alone decides that nothing is read.
  w.read("<properties>" + property("x", "<deadlock/>") + "</properties>", none, noIds);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(noIds.empty());
}

TEST(MCCParser, IsFireableUpToTheBoundIsRead) {
  MccWorld w(kNet);
  FormulaList formulas;
  IdList ids;
  // The same transition is listed 10000 times. The limit counts list entries, not different names:
  // 10001 times t1 is refused among the malformed cases.
  w.read(
      propertySet(property("X", "<is-fireable>" + repeated("<transition>t1</transition>", 10000) + "</is-fireable>")),
      formulas, ids);
  EXPECT_EQ(idsOf(ids), (std::vector<std::string>{"X"}));
}

TEST(MCCParser, IdTrimmedNamesNormalised) {
  // A name that is no identifier is looked up as the readers spell it.
  MccWorld w("pn [n] {\nplaces:\n  _1a = 1;\ntransitions:\n  go : [_1a >= 1] : [_1a - 1];\n}\n");
  FormulaList formulas;
  IdList ids;
  w.read(propertySet("<property>\n  <id>\n   spaced id \n  </id><description>x</description><formula>" +
                     le(tokens("1a"), constant(0)) + "</formula></property>"),
         formulas, ids);
  // White space around the id goes, the blank inside stays. That the property is kept at all shows
  // that "1a" was found as the place _1a, since an unknown name would have dropped it.
  EXPECT_EQ(idsOf(ids), (std::vector<std::string>{"spaced id"}));
}

TEST(MCCParser, ColouredNameDenotesItsUnfoldedPlacesOnly) {
  // cp_a and cp_b were unfolded from "cp"; cpx only begins with the name.
  auto edit = [](vesk::andl::Net& net) {
    // Marks the two unfolded places with 2, the length of "cp". The place cpx gets no mark, so the
    // name "cp" must not reach it although its spelling begins alike.
    for (auto& p : net.places_)
      if (p->name_ == "cp_a" || p->name_ == "cp_b") p->prefix_ = 2;
  };
  MccWorld w(
      "pn [c] {\nplaces:\n  cp_a = 1; cp_b = 0; cpx = 3;\ntransitions:\n"
      "  t : [cp_a >= 1] : [cp_a - 1] & [cp_b + 1];\n}\n",
      false, "0", edit);
  FormulaList formulas;
  IdList ids;
  w.read(propertySet(property("sum", le(tokens("cp"), constant(1))) + property("one", le(tokens("cpx"), constant(3)))),
         formulas, ids);
  // "sum" comes first in the file and holds a single place element, yet it ends up last: "cp"
  // counts as the two places it unfolds to, "cpx" as one.
  ASSERT_EQ(idsOf(ids), (std::vector<std::string>{"one", "sum"}));
  const auto& label =
      static_cast<const kelvor::ctl::CTLLabel<vesk::il::ILFormula>&>(*formulas.back().getRep()->getDown()->getLabel());
  std::set<std::string> names;
  label.getLeftFunction()->getVariables(names);
  EXPECT_EQ(names, (std::set<std::string>{"cp_a", "cp_b"}));
}

TEST(MCCParser, UnreadableFileLeavesTheListsAlone) {
  MccWorld w(kNet);
  // Both lists start with an entry, so a reader that clears them before it fails is caught as well
  // as one that adds to them.
  FormulaList formulas{F::create(true)};
  IdList ids{"kept"};
  testing::internal::CaptureStdout();
  EXPECT_THROW(w.mcc.parseMCCFile(w.net.get(), w.dir.file("missing.xml"), formulas, ids), vesk::exc::Exc);
  const std::string path = w.dir.file("broken.xml");
  // The tags are never closed, so the file exists but is not well-formed XML, unlike the missing
  // one above.
  writeFile(path, "<property-set><property>");
  EXPECT_THROW(w.mcc.parseMCCFile(w.net.get(), path, formulas, ids), vesk::exc::Exc);
  // Both failures come before the first progress line is printed.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(formulas.size(), 1u);
  EXPECT_EQ(idsOf(ids), (std::vector<std::string>{"kept"}));
}
