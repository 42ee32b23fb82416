// The tokens and the label of CSL and CSRL formula nodes.
#pragma once

#include <cstdint>
#include <string>

#include "common/exc/Exc.h"
#include "common/formula/temporal/TemporalLabel.h"
#include "common/formula/temporal/TokenSet.h"

namespace kelvor::csl {

// Fixed numbers, shared with the reader and the checkers.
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
  static constexpr Set kFinally{FINALLY_T, FINALLY_TR, FINALLY};
  static constexpr Set kGlobally{GLOBALLY_T, GLOBALLY_TR, GLOBALLY};
  static constexpr Set kNext{NEXT_T, NEXT_TR, NEXT};
  static constexpr vesk::exc::Exc::FileLine kAtomCheck = VESK_HERE;
};

// The operator with its atom, reward structure name and bound functions:
// the time bounds first, then the reward bounds.
template <class Atom>
class CSLLabel : public vesk::formula::temporal::TimeBoundLabel<Atom, CSLTokens, 4> {
  using Base = vesk::formula::temporal::TimeBoundLabel<Atom, CSLTokens, 4>;
  using Function = vesk::functions::Function;

 public:
  // Takes the atom; holds a reference on every function.
  CSLLabel(CSLTokens::TType token, Atom* atom, std::string name = "", Function* lowerTime = nullptr,
           Function* upperTime = nullptr, Function* lowerReward = nullptr, Function* upperReward = nullptr)
      : Base(token, atom, lowerTime, upperTime, lowerReward, upperReward), name_(std::move(name)) {}

  void infixBefore(std::ostream& out) const override;
  void infixMid(std::ostream& out) const override;
  void infixAfter(std::ostream& out) const override;

  virtual bool hasLowerRewardBound() const { return this->function(2) != nullptr; }
  virtual bool hasUpperRewardBound() const { return this->function(3) != nullptr; }
  virtual Function* getLowerRewardBound() const { return this->function(2); }
  virtual Function* getUpperRewardBound() const { return this->function(3); }
  virtual double computeLowerRewardBound() const;
  virtual double computeUpperRewardBound() const;

  const std::string& getName() const { return name_; }

 private:
  const std::string name_;
};

}  // namespace kelvor::csl

namespace vesk::il {
class ILFormula;
}

namespace kelvor::csl {
extern template class CSLLabel<vesk::il::ILFormula>;
}  // namespace kelvor::csl
