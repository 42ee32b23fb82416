/*
 * Turns the structural elements of a PNML net into calls on the builder. The net case first sets
 * the shared flag colored, which the place, transition and arc cases read, and then visits the
 * content. Places and transitions go to the builder at once, whereas an arc is only appended to
 * pendingArcs. When the net is read, joinArcs() finds the transition of each arc through
 * lookupTrans and adds an update or a condition to it. Cases such as text and structure merely
 * hand the texts of their children upwards.
 */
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

// Pages, places, transitions and arcs of a page or net, in this order; the
// arcs wait until the whole net is read.
void visitElements(const midi_xml_visitor& v, const midi_xml& e) {
  v.visitChildren(e, "page");
  v.visitChildren(e, "place");
  v.visitChildren(e, "transition");
  v.visitChildren(e, "arc");
  v.visitChildren(e, "toolspecific");
}

// The type of an arc: its attribute type, or a child type element with a
// value attribute or a text.
std::string arcType(const midi_xml_visitor& v, const midi_xml& e) {
  // The attribute wins; otherwise the first child type element that yields a text decides. An
  // empty result means an ordinary arc.
  std::string type = getAttrValue(e.attributes, "type");
  for (const vesk::xml::midi_xml_node& node : e.children) {
    if (!type.empty()) break;
    if (!node.isElement() || node.element->name != "type") continue;
    type = getAttrValue(node.element->attributes, "value");
    if (type.empty()) type = v.concat(*node.element, "text");
  }
  return type;
}

[[noreturn]] void arcFailure(const PendingArc& a, const std::string& problem) {
  throw vesk::exc::ParseExc(VESK_HERE, "PNML: the arc " + a.id + " from " + a.source + " to " + a.target + " in " +
                                           currentFile + " " + problem);
}

// Every arc of the net to the transition it touches: places to transitions
// as decreases or, by type, as the tests the ANDL reader makes of them.
void joinArcs() {
  std::vector<PendingArc> arcs;
  // Swapping empties the shared list before any arc is handled, so a second net in the file does
  // not join these arcs again, and a throw leaves none behind.
  arcs.swap(pendingArcs);
  for (const PendingArc& a : arcs) {
    // Only transitions are looked up. Exactly one end has to be found, and the other end is then
    // used as the place name.
    const auto from = lookupTrans.find(a.source);
    const auto to = lookupTrans.find(a.target);
    if (from != lookupTrans.end() && to != lookupTrans.end()) {
      // Would become an update naming a transition as its place.
      throw vesk::exc::ParseExc(VESK_HERE, "error creating arc " + a.id + " from " + a.source + " to " + a.target +
                                               ": both ends are transitions");
    }
    if (from == lookupTrans.end() && to == lookupTrans.end())
      throw vesk::exc::ParseExc(VESK_HERE, "error creating arc from " + a.source + " to " + a.target);
    const bool ordinary = a.type.empty() || a.type == "normal" || a.type == "ordinary";
    if (from != lookupTrans.end()) {
      if (!ordinary) arcFailure(a, "has the type '" + a.type + "': only arcs from a place to a transition have a type");
      // An arc that leaves a transition adds tokens to its target, so the target is the place of
      // the update.
      from->second->addUpdate(a.target, a.inscription, vesk::andl::UpdateType::increase);
      continue;
    }
    vesk::andl::Transition& t = *to->second;
    if (ordinary) {
      t.addUpdate(a.source, a.inscription, vesk::andl::UpdateType::decrease);
      continue;
    }
    if (colored) arcFailure(a, "has the type '" + a.type + "', which coloured nets do not support");
    // The inscription becomes the bound of the test: an inhibitor arc with 3 requires fewer than 3
    // tokens on the place, a read or test arc with 3 at least 3. A reset arc ignores its
    // inscription and sets the place to 0.
    if (a.type == "inhibitor")
      t.addCondition(a.source, a.inscription, vesk::andl::CondType::less);
    else if (a.type == "read" || a.type == "test")
      t.addCondition(a.source, a.inscription, vesk::andl::CondType::atLeast);
    else if (a.type == "reset")
      t.addUpdate(a.source, "0", vesk::andl::UpdateType::set);
    else
      arcFailure(a, "has the type '" + a.type + "', which is not supported (normal, inhibitor, read, test, reset)");
  }
}

// The order matters: colored has to be set before any child is visited, the declarations come
// before the places that name their colour sets, and joinArcs() runs last, when the transitions of
// all pages are in lookupTrans. Any type that does not end in "/ptnet" is read as coloured.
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
  joinArcs();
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
  // Stays empty for the colour set of an uncoloured place. A missing marking becomes an explicit
  // zero in the notation of the net kind, so the builder gets no empty marking.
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
  // The table shares the object with the builder, so updates and conditions that joinArcs() adds
  // later reach the transition handed over below. The key is the normalised id, the same form in
  // which arcs store their ends.
  lookupTrans.emplace(id, t);
  if (colored) {
    const std::string guard = v.concat(e, "condition");
    if (!guard.empty()) t->guard_ = "[" + guard + "]";
  }
  v.getBuilder().addTransition(t);
  return std::string();
}

std::string arc(const midi_xml_visitor& v, const midi_xml& e) {
  PendingArc a;
  a.id = getAttrValue(e.attributes, "id");
  // Both ends are normalised like the ids of places and transitions; without that the lookup in
  // joinArcs() could miss. The arc's own id serves only messages and stays as written.
  a.source = normalizedAttr(e, "source");
  a.target = normalizedAttr(e, "target");
  a.inscription = v.concat(e, colored ? "hlinscription" : "inscription");
  // An arc without an inscription has the weight 1.
  if (a.inscription.empty()) a.inscription = "1";
  a.type = arcType(v, e);
  pendingArcs.push_back(std::move(a));
  return std::string();
}

std::string toolspecific(const midi_xml_visitor& v, const midi_xml& e) {
  // Extensions of other tools are skipped whole, including any elements inside them that have a
  // case in the table.
  if (getAttrValue(e.attributes, "tool") == "nupn") v.visitChildren(e, "");
  return std::string();
}

// A NUPN unit: its places in document order, then its subunits.
std::string unit(const midi_xml_visitor& v, const midi_xml& e) {
  auto coarse = std::make_shared<vesk::andl::Coarse>();
  coarse->type_ = 0;
  coarse->name_ = normalizedAttr(e, "id");
  // With the filter as the outer loop, the places come before the subunits in members_ even if the
  // unit lists them the other way round.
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
  // With no child or with several children the result is the empty text, so mixed content is not
  // joined.
  return e.children.size() == 1 ? v.child(e.children.front(), "") : std::string();
}

// Only the structure child is followed, so a readable text element beside it does not get into the
// expression.
std::string structureOf(const midi_xml_visitor& v, const midi_xml& e) { return v.concat(e, "structure"); }

std::string allChildren(const midi_xml_visitor& v, const midi_xml& e) { return v.concat(e, ""); }

}  // namespace

void addStructureCases(ElementCases& cases) {
  // The keys are string views that own nothing, so a name entered here has to outlive the table,
  // as string literals do. Assignment also means that a name entered twice keeps the later case.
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
