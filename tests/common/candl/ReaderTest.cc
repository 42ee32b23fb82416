/*
 * Checks what the CANDL parser makes of whole net texts. Apart from the last two cases, which
 * drive the parser directly, each text goes through readText, which writes it to a temporary file,
 * parses it and returns the builder calls, the exception message and the error stream for
 * comparison. RecordingBuilder turns each call into a line of text, so an expected reading is a
 * plain list of strings; cases about the finished net pass a simple_net_builder instead. Column
 * and current kinds live in globals that outlast a reading, so newRun must set them before a text
 * whose columns or kinds are compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/andl/builder.h"
#include "common/andl/simple_net_builder.h"
#include "common/candl/candl_globals.h"
#include "common/candl/candl_parser.h"
#include "common/exc/Exc.h"
#include "support/Bounded.h"
#include "support/TempDir.h"

using kelvor::test::TempDir;
using vesk::candl::candl_parser;
using Log = std::vector<std::string>;

namespace {

using namespace vesk::andl;

// Puts the separator between items and not after them, so empty items stay visible: {"", "3"}
// gives "|3". An empty list and a list of one empty string both give "", which is why constants
// are logged with their count as well.
template <class C, class F>
std::string joined(const C& items, F&& show) {
  std::string s;
  bool first = true;
  for (const auto& i : items) {
    if (!first) s += "|";
    first = false;
    s += show(i);
  }
  return s;
}

std::string same(const std::string& s) { return s; }

// Writes a transition as one line so that a whole reading can be compared as strings. Conditions
// and updates are optional lists, and a missing one prints "absent", which differs from the blank
// an empty list would leave. Each condition becomes [place,kind,value]; "[p >= {x}]" reads as
// [p,4,x].
std::string describe(const Transition& t) {
  std::ostringstream s;
  s << "transition " << t.name_ << " kind=" << static_cast<int>(t.type_) << (t.reversible_ ? " rev" : "");
  if (!t.guard_.empty()) s << " guard=" << t.guard_;
  s << " cond=";
  if (!t.conditions_) s << "absent";
  if (t.conditions_) {
    for (const auto& c : *t.conditions_) s << "[" << c->place_ << "," << int(c->type_) << "," << c->value_ << "]";
  }
  s << " upd=";
  if (!t.updates_) s << "absent";
  if (t.updates_) {
    for (const auto& u : *t.updates_) {
      // The operator follows the kind number without a comma, so "[p - {x}]" shows as [p,2-,x] and
      // "[q = {y}]" as [q,0=,y].
      s << "[" << u->place_ << "," << int(u->type_) << u->op_ << "," << u->value_ << "]";
    }
  }
  s << " fn=" << t.function_;
  return s.str();
}

// Logs every call it receives, in order; keeps the base bookkeeping.
class RecordingBuilder : public builder {
 public:
  // A reset call would show up as an extra entry. None of the expected lists contains one, so a
  // parser that called it would fail the comparison.
  void reset() override { log.push_back("reset"); }
  void setName(std::string name) override { log.push_back("setName " + name); }
  // The kind is logged as its enum number, so the expected texts depend on the numeric values of
  // NetType: 8 for colpn up to 15 for coltpn.
  void setType(NetType type) override { log.push_back("setType " + std::to_string(static_cast<int>(type))); }
  void addFunction(std::shared_ptr<Function> f) override {
    log.push_back("function " + f->name_ + "(" + f->params_ + ")=" + f->body_);
  }
  // The number of values stands before the colon to tell a constant without a value, "0:", from
  // one whose single value is empty, "1:".
  void addConstant(std::shared_ptr<Constant> c) override {
    log.push_back("constant " + c->name_ + " type=" + std::to_string(static_cast<int>(c->type_)) + " group=" +
                  c->group_ + " values=" + std::to_string(c->values_.size()) + ":" + joined(c->values_, same));
  }
  // Observers appear in several texts but in no expected list, so an observer handed to the
  // builder breaks the comparison.
  void addObserver(std::shared_ptr<Observer> o) override { log.push_back("observer " + o->name_); }
  void addPlace(std::shared_ptr<Place> p) override {
    log.push_back("place " + p->name_ + " kind=" + std::to_string(static_cast<int>(p->type_)) +
                  (p->fixed_ ? " fix" : "") + " cs=" + p->colorset_ + " marking=" + p->marking_);
  }
  void addTransition(std::shared_ptr<Transition> t) override { log.push_back(describe(*t)); }
  void addCoarse(std::shared_ptr<Coarse> c) override {
    log.push_back("coarse " + c->name_ + " kind=" + std::to_string(c->type_) + " members=" + joined(c->members_, same));
  }
  // Unlike the add calls, which end in the log, this one and registerGroup also run the base
  // version, so the names are registered as they would be with an ordinary builder.
  void registerValueSet(std::string name) override {
    log.push_back("valueset " + name);
    builder::registerValueSet(name);
  }
  void registerGroup(std::string name) override {
    log.push_back("group " + name);
    builder::registerGroup(name);
  }
  // Only the exception is marked: a colour set that is cyclic prints nothing extra, and "acyclic"
  // appears when the flag is off.
  void addColorset(std::shared_ptr<Colorset> c) override {
    log.push_back("colorset " + c->name_ + " kind=" + std::to_string(c->type_) + (c->cyclic_ ? "" : " acyclic") +
                  " def=" + c->definition_);
  }
  void addVariable(std::shared_ptr<Variable> v) override {
    log.push_back("variable " + v->name_ + " cs=" + v->colorset_);
  }
  // Parameters are pairs of colour set and name, joined as "C a|Dot b"; a function without
  // parameters leaves the field blank.
  void addColorFunction(std::shared_ptr<ColorFunction> f) override {
    log.push_back("colorfunction " + f->name_ + " cs=" + f->colorset_ + " params=" +
                  joined(f->params_, [](const auto& p) { return p.first + " " + p.second; }) + " body=" + f->body_);
  }
  // The arguments are left out because the mere presence of this entry, or of the next one, is
  // already a mismatch with the expected lists.
  void registerEnvironmentValue(std::string, std::string) override { log.push_back("registerEnvironmentValue"); }
  void setEnvironment(const vesk::misc::environment&) override { log.push_back("setEnvironment"); }

  Log log;
};

// The reader keeps the column and the current kinds from one reading to the
// next (a run reads one net); each case here stands for a run of its own.
void newRun() {
  candl_column = 0;
  candl_net_type = 0;
  candl_place_type = 0;
  candl_trans_type = 0;
  candl_observer_type = 2;
  candl_coarse_type = 2;
}

// Outcome of one reading. When an exception ends it, read keeps its initial false and message
// holds the text, so a test can tell a failure from a plain false result, where message stays
// empty.
struct Reading {
  bool read = false;
  std::string message;  // of the exception raised, empty when none was
  std::string printed;  // the error stream during the reading
  // Filled from the recorder made inside readText, hence empty when the caller supplied its own
  // builder. After an exception it still holds the calls made up to that point.
  Log calls;
};

// Runs one text through the parser as a fresh run. Without a builder from the caller the calls go
// to a local recorder; with one, the caller inspects that builder afterwards, so it must outlive
// this call.
Reading readText(const std::string& text, builder* into = nullptr) {
  TempDir dir;
  const std::string file = dir.file("net.candl");
  kelvor::test::writeFile(file, text);
  newRun();
  RecordingBuilder recorder;
  candl_parser parser(into ? *into : recorder);
  Reading r;
  // The capture spans the try block and is closed behind it, so that it ends both after a normal
  // reading and after an Exc. GoogleTest allows one capture of the error stream at a time, and one
  // left open would abort the next reading.
  testing::internal::CaptureStderr();
  try {
    r.read = parser.parse(file);
  } catch (const vesk::exc::Exc& e) {
    r.message = e.getMsg();
  }
  r.printed = testing::internal::GetCapturedStderr();
  r.calls = recorder.log;
  return r;
}

// The calls for a text that must read without a word on the error stream.
Log callsFor(const std::string& text) {
  const Reading r = readText(text);
  EXPECT_TRUE(r.read) << text;
  // Both texts must be empty, so one comparison of their concatenation covers them and shows
  // whichever is not.
  EXPECT_EQ(r.message + r.printed, "") << text;
  return r.calls;
}

// Builds the complete message including the final line break, so tests can compare for equality.
// The column is the one behind the offending token: in "pn [n] { }" the token "pn" is reported at
// column 2.
std::string parseError(int line, int column, const std::string& token) {
  return "CANDL: Parse error on the line " + std::to_string(line) + " column " + std::to_string(column) + " near \"" +
         token + "\"\n";
}

struct CallCase {
  std::string text;
  Log calls;
};

// Pins the order of calls: declarations arrive in file order, and kind and name of the net come
// last although they open the text. The large case touches each section once and shows the
// defaults: N has no group prefix and lands in "all" without a group call, whereas "g:" is
// registered and then holds for A, B and C until "all:" replaces it.
TEST(CandlReader, BuilderCallsFollowTheFile) {
  const std::vector<CallCase> cases = {
      {"colspn [] { }", {"setType 10", "setName "}},
      // "5." is one number; the joined name is the same.
      {"colpn [Phil-5.r2] { }", {"setType 8", "setName Phil-5.r2"}},
      {"colpn [a b] { }", {"setType 8", "setName ab"}},
      {"colspn [n] {\n"
       "functions: f(a, b) = a * b; g() = MassAction( 0.5 );\n"
       "constants: valuesets [slow : fast] int N = [fast = 3]; g: int A = 1; double B = 2.5; int C; all: int D = 4;\n"
       "colorsets: acyclic enum Col = {a, b}; C = {1..5}; string S = {x}; int I = {1..N};\n"
       "variables: Dot : x; C : y;\n"
       "colorfunctions: C f(C a, Dot b) { a }; Dot h() { dot };\n"
       "places: Dot p = 1; discrete: C q {fix} = 1`1 ++ 2`2; Dot r = 0;\n"
       "observers: place: o = p; o2 = q; transition: o3 = t;\n"
       "transitions: t {rev} {x > 1} : [p >= {x}] & [q < {1}] & [r = {x}] & [p {2}] : [p - {x}] & [r + {x}] & "
       "[q = {y}] : MassAction(1);\n"
       "  immediate: u : : ; v {x == 1} : : ; w {rev} : [p {x}] : ;\n"
       "coarse: place: K = [p : q]; L = r; transition: T = t; E = ;\n"
       "}",
       {"function f(a,b)=a*b",
        "function g()=MassAction(0.5)",
        "valueset slow",
        "valueset fast",
        "constant N type=0 group=all values=2:|3",
        "group g",
        "constant A type=0 group=g values=1:1",
        "constant B type=1 group=g values=1:2.5",
        "constant C type=0 group=g values=0:",
        "group all",
        "constant D type=0 group=all values=1:4",
        "colorset Col kind=2 acyclic def={a,b}",
        "colorset C kind=1 def={1..5}",
        "colorset S kind=3 def={x}",
        "colorset I kind=1 def={1..N}",
        "variable x cs=Dot",
        "variable y cs=C",
        "colorfunction f cs=C params=C a|Dot b body=a",
        "colorfunction h cs=Dot params= body=dot",
        "place p kind=0 cs=Dot marking=1",
        "place q kind=1 fix cs=C marking=1`1++2`2",
        "place r kind=1 cs=Dot marking=0",
        "transition t kind=1 rev guard=x>1 cond=[p,4,x][q,2,1][r,1,x][p,0,2] upd=[p,2-,x][r,1+,x][q,0=,y] "
        "fn=MassAction(1)",
        "transition u kind=2 cond=absent upd=absent fn=",
        "transition v kind=2 guard=x==1 cond=absent upd=absent fn=",
        "transition w kind=2 rev cond=[p,0,x] upd=absent fn=",
        "coarse K kind=0 members=p|q",
        "coarse L kind=0 members=r",
        "coarse T kind=1 members=t",
        "coarse E kind=1 members=",
        "setType 10",
        "setName n"}},
  };
  // callsFor also checks that the text reads without a message, so a failing case reports both the
  // reason and the differing list.
  for (const auto& c : cases) EXPECT_EQ(callsFor(c.text), c.calls) << c.text;
}

// Kinds of places and transitions: the net kind gives the defaults, and a
// prefix holds for every later declaration of its section.
TEST(CandlReader, NetKindsAndStickyKinds) {
  // The calls listed in a case stop short of the final setType and setName, which the loop adds
  // from kind. This keeps the table to the entries that differ.
  struct Case {
    std::string text;
    int kind;
    Log calls;
  };
  // Neither section has a kind prefix, so the kinds that reach the builder are those the net kind
  // implies. In colcpn, for instance, the place gets 2 and the transition 5.
  const std::string plain = " [n] { places: Dot p = 1; transitions: t : : ; }";
  // Takes the two expected default kinds and yields the log entries for the place and the
  // transition of the text above.
  const auto plainCalls = [](int place, int transition) {
    return Log{"place p kind=" + std::to_string(place) + " cs=Dot marking=1",
               "transition t kind=" + std::to_string(transition) + " cond=absent upd=absent fn="};
  };
  // The first eight rows cover the default kinds per net kind. The later rows start from a default
  // and change it: in the colhpn row p is 1 by default, "continuous:" makes q 2, and r, which has
  // no prefix of its own, stays 2.
  const std::vector<Case> cases = {
      {"colpn" + plain, 8, plainCalls(0, 0)},
      {"colxpn" + plain, 9, plainCalls(0, 0)},
      {"colspn" + plain, 10, plainCalls(0, 1)},
      {"colgspn" + plain, 11, plainCalls(0, 1)},
      {"colxspn" + plain, 12, plainCalls(0, 1)},
      {"colcpn" + plain, 13, plainCalls(2, 5)},
      {"colhpn" + plain, 14, plainCalls(1, 1)},
      {"coltpn" + plain, 15, plainCalls(0, 0)},
      {"colspn [n] { places: discrete: Dot p = 1; continuous: Dot q = 1; Dot r = 1; }",
       10,
       {"place p kind=1 cs=Dot marking=1", "place q kind=2 cs=Dot marking=1", "place r kind=2 cs=Dot marking=1"}},
      {"colhpn [n] { places: Dot p = 1; continuous: Dot q = 1; Dot r = 1; }",
       14,
       {"place p kind=1 cs=Dot marking=1", "place q kind=2 cs=Dot marking=1", "place r kind=2 cs=Dot marking=1"}},
      {"colpn [n] { transitions: t : : ; stochastic: u : : ; v : : ; immediate: w : : ; deterministic: x : : ; "
       "scheduled: y : : ; continuous: z : : ; z2 : : ; }",
       8,
       {"transition t kind=0 cond=absent upd=absent fn=", "transition u kind=1 cond=absent upd=absent fn=",
        "transition v kind=1 cond=absent upd=absent fn=", "transition w kind=2 cond=absent upd=absent fn=",
        "transition x kind=4 cond=absent upd=absent fn=", "transition y kind=3 cond=absent upd=absent fn=",
        "transition z kind=5 cond=absent upd=absent fn=", "transition z2 kind=5 cond=absent upd=absent fn="}},
      {"colcpn [n] { transitions: immediate: t : : ; u : : ; }",
       13,
       {"transition t kind=2 cond=absent upd=absent fn=", "transition u kind=2 cond=absent upd=absent fn="}},
      // Observers are read with their kinds but not handed on.
      {"colpn [n] { observers: transition: o = 1; o2 = 2; place: o3 = 3; coarse: transition: T = t; C = ; }",
       8,
       {"coarse T kind=1 members=t", "coarse C kind=1 members="}},
  };
  for (const auto& c : cases) {
    // The copy is needed because the table is const; the two closing calls are the same in form
    // for each row, with only the kind number differing.
    Log calls = c.calls;
    calls.push_back("setType " + std::to_string(c.kind));
    calls.push_back("setName n");
    EXPECT_EQ(callsFor(c.text), calls) << c.text;
  }
}

// A list in brackets is either named or positional. Named entries go to the position of their
// value set, slow being 0 and fast 1, so "[fast = 3]" leaves position 0 empty and gives "2:|3",
// and a repeated name keeps the later value. Once the first entry is positional, a later "b = 2"
// is kept as text, while a named list does not accept a bare value after it.
TEST(CandlReader, ConstantValues) {
  // Values of "int N" after the value sets slow and fast; "" for a parse error.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "0:"},
      {" = 3", "1:3"},
      {" = [fast = 3]", "2:|3"},
      {" = [fast = 3 : slow = 1 + 1]", "2:1+1|3"},
      {" = [slow = 1 : slow = 2]", "1:2"},
      {" = [other = 5]", "1:5"},  // a value set never registered stands at position 0
      {" = [4]", "1:[4]"},
      {" = [x] + 1", "1:[x]+1"},
      {" = [(4)]", "1:[(4)]"},
      {" = []", "1:"},
      {" = [:]", "2:|"},
      {" = [1::3]", "3:1||3"},
      {" = [1 : b = 2]", "2:1|b=2"},
      {" = [ : 2]", "2:|2"},
      {" = [x = 1 : 7]", ""},
      {" = [x = 1 : y]", ""},
      {" = [(1 : 2)]", ""},
      {" = [] + 1", ""},
  };
  for (const auto& [value, values] : cases) {
    const std::string text = "colpn [n] { constants: valuesets [slow : fast] int N" + value + "; }";
    // A valid expectation has a count and a colon, so an empty string is free to mean a parse
    // error.
    if (values.empty()) {
      const Reading r = readText(text);
      // Checks only the start of the message, since the column and the token differ from row to
      // row.
      EXPECT_EQ(r.message.rfind("CANDL: Parse error on the line 1 ", 0), 0u) << value << ": " << r.message;
      continue;
    }
    // The two value sets are registered before the constant arrives, and the constant carries the
    // group "all" because no group prefix was given.
    EXPECT_EQ(callsFor(text), (Log{"valueset slow", "valueset fast", "constant N type=0 group=all values=" + values,
                                   "setType 8", "setName n"}))
        << value;
  }
}

// Tokens are joined without separators, except where white space or a comment
// between two of them kept apart what the colour-expression language would
// read otherwise when written together.
TEST(CandlReader, ExpressionTexts) {
  // A space survives only where it was in the source and joining would change the reading: "x <
  // -y" keeps one because "<-" could be read differently, while "x<-y" had none and gets none. "0
  // 7" stays apart as two numbers, but "1 x" becomes "1x". A skipped character is not white space,
  // so "x$y" becomes "xy". A line break or a comment counts like a space.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"f ( x , 1 ) + y", "f(x,1)+y"},
      {"x > 1", "x>1"},
      {"{ a , b } ++ [ x ] y", "{a,b}++[x]y"},
      {"1`x ++ 2`y -- z", "1`x++2`y--z"},
      {"x < -y", "x< -y"},
      {"x<-y", "x<-y"},
      {"x < - y", "x< -y"},
      {"x <\n-y", "x< -y"},
      {"a - -b", "a- -b"},
      {"a--b", "a--b"},
      {"x + +y", "x+ +y"},
      {"x y", "x y"},
      {"x/* c */y", "x y"},
      {"x// c\ny", "x y"},
      {"x$y", "xy"},
      {"x \\in S", "x in S"},
      {"x < = 1", "x< =1"},
      {"x <= 1 & y != 2 | z == 3", "x<=1&y!=2|z==3"},
      {"a - > b", "a- >b"},
      {"a < -> b", "a< ->b"},
      {"a / * b", "a/ *b"},
      {"a / / b", "a/ /b"},
      {"1 .5", "1 .5"},
      {"1. 5", "1. 5"},
      {"1 . . 2", "1. . 2"},
      {"1 e5 + 1e5", "1 e5+1e5"},
      {"0 7", "0 7"},
      {"1 x", "1x"},
      {"1.e", "1.e"},
      {"a ||| b", "a|||b"},
      {"a | || b", "a| ||b"},
      {"\"ab\" \"c\" x", "\"ab\"\"c\"x"},
      {"( x ) ( y )", "(x)(y)"},
      {"a . b", "a.b"},
      {"! x ~ y @ z # w ^ v % u", "!x~y@z#w^v%u"},
  };
  // The marking of a place is used as the carrier because its text is not checked by the
  // colour-expression parser, so combinations such as "a / * b", which mean nothing as an
  // expression, still reach the builder.
  for (const auto& [marking, text] : cases) {
    EXPECT_EQ(callsFor("colpn [n] { places: Dot p = " + marking + "; }"),
              (Log{"place p kind=0 cs=Dot marking=" + text, "setType 8", "setName n"}))
        << marking;
  }
}

