#include "common/pnml/StructureCases.h"

#include <memory>
#include <string>
#include <vector>

#include "common/andl/Net.h"
#include "common/auxi/TextHelpers.h"
#include "common/exc/Exc.h"
#include "common/pnml/midi_xml_visitor.h"

namespace vesk::pnml {

using vesk::xml::midi_xml;

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Places, transitions and arcs of a page or net, in this order, so that every
// transition of the page is known before its arcs.
void visitElements(const midi_xml_visitor& v, const midi_xml& e) {
  v.visitChildren(e, "page");
  v.visitChildren(e, "place");
  v.visitChildren(e, "transition");
  v.visitChildren(e, "arc");
  v.visitChildren(e, "toolspecific");
}

std::string net(const midi_xml_visitor& v, const midi_xml& e) {
  vesk::andl::builder& b = v.getBuilder();
  b.setName(normalizedAttr(e, "id"));
  if (endsWith(getAttrValue(e.attributes, "type"), "/ptnet")) {
    colored = false;
    b.setType(vesk::andl::NetType::pn);
  } else {
    colored = true;
    b.setType(vesk::andl::NetType::colpn);
    v.visitChildren(e, "declaration");
  }
  visitElements(v, e);
  return std::string();
}

// Pages nested in a page are visited like those of a net.
std::string page(const midi_xml_visitor& v, const midi_xml& e) {
  if (colored) v.visitChildren(e, "declaration");
  visitElements(v, e);
  return std::string();
}

std::string place(const midi_xml_visitor& v, const midi_xml& e) {
  const std::string id = normalizedAttr(e, "id");
  std::string colorset;
  std::string marking;
  if (colored) {
    colorset = v.concat(e, "type");
    marking = v.concat(e, "hlinitialMarking");
    if (marking.empty()) marking = "0`all";
  } else {
    marking = v.concat(e, "initialMarking");
    if (marking.empty()) marking = "0";
  }
  v.getBuilder().addPlace(std::make_shared<vesk::andl::Place>(vesk::andl::PlType::discrete, id, marking, colorset));
  return std::string();
}

std::string transition(const midi_xml_visitor& v, const midi_xml& e) {
  const std::string id = normalizedAttr(e, "id");
  auto t = std::make_shared<vesk::andl::Transition>(vesk::andl::TrType::none, id);
  lookupTrans.emplace(id, t);
  if (colored) {
    const std::string guard = v.concat(e, "condition");
    if (!guard.empty()) t->guard_ = "[" + guard + "]";
  }
  v.getBuilder().addTransition(t);
  return std::string();
}

std::string arc(const midi_xml_visitor& v, const midi_xml& e) {
  const std::string source = normalizedAttr(e, "source");
  const std::string target = normalizedAttr(e, "target");
  std::string inscription = v.concat(e, colored ? "hlinscription" : "inscription");
  if (inscription.empty()) inscription = "1";
  const auto from = lookupTrans.find(source);
  const auto to = lookupTrans.find(target);
  if (from != lookupTrans.end() && to != lookupTrans.end()) {
    // Would become an update naming a transition as its place.
    throw vesk::exc::ParseExc(VESK_HERE, "error creating arc " + getAttrValue(e.attributes, "id") + " from " + source +
                                             " to " + target + ": both ends are transitions");
  }
  if (from != lookupTrans.end()) {
    from->second->addUpdate(target, inscription, vesk::andl::UpdateType::increase);
  } else if (to != lookupTrans.end()) {
    to->second->addUpdate(source, inscription, vesk::andl::UpdateType::decrease);
  } else {
    throw vesk::exc::ParseExc(VESK_HERE, "error creating arc from " + source + " to " + target);
  }
  return std::string();
}

std::string toolspecific(const midi_xml_visitor& v, const midi_xml& e) {
  if (getAttrValue(e.attributes, "tool") == "nupn") v.visitChildren(e, "");
  return std::string();
}

// A NUPN unit: its places in document order, then its subunits.
std::string unit(const midi_xml_visitor& v, const midi_xml& e) {
  auto coarse = std::make_shared<vesk::andl::Coarse>();
  coarse->type_ = 0;
  coarse->name_ = normalizedAttr(e, "id");
  for (const char* filter : {"places", "subunits"}) {
    for (const vesk::xml::midi_xml_node& node : e.children) {
      std::vector<std::string> names;
      vesk::aux::tokenize(v.child(node, filter), names, " ");
      for (std::string& name : names) {
        vesk::aux::normalizeString(name);
        coarse->members_.push_back(std::move(name));
      }
    }
  }
  v.getBuilder().addCoarse(coarse);
  return std::string();
}

std::string textOf(const midi_xml_visitor& v, const midi_xml& e) { return v.concat(e, "text"); }

std::string singleChild(const midi_xml_visitor& v, const midi_xml& e) {
  return e.children.size() == 1 ? v.child(e.children.front(), "") : std::string();
}

std::string structureOf(const midi_xml_visitor& v, const midi_xml& e) { return v.concat(e, "structure"); }

std::string allChildren(const midi_xml_visitor& v, const midi_xml& e) { return v.concat(e, ""); }

}  // namespace

void addStructureCases(ElementCases& cases) {
  cases["net"] = net;
  cases["page"] = page;
  cases["place"] = place;
  cases["transition"] = transition;
  cases["arc"] = arc;
  cases["toolspecific"] = toolspecific;
  cases["unit"] = unit;
  for (const char* name : {"name", "initialMarking", "inscription"}) cases[name] = textOf;
  for (const char* name : {"text", "places", "subunits"}) cases[name] = singleChild;
  for (const char* name : {"condition", "declaration", "type", "hlinitialMarking", "hlinscription"}) {
    cases[name] = structureOf;
  }
  for (const char* name : {"structure", "declarations"}) cases[name] = allChildren;
}

}  // namespace vesk::pnml
