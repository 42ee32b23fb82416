// The operator of a formula node with its data; every formula language
// derives its own label class.
#pragma once

#include <iosfwd>

namespace vesk::formula {

class Label {
 public:
  Label() = default;
  Label(const Label&) = delete;
  Label& operator=(const Label&) = delete;

  virtual bool hasDown() const = 0;
  virtual bool hasRight() const = 0;
  virtual bool commutative() const = 0;
  virtual void infixBefore(std::ostream& out) const = 0;
  // For an atom or a constant: the whole atom.
  virtual void infixMid(std::ostream& out) const = 0;
  virtual void infixAfter(std::ostream& out) const = 0;
  // Raises when the label's own data are malformed.
  virtual void checkIntegrity() const = 0;
  // Strict order on the contents of labels of the same class.
  virtual bool checkLess(const Label& other) const = 0;
  virtual ~Label();
};

}  // namespace vesk::formula
