// Reads a PNML file (place/transition or symmetric net, optionally with NUPN
// units) and describes the net to a builder.
#pragma once

#include <string>

namespace vesk::andl {
class builder;
}

namespace vesk::pnml {

class parser {
 public:
  // The builder is not owned and must outlive the parser.
  explicit parser(vesk::andl::builder& b) : builder_(b) {}
  virtual ~parser();

  // True whenever it returns; every failure raises. XML failures pass through
  // unprinted; failures while the net is described (a root other than
  // "pnml", bad arcs and terms, the builder's own) are printed on the error
  // stream and raised again. The builder keeps what it received before.
  // Reads must not overlap (the reader's state is process-wide).
  bool parse(const std::string& fileName);

 private:
  vesk::andl::builder& builder_;
};

}  // namespace vesk::pnml
