// A choice that is known by its id and description only: the algorithm
// behind it is chosen by the code that reads the option.
#pragma once

#include <string>
#include <utility>

#include "analyser/options/ChoiceElement.h"

namespace kelvor::options {

class PlainChoice : public ChoiceElement {
 public:
  PlainChoice(const std::string& id, std::string desc) : ChoiceElement(id), desc_(std::move(desc)) {}

  std::string getDesc() const override { return desc_; }

 private:
  std::string desc_;
};

}  // namespace kelvor::options
