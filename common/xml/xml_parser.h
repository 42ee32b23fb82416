// Reads one XML file into a tree. Accepts the subset the net and property
// files use: declaration, comments, elements, attributes and text.
// References are kept as written; nothing external (entities, document type
// definitions) is ever fetched or expanded.
#pragma once

#include <memory>
#include <string>

#include "common/xml/midi_xml.h"

namespace vesk::xml {

class xml_parser {
 public:
  // Raises vesk::exc::Exc "Could not open file <name>" when the file cannot be
  // opened, and vesk::exc::ParseExc for every failed parse; the previous root
  // stays then. Each parse starts the scanner afresh. Parses must not overlap
  // (the scanner and grammar state is process-wide).
  void parse(const std::string& fileName);

  // The root of the last successful parse, owned by the parser; null before.
  const midi_xml* get() const { return root_.get(); }

 private:
  std::shared_ptr<midi_xml> root_;
};

}  // namespace vesk::xml
