// The walk of a PNML document tree. Every element visit yields a text:
// containers the texts of selected children, terms and sorts a colour
// expression, structural elements nothing (they call the builder).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/andl/Net.h"
#include "common/andl/builder.h"
#include "common/xml/midi_xml.h"

namespace vesk::pnml {

// The transitions of the file being read, so that arcs reach the very
// objects already handed to the builder.
extern std::map<std::string, std::shared_ptr<vesk::andl::Transition>> lookupTrans;

// An arc as read; arcs are joined to their transitions once every page of
// the net is read, so that an arc may name a transition of a later page.
struct PendingArc {
  std::string id;
  std::string source;
  std::string target;
  std::string inscription;
  // As written: empty, "normal", "inhibitor", "read", "reset", ...
  std::string type;
};
extern std::vector<PendingArc> pendingArcs;
// The file being read, for the messages.
extern std::string currentFile;
// True while the net being read is coloured; set by each net element.
extern bool colored;

// The value of the first attribute of exactly that name, trimmed; empty if none.
std::string getAttrValue(const std::vector<vesk::xml::midi_xml_attribute>& attributes, const std::string& name);

// The attribute made an identifier (normalizeString).
std::string normalizedAttr(const vesk::xml::midi_xml& element, const std::string& name);

class midi_xml_visitor {
 public:
  explicit midi_xml_visitor(vesk::andl::builder& b) : builder_(b) {}

  std::string operator()(const vesk::xml::midi_xml& element) const;

  vesk::andl::builder& getBuilder() const { return builder_; }

  // One child visited with a filter (empty: every element).
  std::string child(const vesk::xml::midi_xml_node& node, std::string_view filter) const;
  // The results of all children with the filter, joined by the separator.
  std::string join(const vesk::xml::midi_xml& element, std::string_view filter, std::string_view separator) const;
  std::string concat(const vesk::xml::midi_xml& element, std::string_view filter) const {
    return join(element, filter, "");
  }
  // Visits all children with the filter for their effects only.
  void visitChildren(const vesk::xml::midi_xml& element, std::string_view filter) const;

 private:
  vesk::andl::builder& builder_;
};

class midi_xml_node_visitor {
 public:
  midi_xml_node_visitor(vesk::andl::builder& b, std::string_view filter) : builder_(b), filter_(filter) {}

  // A text child yields its trimmed text whatever the filter; an element of
  // another name than a non-empty filter yields the empty text.
  std::string operator()(const vesk::xml::midi_xml_node& node) const;

 private:
  vesk::andl::builder& builder_;
  std::string_view filter_;
};

}  // namespace vesk::pnml