TEST(CandlReader, ParseErrors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"colpn [n] { ? }", parseError(1, 13, "?")},
      {"colpn [n] {\n\tplaces: ? }", parseError(2, 17, "?")},
      {"colpn [n] {\r\n  places: Dot p = 1 ? 2; }", parseError(3, 21, "?")},
      {"colpn [n] {", parseError(1, 11, "")},
      {"colpn [n] { /* x", parseError(1, 12, "")},
      {"pn [n] { }", parseError(1, 2, "pn")},
      {"colpn [a:b] { }", parseError(1, 9, ":")},
      {"colpn [n] { places: Dot p = 1; colorsets: C = {a}; }", parseError(1, 40, "colorsets")},
      {"colpn [n] { places: Dot p = 1; places: Dot q = 1; }", parseError(1, 37, "places")},
      {"colpn [n] { variables: Dot : x; colorsets: C = {a}; }", parseError(1, 41, "colorsets")},
      {"colpn [n] { constants: group g: int N; }", parseError(1, 28, "group")},
      {"colpn [n] { constants: int N = [x = 1 : 7]; }", parseError(1, 41, "7")},
      {"colpn [n] { transitions: t {x} {rev} : : ; }", parseError(1, 32, "{")},
      {"colpn [n] { transitions: t {rev} {rev} : : ; }", parseError(1, 37, "rev")},
      {"colpn [n] { transitions: t : [p] : ; }", parseError(1, 32, "]")},
      {"colpn [n] { transitions: t : : [p < {1}] ; }", parseError(1, 35, "<")},
      {"colpn [n] { observers: o = p; }", parseError(1, 24, "o")},
      {"colpn [n] { coarse: c = ; }", parseError(1, 21, "c")},
      {"colpn [n] { coarse: place: c; }", parseError(1, 29, ";")},
      {"colpn [n] { places: Dot p = f(); }", parseError(1, 31, ")")},
      {"colpn [n] { places: Dot p = [] + 1; }", parseError(1, 30, "]")},
      {"colpn [n] { places: Dot p = int; }", parseError(1, 31, "int")},
      {"colpn [n] { places: Dot p = a : b; }", parseError(1, 31, ":")},
      {"colpn [n] { places: Dot p = (a; }", parseError(1, 31, ";")},
      {"colpn [n] { places: p = 1; }", parseError(1, 23, "=")},
      {"colpn [n] { colorfunctions: C f(C) { a }; }", parseError(1, 34, ")")},
  };
  for (const auto& [text, message] : cases) {
    const Reading r = readText(text);
    // Compares the whole message, so a change in wording, position or token shows up here.
    EXPECT_EQ(r.message, message) << text;
    // Printed once, by the caller.
    EXPECT_EQ(r.printed, "") << text;
  }
}

