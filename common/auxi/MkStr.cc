#include "common/auxi/MkStr.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "common/exc/Exc.h"

namespace vesk::aux {

namespace {

// A formatter that reports an error is retried with a doubled buffer (some
// report truncation that way), but not forever: an error that does not
// depend on the buffer size would otherwise grow it until memory runs out.
constexpr int kMaxErrorRetries = 8;

char* vformat(const char* format, va_list args) {
  std::size_t size = 100;
  char* buf = static_cast<char*>(std::malloc(size));
  int errors = 0;
  while (buf != nullptr) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(buf, size, format, copy);
    va_end(copy);
    if (n >= 0 && static_cast<std::size_t>(n) < size) return buf;
    if (n >= 0) {
      size = static_cast<std::size_t>(n) + 1;
    } else if (++errors > kMaxErrorRetries) {
      std::free(buf);
      throw vesk::exc::Exc(VESK_HERE, std::string("formatting failed for the format \"") + format + "\"");
    } else {
      size *= 2;
    }
    char* grown = static_cast<char*>(std::realloc(buf, size));
    if (grown == nullptr) std::free(buf);
    buf = grown;
  }
  return nullptr;
}

}  // namespace

namespace {

// Ends a va_list also when the formatter raises.
struct VaListEnd {
  va_list& args;
  ~VaListEnd() { va_end(args); }
};

}  // namespace

std::string vmkStr(const char* format, va_list args) {
  char* buf = vformat(format, args);
  if (buf == nullptr) return std::string();
  std::string result;
  try {
    result = buf;
  } catch (const std::bad_alloc&) {
    result.clear();
  }
  std::free(buf);
  return result;
}

std::string mkStr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VaListEnd end{args};
  return vmkStr(format, args);
}

char* mkCStr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VaListEnd end{args};
  return vformat(format, args);
}

}  // namespace vesk::aux
