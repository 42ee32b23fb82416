// White space removed at both ends, as the standard library's isspace
// decides (blank, tab, line feed, vertical tab, form feed, carriage return).
#pragma once

#include <string>
#include <string_view>

namespace vesk::xml {

std::string trim(std::string_view text);

}  // namespace vesk::xml