// Colour-set definitions, variable types, guards and arc values are checked
// by the colour-expression parser: a failure is noted with the line and the
// joined text, and the parser's exception reaches the caller.
TEST(CandlReader, ColourExpressionsThatDoNotParse) {
  // The expression is the joined text as the colour-expression parser receives it, which may
  // differ from the source: "{x \in S}" is expected as "x in S".
  struct Case {
    std::string text;
    int line;
    std::string expression;
  };
  const std::vector<Case> cases = {
      {"colpn [n] { transitions: t {x ==} : : ; }", 1, "x=="},
      {"colpn [n] { colorsets: C = {a b}; }", 1, "{a b}"},
      {"colpn [n] {\nvariables:\n C D : x; }", 3, "C D"},
      {"colpn [n] { transitions: t : [p >= {1`}] : ; }", 1, "1`"},
      {"colpn [n] { transitions: t : : [p + {x ++}]; }", 1, "x++"},
      {"colpn [n] {\n transitions:\n t {rev} {x \\in S} : : ; }", 3, "x in S"},
  };
  for (const auto& c : cases) {
    const Reading r = readText(c.text);
    // The message begins with the place of the failure and names a token in between, so only its
    // fixed middle and this ending are compared.
    const std::string tail = "\"\n when parsing color expression <" + c.expression + ">\n";
    EXPECT_NE(r.message.find(" Parse exception: colexpr: Parse error  near \""), std::string::npos) << c.text;
    // Guards the subtraction below: with a shorter message the unsigned difference would wrap
    // around and substr would throw instead of reporting the case.
    ASSERT_GE(r.message.size(), tail.size()) << c.text;
    EXPECT_EQ(r.message.substr(r.message.size() - tail.size()), tail) << c.text;
    // The note alone: the exception is the caller's to print.
    EXPECT_EQ(r.printed, "in line : " + std::to_string(c.line) + " at color expression: " + c.expression + "\n")
        << c.text;
  }
  // For the first row the part from "colexpr: " onwards is compared in full. The input ends right
  // after "==", so the token named there is empty.
  const std::string first = readText(cases[0].text).message;
  const std::string expected = "colexpr: Parse error  near \"\"\n when parsing color expression <x==>\n";
  EXPECT_EQ(first.substr(first.find("colexpr: ")), expected);
  // Kept apart, the tokens of x < -y read as a comparison with -y.
  EXPECT_EQ(callsFor("colpn [n] { transitions: t {x < -y} : : ; }"),
            (Log{"transition t kind=0 guard=x< -y cond=absent upd=absent fn=", "setType 8", "setName n"}));
  // Markings, rates, function bodies, constant values and colour-function
  // bodies stay unchecked texts.
  EXPECT_EQ(callsFor("colpn [n] { functions: f() = x ==; constants: int N = 1 ++; "
                     "colorfunctions: C g() { x == }; places: Dot p = x ==; transitions: t : : : 1 ++; }"),
            (Log{"function f()=x==", "constant N type=0 group=all values=1:1++",
                 "colorfunction g cs=C params= body=x==", "place p kind=0 cs=Dot marking=x==",
                 "transition t kind=0 cond=absent upd=absent fn=1++", "setType 8", "setName n"}));
}

