// Natural-order comparison: digit runs compare by value, so p2 < p10.
#pragma once

#include <string>

namespace zimq {

namespace impl {
inline bool alphanum_isdigit(char c) { return c >= '0' && c <= '9'; }
int alphanum_impl(const char* l, const char* r);
}  // namespace impl

inline int alphanum_comp(const std::string& l, const std::string& r) {
  return impl::alphanum_impl(l.c_str(), r.c_str());
}
inline int alphanum_comp(const std::string& l, const char* r) { return impl::alphanum_impl(l.c_str(), r); }
inline int alphanum_comp(const char* l, const std::string& r) { return impl::alphanum_impl(l, r.c_str()); }
inline int alphanum_comp(const char* l, const char* r) { return impl::alphanum_impl(l, r); }

// Strict order for map keys. Texts that are equal in natural order ("a01",
// "a1") are told apart bytewise so they never collide as keys.
struct alphanum_less {
  bool operator()(const std::string& l, const std::string& r) const {
    int c = alphanum_comp(l, r);
    return c < 0 || (c == 0 && l < r);
  }
};

}  // namespace zimq
