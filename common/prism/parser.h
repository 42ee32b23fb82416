// Reads a continuous-time Markov chain in a subset of the PRISM language and
// describes it to a builder: variables become places, every rate-carrying
// update of a command a transition.
#pragma once

#include <string>

namespace vesk::andl {
class builder;
}

namespace vesk::prism {

class parser {
 public:
  // Not owned; must outlive the parser. Unnamed commands are numbered by the
  // transitions the builder's net holds, so a simple_net_builder is meant.
  explicit parser(vesk::andl::builder& b) : builder_(&b) {}
  virtual ~parser();

  // False when the file cannot be opened (nothing printed) or does not parse;
  // a parse error, an unsupported construct or a builder failure is printed
  // on the error stream first. What the builder received before stays there.
  // Reads must not overlap.
  bool parse(std::string path);

 private:
  vesk::andl::builder* builder_;
};

}  // namespace vesk::prism