// Something after the closing brace is an error, but by then kind and name have been handed over:
// the log is complete although the reading failed. A caller therefore cannot take a named net as
// proof of a successful reading.
TEST(CandlReader, KindAndNameComeAfterTheLastBrace) {
  const Reading r = readText("colpn [n] { places: Dot p = 1; } x");
  EXPECT_EQ(r.message, parseError(1, 34, "x"));
  EXPECT_EQ(r.calls, (Log{"place p kind=0 cs=Dot marking=1", "setType 8", "setName n"}));
}

TEST(CandlReader, DeepNestingIsAnErrorNotACrash) {
  // Wraps the number 1 in the given count of parentheses, which makes the parser nest once per
  // pair.
  const auto nested = [](int depth) {
    return "colpn [n] { places: Dot p = " + std::string(depth, '(') + "1" + std::string(depth, ')') + "; }";
  };
  // 3000 levels must still read, and the text must keep each parenthesis. With 20000 the parser
  // has to give up with its ordinary error message; the column at which it does so is left open.
  const Log ok = callsFor(nested(3000));
  // Stops the test before ok[0] is used if the list came back shorter.
  ASSERT_EQ(ok.size(), 3u);
  EXPECT_EQ(ok[0], "place p kind=0 cs=Dot marking=" + std::string(3000, '(') + "1" + std::string(3000, ')'));
  EXPECT_EQ(readText(nested(20000)).message.rfind("CANDL: Parse error on the line 1 column ", 0), 0u);
}

