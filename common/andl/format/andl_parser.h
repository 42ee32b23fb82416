// Reads one ANDL file and describes it, element by element, to a builder.
#pragma once

#include <string>

namespace vesk::andl {

class builder;

class andl_parser {
 public:
  // The builder is not owned and must outlive the parser.
  explicit andl_parser(builder& b) : builder_(b) {}
  virtual ~andl_parser();

  // False when the file cannot be opened (nothing printed) or the grammar
  // gives up without raising. A parse error (vesk::exc::ParseExc) or a
  // builder failure passes on to the caller, who reports it (once); the
  // builder keeps what it received before. Parses must not overlap.
  bool parse(std::string fileName);

 private:
  builder& builder_;
};

}  // namespace vesk::andl
