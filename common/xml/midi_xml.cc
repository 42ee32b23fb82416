/*
 * Builds the nodes and elements of the tree; each node constructor sets kind together with the one
 * matching pointer and leaves the other null.
 */
#include "common/xml/midi_xml.h"

#include <utility>

namespace vesk::xml {

midi_xml_node::midi_xml_node(const char* text) : kind(1), text(std::make_shared<std::string>(text)) {}

midi_xml_node::midi_xml_node(std::string text) : kind(1), text(std::make_shared<std::string>(std::move(text))) {}

// The element must come from new and be handed to one node only, or it would be deleted twice.
midi_xml_node::midi_xml_node(midi_xml* element) : kind(0), element(element) {}

midi_xml::midi_xml(std::string name, std::vector<midi_xml_attribute> attributes, std::vector<midi_xml_node> children)
    : name(std::move(name)), attributes(std::move(attributes)), children(std::move(children)) {}

}  // namespace vesk::xml
