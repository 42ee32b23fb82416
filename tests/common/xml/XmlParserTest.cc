/*
 * Writes small XML texts to temporary files, parses them with xml_parser, and compares either the
 * resulting tree or the exact error message with what is expected. Trees are compared as one-line
 * strings made by dump(), so a wrong nesting, order or attribute shows up as a plain string
 * difference. Two tables drive the accepted and rejected documents, and single tests cover deep
 * nesting, very long tokens, unreadable files, reuse of a parser and the trace. The log level is
 * shared by the whole process, so a test that raises it must put it back.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "common/xml/midi_xml.h"
#include "common/xml/xml_parser.h"
#include "support/TempDir.h"

using kelvor::test::TempDir;
using kelvor::test::writeFile;
using vesk::xml::midi_xml;
using vesk::xml::xml_parser;

namespace {

// name(attr=value,...){child,...}; texts in double quotes.
std::string dump(const midi_xml& e) {
  // Builds the string depth first in document order. An attribute without a value prints like one
  // with an empty value, as "y=", and quotes inside a text are not escaped, so expected strings
  // must be written the same way.
  std::string out = e.name;
  if (!e.attributes.empty()) {
    out += "(";
    for (std::size_t i = 0; i < e.attributes.size(); ++i) {
      if (i) out += ",";
      out += e.attributes[i].name + "=" + e.attributes[i].value;
    }
    out += ")";
  }
  if (!e.children.empty()) {
    out += "{";
    for (std::size_t i = 0; i < e.children.size(); ++i) {
      if (i) out += ",";
      const auto& c = e.children[i];
      out += c.isText() ? "\"" + *c.text + "\"" : dump(*c.element);
    }
    out += "}";
  }
  return out;
}

// The parser takes a file path, so the text goes through a file first. The tree belongs to the
// parser, so it is dumped before the parser goes out of scope; an exception from parse ends the
// calling test.
std::string parsed(const std::string& text) {
  TempDir dir;
  const std::string file = dir.file("doc.xml");
  writeFile(file, text);
  xml_parser parser;
  parser.parse(file);
  return dump(*parser.get());
}

// The message of the parse failure, or "" when the text was accepted.
std::string failure(const std::string& text, const std::string& name = "doc.xml") {
  TempDir dir;
  const std::string file = dir.file(name);
  writeFile(file, text);
  xml_parser parser;
  try {
    parser.parse(file);
  } catch (const vesk::exc::ParseExc& e) {
    // The path of the temporary file differs from run to run, so the prefix is checked here and
    // cut off, leaving a message that can be compared literally. An exception of another kind is
    // not caught and fails the test.
    const std::string prefix = "In file " + file;
    EXPECT_EQ(e.getMsg().compare(0, prefix.size(), prefix), 0) << e.getMsg();
    return e.getMsg().substr(prefix.size());
  }
  return "";
}

std::string parseError(int line, int column, const std::string& token) {
  return " in line " + std::to_string(line) + " ! XML: Parse error on the line " + std::to_string(line) + " column " +
         std::to_string(column) + " near \"" + token + "\"\n\n";
}

// One document and the dump() string its tree must give. The description serves both as the
// failure message and, through caseName, as part of the test's name.
struct Accepted {
  const char* what;
  std::string text;
  std::string tree;
};

class XmlAccepted : public testing::TestWithParam<Accepted> {};

TEST_P(XmlAccepted, BuildsTheTree) { EXPECT_EQ(parsed(GetParam().text), GetParam().tree) << GetParam().what; }

// Test names from the case descriptions.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
  // The index keeps names unique even when two descriptions turn into the same letters: case 0,
  // "empty element", becomes 0_empty_element. The cast matters because isalnum is undefined for
  // negative char values.
  std::string name = std::to_string(info.index) + "_";
  for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// These cases fix lenient behaviour as well as plain XML, so a stricter scanner would fail here.
// References are not decoded, end tag names are not compared, and a stray & is dropped while it
// splits the text: x&foo;y gives the two texts x and foo;y.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlAccepted,
    testing::Values(
        Accepted{"empty element", "<a/>", "a"},
        Accepted{"attributes with and without value", "<a x=\"1\" y>t</a>", "a(x=1,y=){\"t\"}"},
        Accepted{"single quotes, markup and line ends in values", "<a v='x>\"\ny' w=\"\"/>", "a(v=x>\"\ny,w=)"},
        Accepted{"white space between tags trimmed away", "<a>\n  <b/>\n</a>", "a{b}"},
        Accepted{"text trimmed at both ends", "<a>\t x y \r\n</a>", "a{\"x y\"}"},
        Accepted{"references kept as written", "<a v=\"&#65;&#x4a;\">x &amp; y &lt;&quot;&#10;</a>",
                 "a(v=&#65;&#x4a;){\"x &amp; y &lt;&quot;&#10;\"}"},
        Accepted{"a lone & splits the text", "<a>x & y</a>", "a{\"x\",\"y\"}"},
        Accepted{"a bad reference splits the text", "<a>x&foo;y</a>", "a{\"x\",\"foo;y\"}"},
        Accepted{"line feeds inside text", "<a>x\n\ny\n&#65;</a>", "a{\"x\n\ny\n&#65;\"}"},
        Accepted{"a line feed before a named reference ends the text", "<a>x\n&amp;</a>", "a{\"x\",\"&amp;\"}"},
        Accepted{"end tag name not compared", "<a></b>", "a"},
        Accepted{"prefix: ':' skipped, the local name reads as an attribute", "<p:net/>", "p(net=)"},
        Accepted{"namespace attributes", "<pnml xmlns=\"u\" xmlns:xsi=\"v\"/>", "pnml(xmlns=u,xmlns=,xsi=v)"},
        Accepted{"duplicate attributes kept", "<a x=\"1\" x=\"2\"/>", "a(x=1,x=2)"},
        Accepted{"digits and punctuation in a tag skipped", "<a 1x=\"2\" ;/>", "a(x=2)"},
        Accepted{"comments around the root and inside", "<!-- c --><a><!-- -d- -->t<!---->u</a><!--e-->",
                 "a{\"t\",\"u\"}"},
        Accepted{"declaration, comment, root", "<?xml version=\"1.0\"?>\n<!-- c -->\n<a/>", "a"},
        Accepted{"full declaration, single quotes, any case of xml",
                 "<?XmL version='1.10' encoding=\"UTF-8\" standalone='no' ?><a/>", "a"},
        Accepted{"byte-order mark and blanks before the declaration", "\xEF\xBB\xBF  <?xml version = \"1.0\"?><a/>",
                 "a"},
        Accepted{"one line end after the root", "<a>t</a>\n", "a{\"t\"}"},
        Accepted{"carriage return and line end after the root", "<a/>\r\n", "a"},
        Accepted{"bytes above 0x7f in names", "<\xC3\xA9t\xC3\xA9 \xC3\xA0=\"1\"/>", "\xC3\xA9t\xC3\xA9(\xC3\xA0=1)"},
        Accepted{"mixed content in order", "<a>x<b y=\"z\">w</b>v<c/></a>", "a{\"x\",b(y=z){\"w\"},\"v\",c}"}),
    caseName<Accepted>);

// The position is where the scanner stands after reading the token, not where the token starts. A
// comment of 10 characters followed by the 5 of <?xml therefore gives column 15.
struct Rejected {
  const char* what;
  std::string text;
  int line;
  int column;
  std::string token;
};

class XmlRejected : public testing::TestWithParam<Rejected> {};

// The whole message is compared. A text that is wrongly accepted makes failure() return "", which
// no expected message equals.
TEST_P(XmlRejected, RaisesTheParseError) {
  const Rejected& r = GetParam();
  EXPECT_EQ(failure(r.text), parseError(r.line, r.column, r.token)) << r.what;
}

// Tabs advance to the next multiple of eight: in the last case the first tag ends at column 3, the
// tab moves to 8, the end tag to 12 and the second tab to 16. A line feed sets the column back to
// 0.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlRejected,
    testing::Values(Rejected{"comment before the declaration", "<!-- c --><?xml version=\"1.0\"?><a/>", 1, 15, "<?xml"},
                    Rejected{"version must begin with 1.", "<?xml version=\"2.0\"?><a/>", 1, 21, "?>"},
                    Rejected{"declaration without version", "<?xml encoding=\"UTF-8\"?><a/>", 1, 22,
                             "encoding=\"UTF-8\""},
                    Rejected{"document type declaration", "<!DOCTYPE a SYSTEM \"x.dtd\"><a/>", 1, 9, "DOCTYPE"},
                    Rejected{"two line ends after the root", "<a/>\n\n", 3, 0, "\n\n"},
                    Rejected{"a blank after the root", "<a/> ", 1, 5, " "},
                    Rejected{"text after the root", "<a/>\nx", 2, 1, "\nx"},
                    Rejected{"second root", "<a/><b/>", 1, 6, "b"},
                    Rejected{"prefixed end tag reads as two names", "<p:net></p:net>", 1, 14, "net"},
                    Rejected{"unclosed element", "<a>\n<b>", 2, 3, ""}, Rejected{"empty document", "", 1, 0, ""},
                    Rejected{"end tag after the root, position after the token", "<a>\n  </a></a>", 2, 8, "</"},
                    Rejected{"tab stops in the column", "<a>\t</a>\t<b/>", 1, 16, "\t"}),
    caseName<Rejected>);

TEST(XmlParser, ThousandNestedElementsRead) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "<e>";
  text += "x";
  for (int i = 0; i < 1000; ++i) text += "</e>";
  TempDir dir;
  writeFile(dir.file("deep.xml"), text);
  xml_parser parser;
  parser.parse(dir.file("deep.xml"));
  const midi_xml* e = parser.get();
  // Starts at 1 because the root counts as a level. The loop stops at the innermost element, whose
  // only child is a text, so the checks below also show that no level gained or lost a child.
  int depth = 1;
  while (e->children.size() == 1 && e->children[0].isElement()) {
    e = e->children[0].element.get();
    ++depth;
  }
  EXPECT_EQ(depth, 1000);
  ASSERT_EQ(e->children.size(), 1u);
  EXPECT_EQ(*e->children[0].text, "x");
}

// Nesting that is too deep must end in an ordinary ParseExc, not in a crash. Only the line is
// checked; the column where the parser gives up is left open.
TEST(XmlParser, NestingBeyondTheStackIsAParseError) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "<e>";
  for (int i = 0; i < 5000; ++i) text += "</e>";
  const std::string message = failure(text);
  EXPECT_NE(message.find("XML: Parse error on the line 1 column"), std::string::npos) << message;
}

// Tokens many times the scanner's buffer: every refill goes on with the
// token, losing or repeating no piece.
TEST(XmlParser, TokensLongerThanTheBufferReadWhole) {
  // The i / 26 term shifts the pattern by one letter every 26 characters, so neighbouring
  // stretches differ and a misplaced piece shows. The seed makes the three tokens differ from each
  // other.
  auto letters = [](std::size_t n, std::size_t seed) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + (i * 7 + seed + i / 26) % 26);
    return s;
  };
  const std::string value = letters(1'000'003, 1);
  const std::string comment = letters(1'000'005, 2);
  const std::string text = letters(3'000'007, 3);
  // The comment must vanish from the tree without disturbing the value before it or the text after
  // it.
  EXPECT_EQ(parsed("<a v=\"" + value + "\"><!--" + comment + "-->" + text + "</a>"),
            "a(v=" + value + "){\"" + text + "\"}");
}

// Nothing outside the document is read: a document type declaring an
// external entity is refused, and a reference alone stays text.
TEST(XmlParser, ExternalEntitiesAreNeverRead) {
  TempDir dir;
  const std::string secret = dir.file("secret.txt");
  // The file really exists and is readable, so a parser that followed the entity would have
  // something to show.
  writeFile(secret, "SECRET");
  const std::string message = failure("<!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + secret + "\">]>\n<a>&x;</a>");
  EXPECT_NE(message, "");
  EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
  EXPECT_EQ(parsed("<a>&x;</a>"), "a{\"x;\"}");
}

// ParseExc is caught first so that it can be told apart from a plain Exc. FAIL() leaves the test
// at once, so the last check is reached only through the expected handler.
TEST(XmlParser, MissingFileIsNotAParseError) {
  TempDir dir;
  const std::string file = dir.file("none.xml");
  xml_parser parser;
  try {
    parser.parse(file);
    FAIL() << "no exception";
  } catch (const vesk::exc::ParseExc&) {
    FAIL() << "parse exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Could not open file " + file);
  }
  // No root exists until a parse has succeeded.
  EXPECT_EQ(parser.get(), nullptr);
}

TEST(XmlParser, ReadFailureIsAParseError) {
  TempDir dir;  // a directory opens but cannot be read
  xml_parser parser;
  EXPECT_THROW(parser.parse(dir.path().string()), vesk::exc::ParseExc);
}

// Each parse starts the scanner afresh: a document that ends in the content
// state, in mid-line or in mid-buffer does not leak into the next one.
TEST(XmlParser, DocumentsReadOneAfterAnother) {
  TempDir dir;
  const std::string net = dir.file("net.xml");
  const std::string props = dir.file("props.xml");
  const std::string broken = dir.file("broken.xml");
  writeFile(net, "<pnml><net id=\"n\"/>   </pnml>");
  writeFile(props, "\n  <?xml version=\"1.0\"?>\n<property-set>\n  <property/>\n</property-set>\n");
  // The error comes at the second </a>, after more than 80000 characters, and leaves the rest of
  // the line unread. The parses that follow must not pick up that rest.
  std::string big = "<a>";
  for (int i = 0; i < 20000; ++i) big += "<b/>";
  big += "</a></a><c>unread buffered rest</c>";
  writeFile(broken, big);

  xml_parser parser;
  parser.parse(net);
  EXPECT_EQ(dump(*parser.get()), "pnml{net(id=n)}");
  parser.parse(props);
  EXPECT_EQ(dump(*parser.get()), "property-set{property}");
  EXPECT_THROW(parser.parse(broken), vesk::exc::ParseExc);
  EXPECT_EQ(dump(*parser.get()), "property-set{property}") << "a failed parse keeps the root";

  // A second parser sees the same fresh start; the error position is its own.
  writeFile(dir.file("bad.xml"), "<x>\n</x> y");
  xml_parser second;
  try {
    second.parse(dir.file("bad.xml"));
    FAIL() << "no exception";
  } catch (const vesk::exc::ParseExc& e) {
    EXPECT_EQ(e.getMsg(), "In file " + dir.file("bad.xml") + parseError(2, 6, " y"));
  }
  EXPECT_EQ(second.get(), nullptr);
  // The same parser is used again right after its own failure, which must not prevent a later
  // success.
  second.parse(props);
  EXPECT_EQ(dump(*second.get()), "property-set{property}");
}

TEST(XmlParser, TraceEchoesTheDocumentAtLevelFour) {
  vesk::aux::loglevel() = 4;
  TempDir dir;
  writeFile(dir.file("t.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a x=\"1\" y>t <!--c--><b/></a>");
  testing::internal::CaptureStderr();
  xml_parser parser;
  parser.parse(dir.file("t.xml"));
  // The trace is not a copy of the input: attribute values lose their quotes, the blank between
  // version and encoding is gone, and line feeds are added around tags.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\n<?xml version=\"1.0\"encoding=\"UTF-8\"?>\n\n<a x=1 y>\nt <!--c-->\n<b/>\n\n</a>\n");
  // Restores the level for later tests in the same process; NoTraceBelowLevelFour expects silence
  // and does not set the level itself.
  vesk::aux::loglevel() = 0;
}

TEST(XmlParser, NoTraceBelowLevelFour) {
  TempDir dir;
  writeFile(dir.file("t.xml"), "<a>t</a>");
  testing::internal::CaptureStderr();
  xml_parser parser;
  parser.parse(dir.file("t.xml"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
