// The builders that the colour-expression grammar drives: a stack of finished
// subtrees whose top entries each reduction combines into a new node.
#pragma once

#include <cstddef>
#include <list>
#include <string>

#include "common/colexpr/ColexprNode.h"
#include "common/colexpr/Symbol.h"

namespace vesk::misc {

template <class N>
class expression_builder {
 public:
  using kind_type = decltype(N::kind);

  virtual void processVariable(const std::string& name);
  virtual void processInteger(int value);
  virtual void processDouble(double value);
  virtual void createOperation(kind_type kind, int n) = 0;
  // The top entry; raises when the stack is empty.
  virtual N& node();
  virtual int nrParam() const { return nrParam_; }
  virtual void resetParam() { nrParam_ = 0; }
  virtual void incParam() { ++nrParam_; }
  virtual int lastSymbol() const { return lastSymbol_; }
  virtual ~expression_builder() = default;

  void addNode(const N& n) { stack_.push_back(n); }
  // Pops the top n entries into a new node of that kind (the top one becomes
  // the last child) and pushes the node.
  void createNaryOperation(kind_type kind, int n);

  std::size_t size() const { return stack_.size(); }
  void clear() { stack_.clear(); }

 protected:
  // The back is the top.
  std::list<N> stack_;
  int nrParam_ = 0;
  int lastSymbol_ = 0;
};

extern template class expression_builder<colexpr::colexpr_node>;

}  // namespace vesk::misc

namespace vesk::colexpr {

class builder : public misc::expression_builder<colexpr_node> {
 public:
  void createOperation(Symbol::TType kind, int n) override;
  // The entry n places below the top names the function; the n entries
  // above it are the arguments.
  void createFunction(int n);
  void processString(const std::string& value);
};

// Checks a text's syntax without building a tree: only double and string
// literals reach its stack.
class syntax_checker : public builder {
 public:
  void processVariable(const std::string&) override {}
  void processInteger(int) override {}
  void createOperation(Symbol::TType, int) override {}
};

}  // namespace vesk::colexpr
