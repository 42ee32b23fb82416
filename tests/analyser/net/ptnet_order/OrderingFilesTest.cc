/*
 * Tests reading place and transition orderings from text and writing them back. The readers take
 * names separated by white space from a stream or a file and look them up in the net; each node
 * must be named exactly once. Mistakes in the names are listed on stderr before one general
 * exception is raised, while input that cannot be opened or is no text raises a specific exception
 * and lists nothing. Most tests share the small net of threePlaces() and compare messages to the
 * last character.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestNets.h"
#include "analyser/net/ptnet_order/OrderingFiles.h"
#include "analyser/net/ptnet_order/SimplePlOrders.h"
#include "analyser/net/ptnet_order/TransOrders.h"
#include "common/auxi/OutputToFile.h"
#include "common/exc/Exc.h"
#include "support/Bounded.h"
#include "support/TempDir.h"

using namespace kelvor::ptnet;
using kelvor::test::Names;
using kelvor::test::namesOf;
using kelvor::test::TestNet;

namespace {

// The net has no arcs, since the readers work on names alone.
TestNet threePlaces() {
  TestNet n;
  n.places("p", 3);
  n.trans("t1");
  n.trans("t2");
  return n;
}

}  // namespace

TEST(OrderingFiles, ReadsWordsSeparatedByAnyWhiteSpace) {
  TestNet n = threePlaces();
  for (const char* text : {"p2 p0 p1", "p2\np0\np1\n", "\t  p2\t\tp0 \n  p1  \t"}) {
    std::istringstream in(text);
    EXPECT_EQ(namesOf(*readPlOrder(in, n.net())), (Names{"p2", "p0", "p1"})) << text;
  }
  std::istringstream tr("t2 t1");
  EXPECT_EQ(namesOf(*readTrOrder(tr, n.net())), (Names{"t2", "t1"}));
  TestNet empty;
  std::istringstream none("");
  // Empty input is a complete ordering for a net without places; for threePlaces() the same input
  // is an error, as the table below shows.
  EXPECT_EQ(readPlOrder(none, empty.net())->size(), 0u);
}

// Unknown and repeated names are reported in the order they are met, and the nodes left out follow
// at the end in read order. Each further repeat gets its own line, so p0 given three times yields
// two. There is no comment sign, so "#" is an unknown name, and case matters: P1 is unknown and p1
// stays unordered.
TEST(OrderingFiles, ReportsEveryMistakeBeforeRaising) {
  struct Case {
    const char* text;
    std::string errors;
  };
  const std::vector<Case> places = {
      {"p1 p0", "Place p2 (p2) is not ordered\n"},
      {"p0 p0 p1 p2", "Place name \"p0\" is met several times in specification of the place ordering\n"},
      {"p0 p1 p2 p0 p0",
       "Place name \"p0\" is met several times in specification of the place ordering\n"
       "Place name \"p0\" is met several times in specification of the place ordering\n"},
      {"p0 p1 p2 p3", "Unknown place name \"p3\" in specification of the place ordering\n"},
      {"# p0 P1 p2",
       "Unknown place name \"#\" in specification of the place ordering\n"
       "Unknown place name \"P1\" in specification of the place ordering\n"
       "Place p1 (p1) is not ordered\n"},
      {"", "Place p0 (p0) is not ordered\nPlace p1 (p1) is not ordered\nPlace p2 (p2) is not ordered\n"},
  };
  TestNet n = threePlaces();
  for (const auto& c : places) {
    std::istringstream in(c.text);
    testing::internal::CaptureStderr();
    try {
      readPlOrder(in, n.net());
      ADD_FAILURE() << "no exception for " << c.text;
    } catch (const vesk::exc::Exc& e) {
      // The exception carries a general message; the details are found on stderr alone.
      EXPECT_EQ(e.getMsg(), "Mistakes in specification of places ordering");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors) << c.text;
  }

  // One input with all three mistakes: t3 is unknown, the second t1 is a repeat and t2 is left
  // out.
  std::istringstream in("t3 t1 t1");
  testing::internal::CaptureStderr();
  try {
    readTrOrder(in, n.net());
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Mistakes in specification of transition ordering");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Unknown transition name \"t3\" in specification of the transitions ordering\n"
            "Transition name \"t1\" is met several times in specification of the transitions ordering\n"
            "Transition t2 (t2) is not ordered\n");
}

TEST(OrderingFiles, RoundTripThroughFiles) {
  kelvor::test::TempDir dir;
  TestNet n = threePlaces();
  // The quote must be written and read back as an ordinary character of the name.
  n.place("with\"quote");
  auto places = genAlphaNumPlOrder(n.net());
  // Reversing makes the files differ from the read order, so a reader that just returned the nodes
  // as the net holds them would fail the comparison.
  places->reverseOrdering();
  auto transitions = genLexTrOrder(n.net());
  transitions->reverseOrdering();
  vesk::aux::outputToFile(dir.file("p.ord"),
                          vesk::aux::MembOut<PlaceOrdering>(places.get(), &PlaceOrdering::outputNames));
  vesk::aux::outputToFile(dir.file("t.ord"),
                          vesk::aux::MembOut<TransOrdering>(transitions.get(), &TransOrdering::outputNames));
  EXPECT_EQ(kelvor::test::readFile(dir.file("t.ord")), "t2\nt1\n");
  EXPECT_EQ(*readPlOrder(dir.file("p.ord"), n.net()), *places);
  EXPECT_EQ(*readTrOrder(dir.file("t.ord"), n.net()), *transitions);

  TestNet empty;
  auto none = genPlainPlOrder(empty.net());
  vesk::aux::outputToFile(dir.file("e.ord"),
                          vesk::aux::MembOut<PlaceOrdering>(none.get(), &PlaceOrdering::outputNames));
  EXPECT_EQ(kelvor::test::readFile(dir.file("e.ord")), "");

  // The name map runs in byte order of the names.
  auto names = places->names();
  std::vector<std::string> keys;
  for (const auto& [name, place] : names) {
    keys.push_back(name);
    EXPECT_EQ(place->getName(), name);
  }
  EXPECT_EQ(keys, (Names{"p0", "p1", "p2", "with\"quote"}));

  testing::internal::CaptureStderr();
  try {
    readPlOrder(dir.file("missing.ord"), n.net());
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Could not open file: " + dir.file("missing.ord"));
  }
  // A file that cannot be opened is reported by the exception alone, not as three unordered
  // places.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A directory, a device or a binary file is no ordering: refused at once, at
// the first byte no text holds, with nothing reported name by name.
TEST(OrderingFiles, WhatIsNoTextIsRefused) {
  kelvor::test::TempDir dir;
  TestNet n = threePlaces();
  // The length is given because a string built from the bare literal would end at the NUL and be
  // empty.
  const std::string nul("\0", 1);
  kelvor::test::writeFile(dir.file("nul.ord"), "p0\np1 p" + nul + "2\n");
  kelvor::test::writeFile(dir.file("bell.ord"), "\ap0 p1 p2");
  struct Case {
    std::string file;
    bool places;
    std::string message;
  };
  // The directory gives "Could not read", unlike the missing file above, which gives "Could not
  // open".
  const Case cases[] = {
      {dir.path().string(), true, "Could not read the place ordering file " + dir.path().string()},
      {dir.path().string(), false, "Could not read the transition ordering file " + dir.path().string()},
      {dir.file("nul.ord"), true,
       "Non-text byte 0x00 after \"p\" on the line 2 of the place ordering file " + dir.file("nul.ord")},
      {dir.file("bell.ord"), true,
       "Non-text byte 0x07 on the line 1 of the place ordering file " + dir.file("bell.ord")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testing::internal::CaptureStderr();
    try {
      if (c.places)
        readPlOrder(c.file, n.net());
      else
        readTrOrder(c.file, n.net());
      ADD_FAILURE() << "no exception";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), c.message);
    }
    // No place may be reported as unordered, although reading stopped before the names were
    // complete.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  // /dev/zero never reaches an end or a line break, so a reader that collected the whole input or
  // a whole line before looking at it would not return. The exception has to come from the first
  // byte.
  for (bool places : {true, false}) {
    const std::string message = kelvor::test::raisedWithin<vesk::exc::Exc>(20, [&] {
      if (places)
        readPlOrder("/dev/zero", n.net());
      else
        readTrOrder("/dev/zero", n.net());
    });
    EXPECT_EQ(message, std::string("Non-text byte 0x00 on the line 1 of the ") + (places ? "place" : "transition") +
                           " ordering file /dev/zero");
  }
  // A stream has no file name, so the message ends after "the place ordering".
  std::istringstream stream("p0 p1" + nul);
  try {
    readPlOrder(stream, n.net());
    ADD_FAILURE() << "no exception";
  } catch (const vesk::exc::Exc& e) {
    EXPECT_EQ(e.getMsg(), "Non-text byte 0x00 after \"p1\" on the line 1 of the place ordering");
  }
}
