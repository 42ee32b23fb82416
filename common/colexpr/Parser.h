// The parser of colour expressions over the generated scanner and grammar,
// and the function objects that turn one text into one tree.
#pragma once

#include <string>

#include "common/colexpr/ColexprNode.h"
#include "common/colexpr/TreeBuilder.h"

namespace vesk::colexpr {

// The scanner and the grammar are process-wide: one text is parsed at a
// time, and none from inside a builder call.
class parser {
 public:
  explicit parser(builder& b) : builder_(b) {}

  // Parses text into the builder: on success the tree is the top of its
  // stack; a failed parse leaves the partial subtrees there. Every failure
  // is a ParseExc ending in " when parsing color expression <text>\n"
  // (an interruption passes unchanged).
  void parse(const std::string& text);

 private:
  builder& builder_;
};

// Parse one text and return its tree; the builder's stack is emptied and
// its counter reset after every parse, a failed one included.
class col_expr_parser {
 public:
  col_expr_parser() : parser_(builder_) {}
  col_expr_parser(const col_expr_parser&) = delete;
  col_expr_parser& operator=(const col_expr_parser&) = delete;

  colexpr_node operator()(const std::string& text);

 private:
  builder builder_;
  parser parser_;
};

class colexpr_node_parser {
 public:
  colexpr_node_parser() : parser_(builder_) {}
  colexpr_node_parser(const colexpr_node_parser&) = delete;
  colexpr_node_parser& operator=(const colexpr_node_parser&) = delete;

  colexpr_node operator()(const std::string& text);

 private:
  builder builder_;
  parser parser_;
};

// Makes a private copy of text (up to its terminating zero) the scanner's
// input, in the scanner's normal state.
void prepareStringParse(const char* text);
// Releases the input made by the last prepareStringParse, if any.
void finishStringParse();

}  // namespace vesk::colexpr
