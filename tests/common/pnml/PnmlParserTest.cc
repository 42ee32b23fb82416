/*
 * Feeds short PNML texts to the parser and checks what it tells its builder. read() writes the
 * text to a temporary file, parses it with a RecordingBuilder and returns the logged calls, the
 * arcs of the transitions, the console output and the message of a failure. Arcs reach a
 * transition after it was handed to the builder, so they are collected in a second pass when the
 * parse is over. The last two tests use the real simple_net_builder instead.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "common/andl/Net.h"
#include "common/andl/builder.h"
#include "common/andl/simple_net_builder.h"
#include "common/exc/Exc.h"
#include "common/pnml/parser.h"
#include "support/TempDir.h"

using kelvor::test::TempDir;
using kelvor::test::writeFile;
using Log = std::vector<std::string>;

namespace {

// Gives " -p:1 +p:2" for a transition that takes one token from p and puts two back. The leading
// blank lets the text follow a name directly.
std::string updates(const vesk::andl::Transition& t) {
  std::string out;
  for (const auto& u : *t.updates_) out += " " + std::string(1, u->op_) + u->place_ + ":" + u->value_;
  return out;
}

// The conditions as the ANDL text writes them.
std::string conditions(const vesk::andl::Transition& t) {
  std::string out;
  // A transition may have no condition list at all, so the pointer is tested before the loop.
  if (!t.conditions_) return out;
  for (const auto& c : *t.conditions_) {
    // A condition of some other kind prints as "?", so it shows up in the comparison instead of
    // passing for a known one.
    const char* op = c->type_ == vesk::andl::CondType::less      ? " < "
                     : c->type_ == vesk::andl::CondType::atLeast ? " >= "
                                                                 : " ? ";
    out += " [" + c->place_ + op + c->value_ + "]";
  }
  return out;
}

// Logs every call; keeps the transitions so their arcs can be seen afterwards.
class RecordingBuilder : public vesk::andl::builder {
 public:
  // No expected log below contains this entry, so a parser that began to call reset() would fail
  // those comparisons.
  void reset() override { log.push_back("reset"); }
  void setName(std::string name) override { log.push_back("setName " + name); }
  void setType(vesk::andl::NetType type) override {
    // Enum values are logged as numbers; in the logs below a ptnet gives 0 and a symmetricnet 8.
    log.push_back("setType " + std::to_string(static_cast<int>(type)));
  }
  void addFunction(std::shared_ptr<vesk::andl::Function>) override { log.push_back("function"); }
  void addConstant(std::shared_ptr<vesk::andl::Constant>) override { log.push_back("constant"); }
  void addObserver(std::shared_ptr<vesk::andl::Observer>) override { log.push_back("observer"); }
  void addPlace(std::shared_ptr<vesk::andl::Place> p) override {
    log.push_back("place " + p->name_ + " type=" + std::to_string(static_cast<int>(p->type_)) +
                  " marking=" + p->marking_ + " colorset=" + p->colorset_);
  }
  void addTransition(std::shared_ptr<vesk::andl::Transition> t) override {
    // The updates are written here as they stand at the moment of the call. The expected logs show
    // none after "guard=", which pins down that arcs are joined later.
    log.push_back("transition " + t->name_ + " type=" + std::to_string(static_cast<int>(t->type_)) +
                  " guard=" + t->guard_ + updates(*t));
    transitions.push_back(t);
  }
  void addCoarse(std::shared_ptr<vesk::andl::Coarse> c) override {
    std::string members;
    for (const auto& m : c->members_) members += " " + m;
    log.push_back("coarse " + c->name_ + " type=" + std::to_string(c->type_) + members);
  }
  void addColorset(std::shared_ptr<vesk::andl::Colorset> c) override {
    log.push_back("colorset " + c->name_ + " def=" + c->definition_ + " type=" + std::to_string(c->type_) +
                  " cyclic=" + std::to_string(c->cyclic_));
  }
  void addVariable(std::shared_ptr<vesk::andl::Variable> v) override {
    log.push_back("variable " + v->name_ + " colorset=" + v->colorset_);
  }
  void addColorFunction(std::shared_ptr<vesk::andl::ColorFunction>) override { log.push_back("colorfunction"); }

  // The transitions with the arcs they received, after the read.
  Log arcs() const {
    Log out;
    // The pointers are shared with whoever fills the transitions, so arcs added after
    // addTransition() are visible here.
    for (const auto& t : transitions) out.push_back(t->name_ + updates(*t) + conditions(*t));
    return out;
  }

  // Holds the calls in the order they came; the tests compare that order too.
  Log log;
  std::vector<std::shared_ptr<vesk::andl::Transition>> transitions;
};

const std::string ptType = "http://www.pnml.org/version-2009/grammar/ptnet";
const std::string symType = "http://www.pnml.org/version-2009/grammar/symmetricnet";

// An empty type leaves the attribute out altogether instead of writing it empty. The net id N-1
// appears in the logs as N_1, because a dash cannot stay in a name.
std::string doc(const std::string& type, const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\">\n<net id=\"N-1\"" +
         (type.empty() ? std::string() : " type=\"" + type + "\"") + ">\n" + body + "\n</net>\n</pnml>\n";
}

// Everything one parse left behind, copied so that it can be checked after the builder and the
// file are gone.
struct Read {
  Log calls;
  Log arcs;
  std::string out;
  std::string err;
  std::string failure;  // message of a parse exception, empty if none
};

// The parser takes a path, hence the temporary file. A ParseExc is caught here so that both
// captures get closed and the calls made before the failure can still be examined.
Read read(const std::string& text) {
  TempDir dir;
  const std::string file = dir.file("model.pnml");
  writeFile(file, text);
  RecordingBuilder b;
  vesk::pnml::parser parser(b);
  Read r;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  try {
    EXPECT_TRUE(parser.parse(file));
  } catch (const vesk::exc::ParseExc& e) {
    r.failure = e.getMsg();
  }
  r.err = testing::internal::GetCapturedStderr();
  r.out = testing::internal::GetCapturedStdout();
  r.calls = b.log;
  r.arcs = b.arcs();
  return r;
}

TEST(PnmlParser, PlaceTransitionExample) {
  const Read r =
      read(doc(ptType,
               "<page id=\"g\">"
               "<place id=\"p1\"><name><text>P one</text></name>"
               "<initialMarking><graphics><offset x=\"0\" y=\"0\"/></graphics><text>3</text></initialMarking>"
               "</place>"
               "<transition id=\"t1\"><name><text>t1</text></name></transition>"
               "<arc id=\"a1\" source=\"p1\" target=\"t1\"/>"
               "</page>"));
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.calls,
            (Log{"setName N_1", "setType 0", "place p1 type=1 marking=3 colorset=", "transition t1 type=0 guard="}));
  // An arc without an inscription has weight 1. The place goes by its id p1, not by the name text
  // "P one".
  EXPECT_EQ(r.arcs, (Log{"t1 -p1:1"}));
  EXPECT_EQ(r.out, "parse successfull\nnet created successfully\n");
  EXPECT_EQ(r.err, "");
}

TEST(PnmlParser, ArcsReachTheTransitionsOfTheirPage) {
  const Read r =
      read(doc(ptType,
               "<page id=\"g\">"
               "<arc id=\"a0\" source=\"t.2\" target=\"1-a\"><inscription><text> 2 </text></inscription></arc>"
               "<place id=\"1-a\"/>"
               "<transition id=\"t.2\"/>"
               "<arc id=\"a1\" source=\"1-a\" target=\"t.2\"/>"
               "</page>"
               "<transition id=\"t3\"/><place id=\"q\"><initialMarking><text>5</text></initialMarking></place>"
               "<arc id=\"a3\" source=\"q\" target=\"t.2\"/>"));
  EXPECT_EQ(r.failure, "");
  // The names are made into identifiers: dash and dot become underscores, and a leading digit gets
  // one in front, so 1-a turns into _1_a. Within a page the places are reported before the
  // transitions, as q and t3 show, whatever their order in the text.
  EXPECT_EQ(r.calls,
            (Log{"setName N_1", "setType 0", "place _1_a type=1 marking=0 colorset=", "transition t_2 type=0 guard=",
                 "place q type=1 marking=5 colorset=", "transition t3 type=0 guard="}));
  // The first arc stands before both of its ends and still arrives, with the blanks around its
  // weight removed. The arc a3 lies outside the page and reaches t.2 inside it. The updates follow
  // the order of the arcs in the text.
  EXPECT_EQ(r.arcs, (Log{"t_2 +_1_a:2 -_1_a:1 -q:1", "t3"}));
}

// Arcs are joined once the whole net is read: a transition of a later page
// takes its arcs. A typed arc from a place is the test the ANDL reader
// makes of it: an inhibitor p < w, a read or test arc p >= w, a reset p = 0;
// the type stands in the attribute or in a type element.
TEST(PnmlParser, ArcsJoinAfterEveryPageWithTheirTypes) {
  const Read r = read(doc(ptType,
                          "<page id=\"a\"><place id=\"p\"/><place id=\"q\"/>"
                          "<arc id=\"x\" source=\"p\" target=\"t\" type=\"inhibitor\"><inscription><text>2</text>"
                          "</inscription></arc>"
                          "<arc id=\"y\" source=\"q\" target=\"t\"><type value=\"read\"/></arc>"
                          "<arc id=\"z\" source=\"q\" target=\"u\"><type><text>test</text></type></arc>"
                          "<arc id=\"w\" source=\"p\" target=\"u\" type=\"reset\"/>"
                          "<arc id=\"v\" source=\"u\" target=\"p\" type=\"normal\"/></page>"
                          "<page id=\"b\"><transition id=\"t\"/><transition id=\"u\"/>"
                          "<arc id=\"s\" source=\"q\" target=\"t\"/></page>"));
  EXPECT_EQ(r.failure, "");
  // The inhibitor of weight 2 becomes p < 2, and the read and test arcs without an inscription ask
  // for q >= 1. These are conditions and move no tokens, whereas the reset is an update that sets
  // p to 0. The normal arc back to p is an ordinary +p:1.
  EXPECT_EQ(r.arcs, (Log{"t -q:1 [p < 2] [q >= 1]", "u =p:0 +p:1 [q >= 1]"}));
}

// A type the net model cannot give the arc ends the read naming the arc and
// the file.
TEST(PnmlParser, UnsupportedArcTypesAreRefused) {
  // The page is left open here; each case adds its arc and closes it.
  const std::string places = "<page id=\"a\"><place id=\"p\"/><transition id=\"t\"/>";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {doc(ptType, places + "<arc id=\"x\" source=\"p\" target=\"t\" type=\"double\"/></page>"),
       "PNML: the arc x from p to t in F has the type 'double', which is not supported (normal, inhibitor, read, "
       "test, reset)"},
      {doc(ptType, places + "<arc id=\"x\" source=\"t\" target=\"p\" type=\"inhibitor\"/></page>"),
       "PNML: the arc x from t to p in F has the type 'inhibitor': only arcs from a place to a transition have a "
       "type"},
      {doc(symType, places + "<arc id=\"x\" source=\"p\" target=\"t\" type=\"inhibitor\"/></page>"),
       "PNML: the arc x from p to t in F has the type 'inhibitor', which coloured nets do not support"},
  };
  for (const auto& c : cases) {
    Read r = read(c.text);
    // The message contains the path of the temporary file, which the test cannot know beforehand,
    // so it is replaced by F. The search relies on that path being absolute.
    const auto at = r.failure.find(" in /");
    const auto end = r.failure.find(".pnml", at);
    // If there is no path in the message, at and end are both npos and replace() would throw.
    // Stopping here prints the real message instead.
    ASSERT_NE(end, std::string::npos) << r.failure;
    // at + 4 steps over " in ", and end + 5 lies just behind ".pnml", so exactly the path between
    // them is replaced.
    r.failure.replace(at + 4, end + 5 - at - 4, "F");
    EXPECT_EQ(r.failure, c.message);
  }
}

TEST(PnmlParser, NestedPagesAreVisited) {
  const Read r = read(doc(ptType,
                          "<page id=\"outer\"><place id=\"p\"/>"
                          "<page id=\"inner\"><place id=\"q\"/><transition id=\"t\"/></page>"
                          "<arc id=\"a\" source=\"p\" target=\"t\"/></page>"));
  EXPECT_EQ(r.failure, "");
  // The inner page is finished before the outer page reports its own nodes, so q and t come before
  // p although p stands first in the text.
  EXPECT_EQ(r.calls, (Log{"setName N_1", "setType 0", "place q type=1 marking=0 colorset=",
                          "transition t type=0 guard=", "place p type=1 marking=0 colorset="}));
  // An arc of the outer page finds a transition of the inner one.
  EXPECT_EQ(r.arcs, (Log{"t -p:1"}));
}

// One refused net: what names the case, text is the document and message the exact text of the
// exception.
struct Bad {
  const char* what;
  std::string text;
  std::string message;
};

class PnmlRejected : public testing::TestWithParam<Bad> {};

TEST_P(PnmlRejected, ReportsAndRaises) {
  const Read r = read(GetParam().text);
  EXPECT_EQ(r.failure, GetParam().message) << GetParam().what;
  // The failure is reported twice, on the error stream with a prefix and a blank line after it,
  // and as the exception.
  EXPECT_NE(r.err.find("An error accoured: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(GetParam().message + "\n\n"), std::string::npos) << r.err;
  // The XML itself was fine, so the first message appears, but the line about the created net must
  // not.
  EXPECT_EQ(r.out, "parse successfull\n");
}

INSTANTIATE_TEST_SUITE_P(
    Nets, PnmlRejected,
    testing::Values(
        Bad{"arc between two places",
            doc(ptType,
                "<page id=\"a\"><place id=\"p\"/><place id=\"q\"/><arc id=\"x\" source=\"p\" target=\"q\"/></page>"),
            "error creating arc from p to q"},
        Bad{"arc between two transitions",
            doc(ptType,
                "<page id=\"a\"><transition id=\"t\"/><transition id=\"u-1\"/>"
                "<arc id=\"x-1\" source=\"t\" target=\"u-1\"/></page>"),
            "error creating arc x-1 from t to u_1: both ends are transitions"}),
    [](const testing::TestParamInfo<Bad>& info) {
      // Test names may hold letters, digits and underscores only, so other characters are
      // replaced. The index in front keeps names distinct: the first case is
      // "0_arc_between_two_places".
      std::string name = std::to_string(info.index) + "_";
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(PnmlParser, RootOtherThanPnmlDescribesNothing) {
  const Read r = read("<petrinet><net id=\"n\" type=\"x/ptnet\"/></petrinet>");
  EXPECT_NE(r.failure.find("is 'petrinet', not 'pnml'"), std::string::npos) << r.failure;
  // The XML is well formed, hence the success line, but the builder must not hear of a net inside
  // a foreign root.
  EXPECT_EQ(r.calls, Log{});
  EXPECT_EQ(r.out, "parse successfull\n");
}

TEST(PnmlParser, XmlFailuresPassThroughUnprinted) {
  // The last tag is cut off and net is never closed, so reading stops before any net is looked at.
  // Unlike an error in the net, this one comes as an exception without a word on either stream.
  const Read r = read("<pnml><net></pnml");
  EXPECT_NE(r.failure.find("XML: Parse error on the line 1"), std::string::npos) << r.failure;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(PnmlParser, NetKindFollowsTheTypeAttribute) {
  const std::string body = "<page id=\"g\"><place id=\"p\"/></page>";
  // The blanks around the type are dropped and the part after the slash is enough to tell the
  // kind.
  EXPECT_EQ(read(doc(" x/ptnet ", body)).calls,
            (Log{"setName N_1", "setType 0", "place p type=1 marking=0 colorset="}));
  EXPECT_EQ(read(doc(symType, body)).calls,
            (Log{"setName N_1", "setType 8", "place p type=1 marking=0`all colorset="}));
  // A net without a type is read as a coloured one. There an unmarked place starts with "0`all",
  // not with a bare 0.
  EXPECT_EQ(read(doc("", body)).calls, (Log{"setName N_1", "setType 8", "place p type=1 marking=0`all colorset="}));
}

TEST(PnmlParser, NupnUnitsBecomeCoarsePlaces) {
  const Read r = read(
      doc(ptType,
          "<page id=\"g\"><place id=\"p1\"/><place id=\"p-2\"/></page>"
          "<toolspecific tool=\"other\"><structure><unit id=\"x\"><places>p1</places></unit></structure></toolspecific>"
          "<toolspecific tool=\" nupn \" version=\"1.1\"><size places=\"2\" transitions=\"0\" arcs=\"0\"/>"
          "<structure units=\"2\" root=\"u1\" safe=\"true\">"
          "<unit id=\"u1\"><subunits>u.2</subunits><places>p1 p-2</places></unit>"
          "<unit id=\"u.2\"><places/><subunits/></unit>"
          "</structure></toolspecific>"));
  EXPECT_EQ(r.failure, "");
  // The structure of another tool is ignored, while " nupn " is recognised despite its blanks. A
  // unit lists its places before its subunits, even though u1 names them the other way round, and
  // ids are converted as for places: u.2 becomes u_2. Empty lists give a coarse place without
  // members.
  EXPECT_EQ(r.calls, (Log{"setName N_1", "setType 0", "place p1 type=1 marking=0 colorset=",
                          "place p_2 type=1 marking=0 colorset=", "coarse u1 type=0 p1 p_2 u_2", "coarse u_2 type=0"}));
}

TEST(PnmlParser, SecondNetGoesToTheSameBuilder) {
  const Read r = read(
      "<pnml><net id=\"a\" type=\"x/ptnet\"><page id=\"g\"><place id=\"p\"/></page></net>"
      "<net id=\"b\" type=\"x/symmetricnet\"><page id=\"g\"><place id=\"q\"/></page></net></pnml>");
  // There is no reset between the nets, so a builder gets a second setName and setType after the
  // first net's places and has to cope with that itself.
  EXPECT_EQ(r.calls, (Log{"setName a", "setType 0", "place p type=1 marking=0 colorset=", "setName b", "setType 8",
                          "place q type=1 marking=0`all colorset="}));
}

TEST(PnmlParser, FillsASimpleNetBuilder) {
  TempDir dir;
  writeFile(dir.file("n.pnml"), doc(ptType,
                                    "<page id=\"g\"><place id=\"p\"><initialMarking><text>1</text></initialMarking>"
                                    "</place><transition id=\"t\"/><arc id=\"a\" source=\"p\" target=\"t\"/>"
                                    "<arc id=\"b\" source=\"t\" target=\"p\"><inscription><text>2</text></inscription>"
                                    "</arc></page>"));
  vesk::andl::simple_net_builder b;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(vesk::pnml::parser(b).parse(dir.file("n.pnml")));
  testing::internal::GetCapturedStdout();
  const auto net = b.get();
  EXPECT_EQ(net->name_, "N_1");
  EXPECT_EQ(net->places_.size(), 1u);
  ASSERT_EQ(net->transitions_.size(), 1u);
  // The arc into t and the arc out of it count separately.
  EXPECT_EQ(net->nrArcs(), 2u);
  // Both updates name the same place and stay two entries; they are not combined into a net gain
  // of 1.
  EXPECT_EQ(updates(*net->transitions_.front()), " -p:1 +p:2");
}

TEST(PnmlParser, DuplicateIdentifierIsTheBuildersFailure) {
  TempDir dir;
  writeFile(dir.file("n.pnml"), doc(ptType, "<page id=\"g\"><place id=\"p\"/><place id=\"p\"/></page>"));
  vesk::andl::simple_net_builder b;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  try {
    // The parser itself does not look for duplicates. The builder throws at the second p, and the
    // exception passes through the parser to the caller.
    vesk::pnml::parser(b).parse(dir.file("n.pnml"));
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_EQ(e.getMsg(), "non unique identifier: p");
  }
  // rfind with position 0 can match at the start only, so a result of 0 means the output begins
  // with this text.
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("An error accoured: ", 0), 0u);
  // The text is not needed, but googletest allows one capture of stdout at a time, so leaving it
  // open would break the next test that starts one.
  testing::internal::GetCapturedStdout();
  // The first p was added before the failure and remains in the net.
  EXPECT_EQ(b.get()->places_.size(), 1u);
}

}  // namespace
