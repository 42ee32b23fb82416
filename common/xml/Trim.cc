/*
 * Narrows a half-open range from both ends and copies what is left; text of white space only gives
 * an empty string.
 */
#include "common/xml/Trim.h"

#include <cctype>

namespace vesk::xml {

std::string trim(std::string_view text) {
  // isspace is undefined for negative char values, hence the cast.
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && space(text[begin])) ++begin;
  while (end > begin && space(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace vesk::xml
