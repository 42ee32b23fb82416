// An XML document as a tree: elements with their attributes and children
// (elements or texts), in document order. Children are shared between copies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vesk::xml {

struct midi_xml;

struct midi_xml_attribute {
  midi_xml_attribute(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}

  std::string name;
  std::string value;  // empty for an attribute written without "="
};

struct midi_xml_node {
  // A text child; the text is copied.
  explicit midi_xml_node(const char* text);
  explicit midi_xml_node(std::string text);
  // An element child; the node takes ownership of the element.
  explicit midi_xml_node(midi_xml* element);

  bool isElement() const { return kind == 0; }
  bool isText() const { return kind == 1; }

  int32_t kind;                       // 0 element, 1 text
  std::shared_ptr<midi_xml> element;  // set for kind 0
  std::shared_ptr<std::string> text;  // set for kind 1
};

struct midi_xml {
  midi_xml(std::string name, std::vector<midi_xml_attribute> attributes, std::vector<midi_xml_node> children);

  std::string name;                            // as written; never contains ":"
  std::vector<midi_xml_attribute> attributes;  // duplicates allowed
  std::vector<midi_xml_node> children;
};

// A start tag: its name and attributes.
struct midi_xml_element {
  midi_xml_element(std::string name, std::vector<midi_xml_attribute> attributes)
      : name(std::move(name)), attributes(std::move(attributes)) {}

  std::string name;
  std::vector<midi_xml_attribute> attributes;
};

}  // namespace vesk::xml
