// Stands in for a guard engine that this build does not have yet: building
// it stops the run instead of unfolding without one.
#pragma once

#include <string>
#include <vector>

#include "common/colexpr/Environment.h"
#include "common/colexpr/Expression.h"
#include "common/exc/Exc.h"

namespace vesk::unfolding {

template <class Name>
class unbuilt_guard_representation {
 public:
  unbuilt_guard_representation(std::vector<misc::expression<colexpr::colexpr_node>>& /*guards*/,
                               colexpr::environment& /*env*/, std::vector<std::string>& /*varNames*/, bool /*negate*/) {
    throw exc::Exc(VESK_HERE, std::string("the ") + Name::text + " guard engine is not supported yet");
  }
  bool hasSolutions() const { return false; }
  const std::vector<std::string>& variableNames() const { return names_; }
  unbuilt_guard_representation* next() { return nullptr; }
  int getValue(const std::string& /*name*/) const { return 0; }

 private:
  std::vector<std::string> names_;
};

struct GecodeEngineName {
  static constexpr const char* text = "Gecode";
};
struct IddEngineName {
  static constexpr const char* text = "IDD";
};

}  // namespace vesk::unfolding
