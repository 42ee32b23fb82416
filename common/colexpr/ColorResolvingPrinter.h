// The text form of an evaluated marking or arc weight with its colours
// resolved: bound variables become their values, a place written with an
// explicit colour (p[x]) becomes the unfolded place's name, and every other
// plain name that is no registered function gets the colour suffix, so a
// place named in an arc weight becomes the unfolded place of the arc's
// colour.
#pragma once

#include <string>

#include "common/colexpr/Environment.h"
#include "common/colexpr/Printers.h"

namespace vesk::colexpr {

class stringBuilderWithColorResolution : public stringBuilder {
 public:
  stringBuilderWithColorResolution(environment& env, const std::string& suffix) : env(env), suffix(suffix) {}

  result pre_order(const colexpr_node& node) override;
  result post_order(const colexpr_node& node) override;
  result in_order(const colexpr_node& node) override;

 private:
  environment& env;
  // Appended to names that are neither variables nor registered functions;
  // may be empty.
  std::string suffix;
  // False inside a set definition.
  bool suffix_enabled = true;
};

}  // namespace vesk::colexpr
