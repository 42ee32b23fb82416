// Reads one coloured ANDL file and describes it, element by element, to a
// builder; colour expressions stay texts.
#pragma once

#include <string>

namespace vesk::andl {
class builder;
}

namespace vesk::candl {

class candl_parser {
 public:
  // The builder is not owned and must outlive the parser.
  explicit candl_parser(vesk::andl::builder& b) : builder_(&b) {}
  virtual ~candl_parser();

  // False when the file cannot be opened (nothing printed). Every failure
  // after that (a parse error, a colour expression that does not parse, a
  // builder's refusal) is printed on the error stream and raised; the
  // builder keeps what it received before. Readings must not overlap.
  bool parse(std::string fileName);

 private:
  vesk::andl::builder* builder_;
};

}  // namespace vesk::candl
