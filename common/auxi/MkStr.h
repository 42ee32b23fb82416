// printf-style formatting into a string or a malloc'd text.
#pragma once

#include <cstdarg>
#include <string>

namespace vesk::aux {

// The formatted text; empty when no memory could be had. Raises
// vesk::exc::Exc when the formatter keeps reporting an error.
std::string mkStr(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vmkStr(const char* format, va_list args);

// The same as a NUL-terminated text from malloc, to be released with free;
// null when no memory could be had.
char* mkCStr(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vesk::aux
