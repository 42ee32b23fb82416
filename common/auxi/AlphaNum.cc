/*
 * Walks both texts together, switching between comparing single characters and comparing whole
 * digit runs by value. A digit sorts before any other character, and a text that ends first sorts
 * first.
 */
#include "common/auxi/AlphaNum.h"

#include <cstdint>

namespace zimq::impl {

int alphanum_impl(const char* l, const char* r) {
  bool textMode = true;
  while (*l != '\0' && *r != '\0') {
    if (textMode) {
      char lc = *l, rc = *r;
      bool ld = alphanum_isdigit(lc), rd = alphanum_isdigit(rc);
      if (ld && rd) {
        textMode = false;
        continue;
      }
      if (ld) return -1;
      if (rd) return +1;
      int diff = static_cast<int>(static_cast<signed char>(lc)) - static_cast<int>(static_cast<signed char>(rc));
      if (diff != 0) return diff;
      ++l;
      ++r;
    } else {
      // For "p2" and "p10" the runs give 2 and 10, hence -1.
      uint64_t lv = 0, rv = 0;
      for (; alphanum_isdigit(*l); ++l) lv = lv * 10 + static_cast<uint64_t>(*l - '0');
      for (; alphanum_isdigit(*r); ++r) rv = rv * 10 + static_cast<uint64_t>(*r - '0');
      if (lv != rv) return lv < rv ? -1 : +1;
      textMode = true;
    }
  }
  if (*r != '\0') return -1;
  if (*l != '\0') return +1;
  return 0;
}

}  // namespace zimq::impl
