/*
 * Walks the element tree and holds the state the cases share during one file. The visitor looks an
 * element up in the table and calls its case, which comes back through child(), join() or
 * visitChildren() for the next level. Those wrap each child in a node visitor that applies the
 * filter and starts a new element visit, so the recursion runs through both classes.
 */
#include "common/pnml/midi_xml_visitor.h"

#include "common/auxi/TextHelpers.h"
#include "common/pnml/ElementCases.h"
#include "common/xml/Trim.h"

namespace vesk::pnml {

std::map<std::string, std::shared_ptr<vesk::andl::Transition>> lookupTrans;
std::vector<PendingArc> pendingArcs;
std::string currentFile;
bool colored = false;

std::string getAttrValue(const std::vector<vesk::xml::midi_xml_attribute>& attributes, const std::string& name) {
  for (const vesk::xml::midi_xml_attribute& a : attributes) {
    if (a.name == name) return vesk::xml::trim(a.value);
  }
  return std::string();
}

std::string normalizedAttr(const vesk::xml::midi_xml& element, const std::string& name) {
  std::string value = getAttrValue(element.attributes, name);
  vesk::aux::normalizeString(value);
  return value;
}

std::string midi_xml_visitor::operator()(const vesk::xml::midi_xml& element) const {
  const ElementCases& cases = elementCases();
  const auto found = cases.find(element.name);
  if (found != cases.end()) return found->second(*this, element);
  // An unknown container is transparent for effects, so places below it still reach the builder,
  // but its text is lost.
  visitChildren(element, "");
  return std::string();
}

std::string midi_xml_visitor::child(const vesk::xml::midi_xml_node& node, std::string_view filter) const {
  return midi_xml_node_visitor(builder_, filter)(node);
}

std::string midi_xml_visitor::join(const vesk::xml::midi_xml& element, std::string_view filter,
                                   std::string_view separator) const {
  const midi_xml_node_visitor visit(builder_, filter);
  std::string result;
  bool first = true;
  for (const vesk::xml::midi_xml_node& node : element.children) {
    // The separator depends on position alone, so it also stands beside a child that yields the
    // empty text.
    if (!first) result += separator;
    first = false;
    result += visit(node);
  }
  return result;
}

void midi_xml_visitor::visitChildren(const vesk::xml::midi_xml& element, std::string_view filter) const {
  const midi_xml_node_visitor visit(builder_, filter);
  for (const vesk::xml::midi_xml_node& node : element.children) visit(node);
}

std::string midi_xml_node_visitor::operator()(const vesk::xml::midi_xml_node& node) const {
  if (node.isText()) return vesk::xml::trim(*node.text);
  if (!filter_.empty() && node.element->name != filter_) return std::string();
  // The filter covers this one level; the element's own case chooses the filters further down.
  return midi_xml_visitor(builder_)(*node.element);
}

}  // namespace vesk::pnml
