// Sets of the tokens of one logic, for the label's answers on operands.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace vesk::formula::temporal {

// The tokens of a logic are numbered from 0 and stay below 64.
class TokenSet {
 public:
  constexpr TokenSet(std::initializer_list<int> tokens) {
    for (int t : tokens) bits_ |= uint64_t{1} << t;
  }
  // The tokens from first to last, both included.
  static constexpr TokenSet range(int first, int last) {
    TokenSet s{};
    for (int t = first; t <= last; ++t) s.bits_ |= uint64_t{1} << t;
    return s;
  }
  constexpr TokenSet operator|(TokenSet other) const {
    TokenSet s{};
    s.bits_ = bits_ | other.bits_;
    return s;
  }
  constexpr bool has(int32_t token) const { return token >= 0 && token < 64 && ((bits_ >> token) & 1) != 0; }

 private:
  uint64_t bits_ = 0;
};

}  // namespace vesk::formula::temporal
