// The token set of CSL and CSRL formulas: fixed numbers, shared with the
// reader and the checkers.
#pragma once

#include <cstdint>

#include "common/exc/Exc.h"
#include "common/formula/temporal/TokenSet.h"

namespace kelvor::csl {

struct CSLTokens {
  enum TType : int32_t {
    ATOM = 0,
    COMPARISON = 1,  // down: a comparison leaf with both functions
    NEG = 2,
    AND = 3,
    OR = 4,
    IMP = 5,
    RIMP = 6,  // right implies down
    EQV = 7,
    UNTIL_T = 8,  // time-bounded path operators
    FINALLY_T = 9,
    GLOBALLY_T = 10,
    NEXT_T = 11,
    FINALLY_TR = 12,  // time- and reward-bounded
    GLOBALLY_TR = 13,
    NEXT_TR = 14,
    NEXT = 15,
    UNTIL = 16,
    FINALLY = 17,  // also the reachability reward formula
    GLOBALLY = 18,
    UNTIL_TR = 19,
    PROB_QUERY = 20,
    QUANTILE = 21,
    RESERVED = 22,
    PROB_REWARD_BOUND = 23,
    PROB_REWARD_QUERY = 24,
    STEADY_QUERY = 25,
    STEADY_REWARD = 26,
    STEADY_BOUND = 27,
    PROB_BOUND = 28,
    REWARD_BOUND = 29,
    REWARD_QUERY = 30,
    CUMULATIVE = 31,
    INSTANTANEOUS = 32,
    LT = 33,
    LE = 34,
    GT = 35,
    GE = 36,
    EQ = 37,
    NEQ = 38,
    INTERVAL = 39,
    FILTER = 40,
    DEADLOCK = 41,
  };

  using Set = vesk::formula::temporal::TokenSet;
  static constexpr Set kDown = Set::range(1, 25) | Set::range(27, 30) | Set{FILTER};
  static constexpr Set kRight =
      Set::range(AND, UNTIL_T) |
      Set{UNTIL, UNTIL_TR, QUANTILE, RESERVED, PROB_REWARD_BOUND, STEADY_BOUND, PROB_BOUND, REWARD_BOUND, FILTER};
  static constexpr Set kCommutative{AND, OR, EQV};
  static constexpr Set kForward{};  // CSL has no forward operators
  static constexpr vesk::exc::Exc::FileLine kAtomCheck = VESK_HERE;
};

}  // namespace kelvor::csl
