/*
 * Prints static types and decides whether a colour's type fits a set's type. Both work on the
 * component types: the printer hands them to the type list, while the fit test splits each one
 * into simple names and compares them position by position, asking the environment about the
 * generic names.
 */
#include "common/colexpr/ElementDescriptor.h"

#include <ostream>
#include <sstream>
#include <utility>

#include "common/auxi/OutputRange.h"
#include "common/auxi/TextHelpers.h"
#include "common/colexpr/Environment.h"

namespace vesk::colexpr {

element_descriptor::element_descriptor(TType kind, const std::string& typeName) : type(kind) { types.add(typeName); }

element_descriptor& element_descriptor::operator=(element_descriptor&& other) noexcept {
  if (this == &other) return *this;
  type = other.type;
  types = std::move(other.types);
  list = std::move(other.list);
  text = std::move(other.text);
  constraint = std::move(other.constraint);
  // The kind is reset too, so the source reads as unspecified rather than as a set or list without
  // parts.
  other.type = UNSPECIFIED;
  other.types.clear();
  other.list.clear();
  other.text.clear();
  other.constraint.clear();
  return *this;
}

std::string element_descriptor::toString() const {
  switch (type) {
    case UNSPECIFIED: return "unspecified";
    // A constrained set prints exactly like a plain one, so the text cannot tell them apart.
    case CONSTRAINED_SET:
    case SET: return "s" + types.toString();
    case ELEMENT: return "e" + types.toString();
    case GUARD: return "guard";
    case INVALID: return "invalid";
    case LIST: {
      std::vector<std::string> terms;
      terms.reserve(list.size());
      for (const element_descriptor& d : list) terms.push_back(d.toString());
      std::ostringstream os;
      aux::outputRange(os, terms, "++", "", "");
      return os.str();
    }
  }
  return "error";
}

std::ostream& operator<<(std::ostream& os, const element_descriptor& d) { return os << d.toString(); }

namespace {

// Splits a component type (a name or a printed nested list) into its names.
std::vector<std::string> typeTokens(const std::string& type) {
  std::vector<std::string> tokens;
  aux::tokenize(type, tokens, "<,>");
  return tokens;
}

// The test is one-way: a generic element "n" fits a named integer set, but an element typed by
// that named set does not fit "n".
bool tokenFits(const std::string& element, const std::string& set, const environment& env) {
  if (element == set) return true;
  if (element == "n") return env.isIntColorset(set);
  if (element == "s") return env.isStringColorset(set);
  return false;
}

}  // namespace

bool elementOf(const element_descriptor& element, const element_descriptor& set, const environment& env) {
  if (element.type != element_descriptor::ELEMENT) return false;
  if (set.type != element_descriptor::SET && set.type != element_descriptor::CONSTRAINED_SET) return false;
  if (element.types.size() != set.types.size()) return false;
  auto s = set.types.begin();
  for (const std::string& e : element.types) {
    const std::vector<std::string> eTokens = typeTokens(e);
    const std::vector<std::string> sTokens = typeTokens(*s++);
    // Nested components must have equally many names, which also keeps the index below within both
    // lists.
    if (eTokens.size() != sTokens.size()) return false;
    for (size_t i = 0; i < eTokens.size(); ++i) {
      if (!tokenFits(eTokens[i], sTokens[i], env)) return false;
    }
  }
  return true;
}

}  // namespace vesk::colexpr
