// The table from element name to the visit of that element; elements with
// no entry visit their children and yield the empty text.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "common/xml/midi_xml.h"

namespace vesk::pnml {

class midi_xml_visitor;

using ElementCase = std::string (*)(const midi_xml_visitor& visitor, const vesk::xml::midi_xml& element);
using ElementCases = std::unordered_map<std::string_view, ElementCase>;

// The structural cases and the term cases together; built once.
const ElementCases& elementCases();

}  // namespace vesk::pnml
