#pragma once

#include <exception>

namespace vesk::aux {

// Stands outside the Exc family on purpose: it carries no position.
class median_of_empty_list_exception : public std::exception {
 public:
  const char* what() const noexcept override {
    return "Attempt to take the median of an empty list of numbers.  "
           "The median of an empty list is undefined.";
  }
};

}  // namespace vesk::aux
