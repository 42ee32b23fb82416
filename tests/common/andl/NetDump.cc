/*
 * Turns nets and their elements into strings made of raw field values, so that two nets can be
 * compared as text. dumpNet writes a header and the value sets, then walks the element lists kind
 * by kind in stored order, hands each element to the matching describe overload, and closes with
 * the counts of the colour elements. Enums appear as their integer values. The order of the
 * elements is part of the result, so equal elements in another order give a different dump.
 */
#include "NetDump.h"

#include <sstream>

namespace kelvor::test {

using namespace vesk::andl;

namespace {

// The bar goes in front of every item but the first, so empty items still show: {"1", "", "3"}
// gives "1||3". An empty container and one with a single empty string both give "".
template <class C>
std::string joined(const C& items) {
  std::string s;
  bool first = true;
  for (const auto& i : items) {
    if (!first) s += "|";
    first = false;
    s += i;
  }
  return s;
}

}  // namespace

std::string describe(const Function& f) { return "function " + f.name_ + "(" + f.params_ + ")=" + f.body_; }

std::string describe(const Constant& c) {
  // The count in front of the colon separates lists that joined prints alike: no values gives
  // "0:", one empty value gives "1:".
  return "constant " + c.name_ + " type=" + std::to_string(static_cast<int>(c.type_)) + " group=" + c.group_ +
         " values=" + std::to_string(c.values_.size()) + ":" + joined(c.values_);
}

std::string describe(const Place& p) {
  // Marking is always printed, even when empty, while the fix, cs and prefix parts vanish when
  // they are false, empty or zero.
  return "place " + p.name_ + " kind=" + std::to_string(static_cast<int>(p.type_)) + (p.fixed_ ? " fix" : "") +
         " marking=" + p.marking_ + (p.colorset_.empty() ? "" : " cs=" + p.colorset_) +
         (p.prefix_ ? " prefix=" + std::to_string(p.prefix_) : "");
}

std::string describe(const Observer& o) {
  return "observer " + o.name_ + " kind=" + std::to_string(o.type_) + " fn=" + o.function_;
}

std::string describe(const Transition& t) {
  std::ostringstream s;
  s << "transition " << t.name_ << " kind=" << static_cast<int>(t.type_) << (t.reversible_ ? " rev" : "");
  if (!t.guard_.empty()) s << " guard=" << t.guard_;
  s << " cond=";
  // The lists are pointers and may be null. A null list prints "absent" and an empty one prints
  // nothing after the equals sign, so the dump keeps the two states apart.
  if (!t.conditions_) {
    s << "absent";
  } else {
    for (const auto& c : *t.conditions_) s << "[" << c->place_ << "," << c->value_ << "," << int(c->type_) << "]";
  }
  s << " upd=";
  if (!t.updates_) {
    s << "absent";
  } else {
    for (const auto& u : *t.updates_) {
      s << "[" << u->place_ << "," << u->value_ << "," << int(u->type_) << "," << u->op_ << "]";
    }
  }
  s << " fn=" << t.function_;
  return s.str();
}

std::string describe(const Coarse& c) {
  return "coarse " + c.name_ + " kind=" + std::to_string(c.type_) + " members=" + joined(c.members_);
}

std::string dumpNet(const Net& net) {
  std::ostringstream s;
  s << "net " << net.name_ << " type=" << static_cast<int>(net.type_) << "\n";
  s << "valuesets " << joined(net.valuesets_) << "\n";
  for (const auto& e : net.functions_) s << describe(*e) << "\n";
  for (const auto& e : net.constants_) s << describe(*e) << "\n";
  for (const auto& e : net.places_) s << describe(*e) << "\n";
  for (const auto& e : net.observers_) s << describe(*e) << "\n";
  for (const auto& e : net.transitions_) s << describe(*e) << "\n";
  for (const auto& e : net.coarse_) s << describe(*e) << "\n";
  // Only the counts of the colour elements enter the dump. A test that depends on their content
  // has to check the fields itself.
  s << "colorsets " << net.colorsets_.size() << " variables " << net.variables_.size() << " colorfunctions "
    << net.colorfunctions_.size() << "\n";
  return s.str();
}

}  // namespace kelvor::test