// The builder rejects the third place since p already exists. Its message arrives without the
// parser's line and column, nothing is printed, and the first p and q remain in the net, so a
// failed reading leaves a partly filled builder behind.
TEST(CandlReader, BuilderFailuresPassThroughAndKeepEarlierElements) {
  simple_net_builder b;
  const Reading r = readText("colpn [n] { places: Dot p = 1; Dot q = 2; Dot p = 3; }", &b);
  EXPECT_EQ(r.message, "non unique identifier: p");
  EXPECT_EQ(r.printed, "");
  EXPECT_EQ(b.get()->places_.size(), 2u);
}

// The reader fills the net through the builder; the net holds every field.
TEST(CandlReader, BuildsTheInterchangeNet) {
  simple_net_builder b;
  const Reading r = readText(
      "colxspn [Net-1] { constants: valuesets [a : b] g: int N = [b = 2]; colorsets: acyclic enum C = {x, y};\n"
      "variables: C : v; colorfunctions: C next(C c) { c ++ 1 };\n"
      "places: C p {fix} = all; transitions: t {v == x} : [p >= {v}] : : MassAction(1); }",
      &b);
  // Ends the test with the parser's message if the reading failed, as the checks below would
  // otherwise run on an incomplete net.
  ASSERT_TRUE(r.read) << r.message;
  const Net& net = *b.get();
  EXPECT_EQ(net.type_, NetType::colxspn);
  EXPECT_EQ(net.name_, "Net-1");
  EXPECT_EQ(net.valuesets_, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(net.constants_.size(), 1u);
  EXPECT_EQ(net.constants_.front()->group_, "g");
  // Only b is given a value; a comes first in the value sets, so its position is filled with an
  // empty string.
  EXPECT_EQ(net.constants_.front()->values_, (std::vector<std::string>{"", "2"}));
  ASSERT_EQ(net.colorsets_.size(), 1u);
  EXPECT_EQ(net.colorsets_.front()->definition_, "{x,y}");
  EXPECT_EQ(net.colorsets_.front()->type_, 2);
  EXPECT_FALSE(net.colorsets_.front()->cyclic_);
  ASSERT_EQ(net.variables_.size(), 1u);
  EXPECT_EQ(net.variables_.front()->colorset_, "C");
  ASSERT_EQ(net.colorfunctions_.size(), 1u);
  EXPECT_EQ(net.colorfunctions_.front()->body_, "c++1");
  ASSERT_EQ(net.places_.size(), 1u);
  EXPECT_TRUE(net.places_.front()->fixed_);
  EXPECT_EQ(net.places_.front()->prefix_, 0u);
  ASSERT_EQ(net.transitions_.size(), 1u);
  const Transition& t = *net.transitions_.front();
  // The text has no kind prefix before t, so this is the default that the net kind colxspn
  // implies.
  EXPECT_EQ(t.type_, TrType::stochastic);
  EXPECT_EQ(t.guard_, "v==x");
  ASSERT_TRUE(t.conditions_);
  EXPECT_EQ(t.conditions_->size(), 1u);
  // The part between the second and third colon is empty, which leaves the list of updates unset
  // instead of creating an empty one.
  EXPECT_FALSE(t.updates_);
  EXPECT_EQ(t.function_, "MassAction(1)");
  EXPECT_TRUE(net.observers_.empty());
}

// The unfolder names a transition's line in its messages: the line of the
// name, whatever comments and line breaks come before or after it.
TEST(CandlReader, TransitionsKeepTheLineOfTheirName) {
  simple_net_builder b;
  const Reading r = readText(
      "colpn [n] { colorsets: C = {1..2}; variables: C : x;\n places: C p = all;\n"
      "transitions: a : [p >= {x}] : ;\n /* two\n lines */ b\n {x = 1}\n : [p >= {x}] : ; c : : ;\n}",
      &b);
  ASSERT_TRUE(r.read) << r.message;
  EXPECT_EQ(joined(b.get()->transitions_, [](const auto& t) { return t->name_ + ":" + std::to_string(t->line_); }),
            "a:3|b:5|c:7");
}

TEST(CandlReader, TheColumnIsNotResetBetweenReadings) {
  TempDir dir;
  kelvor::test::writeFile(dir.file("a.candl"), "colpn [a] { }");
  kelvor::test::writeFile(dir.file("b.candl"), "colpn [n] { ? }");
  // Called once for both readings on purpose. The first text is 13 characters long and has no line
  // break, so the second starts at column 13 and its "?", the 13th character, is reported at 26.
  newRun();
  RecordingBuilder b;
  candl_parser parser(b);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(parser.parse(dir.file("a.candl")));
  try {
    parser.parse(dir.file("b.candl"));
    // Reached only if no exception came. A recorded GoogleTest failure does not throw, so it
    // cannot be mistaken for the expected error.
    ADD_FAILURE() << "no parse error";
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_EQ(e.getMsg(), parseError(1, 26, "?"));
  }
  // The captured text is not compared, but the capture has to be closed before another test opens
  // one.
  testing::internal::GetCapturedStderr();
}

TEST(CandlReader, UnreadableFiles) {
  TempDir dir;
  RecordingBuilder b;
  candl_parser parser(b);
  testing::internal::CaptureStderr();
  // A file that cannot be opened is reported by the return value alone, without an exception or a
  // message.
  EXPECT_FALSE(parser.parse(dir.file("missing.candl")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // A directory opens but cannot be read: an exception, not the end of the run.
  testing::internal::CaptureStderr();
  try {
    parser.parse(dir.path().string());
    ADD_FAILURE() << "a directory was read";
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_NE(e.getMsg().find(" while reading " + dir.path().string()), std::string::npos) << e.getMsg();
  }
  testing::internal::GetCapturedStderr();
  // The same builder served both attempts, and neither got as far as a call on it.
  EXPECT_TRUE(b.log.empty());
  // A device of NUL bytes ends the reading instead of being skipped for ever.
  const std::string zero = dir.file("zero.candl");
  // The link gives the endless device an ordinary file name, which then appears in the expected
  // message.
  std::filesystem::create_symlink("/dev/zero", zero);
  const std::string message = kelvor::test::raisedWithin<vesk::exc::Exc>(20, [&] {
    newRun();
    testing::internal::CaptureStderr();
    parser.parse(zero);
  });
  EXPECT_EQ(message, "CANDL: NUL byte on the line 1 column 0 near \"\" while reading " + zero + "\n");
}

}  // namespace
