// Turns a net file of any supported format into an interchange net, choosing
// the parser by the exact, case-sensitive suffix of the file name.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/andl/Net.h"
#include "common/andl/simple_net_builder.h"

namespace vesk::andl {

class reader {
 public:
  // Describes the named file to the builder; the result is the parser's.
  using FormatParser = std::function<bool(builder&, const std::string& fileName)>;

  reader();

  // Tries ".andl", ".candl", ".pnml" and ".prism" in this order; false at
  // once, touching nothing, for a name with none of them. A format whose
  // reader has not been installed raises vesk::exc::Exc naming the file.
  // Parser exceptions pass through unchanged.
  bool operator()(const std::string& fileName);

  // The net, complete after a successful read, partly filled after a failed one.
  std::shared_ptr<Net> get() const;

  // Installs the reader of one of the formats above ("" restores the "not
  // supported yet" answer); readers that live in higher modules plug in
  // here, so this module never depends on them. Unknown suffixes raise.
  static void setFormatParser(const std::string& suffix, FormatParser parser);

 private:
  simple_net_builder builder_;
};

}  // namespace vesk::andl
