// The static type of a colour expression: what it denotes (a colour set, a
// constrained colour set, a colour, a guard, a list of terms) and the types
// of its components.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "common/colexpr/TypeList.h"

namespace vesk::colexpr {

class environment;

class element_descriptor {
 public:
  // No kind has the value 4.
  enum TType : int { UNSPECIFIED = 0, CONSTRAINED_SET = 1, SET = 2, ELEMENT = 3, GUARD = 5, INVALID = 6, LIST = 7 };

  TType type = UNSPECIFIED;
  type_list_repr<std::string> types;
  // The terms of a LIST.
  std::vector<element_descriptor> list;
  // The text form of the expression described.
  std::string text;
  // The predicates of a constrained set, joined by "&".
  std::string constraint;

  element_descriptor() = default;
  element_descriptor(TType kind, const std::string& typeName);
  element_descriptor(const element_descriptor&) = default;
  element_descriptor(element_descriptor&&) = default;
  element_descriptor& operator=(const element_descriptor&) = default;
  // The source is left empty.
  element_descriptor& operator=(element_descriptor&& other) noexcept;
  ~element_descriptor() = default;

  // text and constraint are never printed.
  std::string toString() const;

  // Kind and component types; list, text and constraint take no part.
  bool operator==(const element_descriptor& other) const { return type == other.type && types == other.types; }
  bool operator!=(const element_descriptor& other) const { return !(*this == other); }
};

std::ostream& operator<<(std::ostream& os, const element_descriptor& d);

// Whether `element` describes colours of the set `set` describes, by the
// component types alone (a set's constraint is not evaluated): a component
// "n" fits an integer colour set of the environment, "s" a string one.
bool elementOf(const element_descriptor& element, const element_descriptor& set, const environment& env);

}  // namespace vesk::colexpr
