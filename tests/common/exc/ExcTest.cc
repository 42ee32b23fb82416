/*
 * Pins the text, copying, catch hierarchy and raise-site data of the exception kinds. A table
 * pairs a throwing function with the complete description it must produce, and one loop catches
 * each through std::exception and compares what() with output(). The other tests cover copies,
 * handlers for base kinds, the file name recorded at a raise site and one exception with a fixed
 * text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "common/exc/Exc.h"
#include "common/exc/MedianOfEmptyListException.h"

using namespace vesk::exc;

namespace {

const Exc::FileLine kAt{"x.icc", 129};

struct KindCase {
  std::function<void()> raise;
  std::string what;
};

TEST(Exc, WhatNamesFileLineKindAndMessage) {
  const std::vector<KindCase> cases = {
      {[] { throw Exc(kAt, "msg"); }, "x.icc:129: Exception: msg"},
      {[] { throw ParseExc(kAt, "bad token"); }, "x.icc:129: Parse exception: bad token"},
      {[] { throw InterruptExc(kAt, "caught CTRL-C"); }, "x.icc:129: Interrupted: caught CTRL-C"},
      {[] { throw TimeoutExc(kAt, 30); }, "x.icc:129: Timeout: after 30 sec"},
      {[] { throw CheckNetExc(kAt, "m"); }, "x.icc:129: Net check exception: m"},
      {[] { throw BoundedExc(kAt, "m"); }, "x.icc:129: Boundedness exception: m"},
      {[] { throw ZeroDivisionExc(kAt, ""); }, "x.icc:129: Division by zero: "},
      {[] { throw WriteExc(kAt, "m"); }, "x.icc:129: Write exception: m"},
      {[] { throw NoFreeExc(kAt, "m"); }, "x.icc:129: Exception: m"},
      {[] { throw NoFreeDDNodesExc(kAt, "m"); }, "x.icc:129: DD Exception: m"},
      {[] { throw vesk::functions::DomainErrorException(kAt); },
       "x.icc:129: DomainErrorException: Error: argument out of function's domain"},
      {[] {
         // A negative line number is printed as given, and an empty message still leaves the colon
         // and space before it.
         throw Exc({"f.cc", -3}, "");
       },
       "f.cc:-3: Exception: "},
  };
  for (const auto& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << "nothing raised for " << c.what;
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), c.what);
      EXPECT_EQ(std::string(e.what()), e.what()) << "a second what() differs";
      std::ostringstream os;
      // The cast is unchecked, so every entry of the table must throw a type derived from Exc; the
      // handler itself would accept any std::exception.
      static_cast<const Exc&>(e).output(os);
      EXPECT_EQ(os.str(), c.what);
    }
  }
}

TEST(Exc, CopyBuildsItsOwnEqualDescription) {
  Exc original(kAt, "m");
  const char* first = original.what();
  Exc copy(original);
  EXPECT_STREQ(copy.what(), first);
  // Compares addresses, unlike the line above, which compares characters: the copy must hold equal
  // text in a buffer of its own.
  EXPECT_NE(copy.what(), first);
  std::ostringstream os;
  os << copy;
  EXPECT_EQ(os.str(), first);
}

TEST(Exc, HandlersCatchTheBaseKinds) {
  EXPECT_THROW(throw BoundedExc(kAt, ""), CheckNetExc);
  EXPECT_THROW(throw NoFreeDDNodesExc(kAt, ""), NoFreeExc);
  EXPECT_THROW(throw TimeoutExc(kAt, 1), Exc);
  EXPECT_THROW(throw vesk::functions::DomainErrorException(kAt), Exc);
}

TEST(Exc, RaiseSitesCarryTheBaseNameOnly) {
  // Being static assertions, these need baseName to be usable in constant expressions. Both kinds
  // of slash count as separators, and a name without one comes back whole.
  static_assert(std::string_view(baseName("a/b/c.cc")) == "c.cc");
  static_assert(std::string_view(baseName("a\\b\\c.cc")) == "c.cc");
  static_assert(std::string_view(baseName("c.cc")) == "c.cc");
  Exc e(VESK_HERE, "m");
  EXPECT_STREQ(e.file(), "ExcTest.cc");
}

TEST(MedianOfEmptyList, FixedText) {
  EXPECT_STREQ(vesk::aux::median_of_empty_list_exception().what(),
               "Attempt to take the median of an empty list of numbers.  The median of an empty list is undefined.");
}

}  // namespace
