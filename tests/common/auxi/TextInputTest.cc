/*
 * Checks `readText`, which returns the whole content of a stream as long as it is text. At a
 * control byte that does not belong in text it raises an error with the byte, the word before it,
 * the line and the name given for the input. A custom stream buffer shows how far it reads, and a
 * directory stands for input that cannot be read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/auxi/TextInput.h"
#include "common/exc/Exc.h"
#include "support/TempDir.h"

namespace {

using vesk::aux::readText;

// Returns the error message, or a fixed text that equals none of the expected messages, so a
// missing error fails the comparison.
std::string failure(std::istream& in) {
  try {
    readText(in, "the test file t");
  } catch (const vesk::exc::Exc& e) {
    return e.getMsg();
  }
  return "nothing raised";
}

TEST(ReadText, TakesTextWithBlanksLineEndsAndUtf8) {
  const std::string text = "a b\tc\r\n\v\f d\n\xc3\xa4\xe2\x82\xac end";
  std::istringstream in(text);
  EXPECT_EQ(readText(in, "t"), text);
  std::istringstream empty("");
  EXPECT_EQ(readText(empty, "t"), "");
}

TEST(ReadText, StopsAtTheFirstNonTextByte) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The length is given because a string built from the pointer alone would end at the NUL and be
  // empty.
  const std::string nul("\0", 1);
  const Case cases[] = {
      {nul, "Non-text byte 0x00 on the line 1 of the test file t"},
      {"one two" + nul + "three", "Non-text byte 0x00 after \"two\" on the line 1 of the test file t"},
      {"one\ntwo \n\n" + nul, "Non-text byte 0x00 after \"two\" on the line 4 of the test file t"},
      {"--a=\x01", "Non-text byte 0x01 after \"--a=\" on the line 1 of the test file t"},
      {"x\x1b[0m", "Non-text byte 0x1b after \"x\" on the line 1 of the test file t"},
      {"x \x7f", "Non-text byte 0x7f after \"x\" on the line 1 of the test file t"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    EXPECT_EQ(failure(in), c.message);
  }
}

// Reading stops at the first NUL: what follows is never asked for.
TEST(ReadText, DoesNotReadOnPastANul) {
  // An endless source of NUL bytes that counts how often it is asked for more.
  class Zeros : public std::streambuf {
   public:
    int asked = 0;

   protected:
    int_type underflow() override {
      ++asked;
      zero_ = '\0';
      // The buffer holds a single byte, so reading any further has to call `underflow` again and
      // raises the count.
      setg(&zero_, &zero_, &zero_ + 1);
      return 0;
    }

   private:
    char zero_ = '\0';
  } zeros;
  std::istream in(&zeros);
  EXPECT_EQ(failure(in), "Non-text byte 0x00 on the line 1 of the test file t");
  EXPECT_EQ(zeros.asked, 1);
}

TEST(ReadText, ADirectoryCannotBeRead) {
  kelvor::test::TempDir dir;
  // On Linux a directory can be opened for reading, and the error comes only with the first read.
  std::ifstream in(dir.path());
  EXPECT_EQ(failure(in), "Could not read the test file t");
}

}  // namespace
