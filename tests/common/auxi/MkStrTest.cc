#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "common/auxi/MkStr.h"
#include "common/exc/Exc.h"

namespace {

using vesk::aux::mkCStr;
using vesk::aux::mkStr;

TEST(MkStr, FormatsShortAndLongTexts) {
  EXPECT_EQ(mkStr("%s=%d", "x", 42), "x=42");
  EXPECT_EQ(mkStr("%s", ""), "");
  // Longer than the first buffer, and exactly at its edge.
  const std::string longText(1000, 'q');
  EXPECT_EQ(mkStr("<%s>", longText.c_str()), "<" + longText + ">");
  const std::string edge(99, 'e');
  EXPECT_EQ(mkStr("%s", edge.c_str()), edge);
  EXPECT_EQ(mkStr("%s!", edge.c_str()), edge + "!");

  char* c = mkCStr("%05.1f|%s", 3.14159, longText.c_str());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(std::string(c), "003.1|" + longText);
  std::free(c);
}

// A wide character that the C locale cannot encode makes every attempt fail,
// whatever the buffer size; the formatter must give up with an error.
TEST(MkStr, PersistentFormatterErrorRaises) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  const wchar_t euro[] = {0x20AC, 0};
  for (int which = 0; which < 2; ++which) {
    try {
      if (which == 0) {
        mkStr("%ls", euro);
      } else {
        std::free(mkCStr("%ls", euro));
      }
      ADD_FAILURE() << "no error raised";
    } catch (const vesk::exc::Exc& e) {
      EXPECT_EQ(e.getMsg(), "formatting failed for the format \"%ls\"");
    }
  }
}

}  // namespace
