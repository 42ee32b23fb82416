/*
 * Builds CTL formula nodes and reads back what their labels hold. The factories pack the token
 * with an atom, two functions or nothing into a new label and pass it with the operand nodes to
 * the shared node storage. The queries go the other way, from node to label, so they need a
 * formula that holds a node.
 */
#include "analyser/ctl/CTLFormula.h"

#include "analyser/ctl/CTLLabel.h"
#include "common/formula/BLFormula.h"
#include "common/formula/ILFormula.h"

namespace kelvor::ctl {

namespace {

template <class Atom>
CTLFormula<Atom> make(CTLLabel<Atom>* label, const vesk::formula::FormulaRep* down,
                      const vesk::formula::FormulaRep* right) {
  return CTLFormula<Atom>(CTLFormula<Atom>::storage_.create(label, down, right));
}

template <class Atom>
const CTLLabel<Atom>& labelOf(const CTLFormula<Atom>& f) {
  return static_cast<const CTLLabel<Atom>&>(*f.getRep()->getLabel());
}

}  // namespace

// The label gets its own heap copy, so the node doesn't depend on the caller's atom outliving it.
template <class Atom>
CTLFormula<Atom> CTLFormula<Atom>::create(const Atom& a) {
  Atom* copy = new Atom(a);
  return make<Atom>(new CTLLabel<Atom>(ATOM, copy, nullptr, nullptr), nullptr, nullptr);
}

template <class Atom>
CTLFormula<Atom> CTLFormula<Atom>::create(bool value) {
  return create(Atom::createConst(value ? Atom::TRUE_ : Atom::FALSE_));
}

template <class Atom>
CTLFormula<Atom> CTLFormula<Atom>::create(TType t, const CTLFormula& f) {
  return make<Atom>(new CTLLabel<Atom>(t, nullptr, nullptr, nullptr), f.getRep(), nullptr);
}

template <class Atom>
CTLFormula<Atom> CTLFormula<Atom>::create(TType t, const CTLFormula& f, const CTLFormula& g) {
  return make<Atom>(new CTLLabel<Atom>(t, nullptr, nullptr, nullptr), f.getRep(), g.getRep());
}

template <class Atom>
CTLFormula<Atom> CTLFormula<Atom>::create(TType t, vesk::functions::Function* f, vesk::functions::Function* g) {
  return make<Atom>(new CTLLabel<Atom>(t, nullptr, f, g), nullptr, nullptr);
}

template <class Atom>
typename CTLFormula<Atom>::TType CTLFormula<Atom>::getToken() const {
  return labelOf(*this).getToken();
}

// An operator or comparison label has no atom; the caller then gets a default-constructed one
// instead of a null dereference.
template <class Atom>
Atom CTLFormula<Atom>::getAtomic() const {
  const Atom* atom = labelOf(*this).getAtom();
  return atom == nullptr ? Atom() : *atom;
}

// Looks at this node's own atom only and evaluates nothing: a NEG node over the constant false
// holds no atom, so this returns false for it.
template <class Atom>
bool CTLFormula<Atom>::isTrue() const {
  const Atom* atom = labelOf(*this).getAtom();
  return atom != nullptr && atom->getRep() != nullptr && atom->getToken() == Atom::TRUE_;
}

template <class Atom>
bool CTLFormula<Atom>::isFalse() const {
  const Atom* atom = labelOf(*this).getAtom();
  return atom != nullptr && atom->getRep() != nullptr && atom->getToken() == Atom::FALSE_;
}

template class CTLFormula<vesk::il::ILFormula>;
template class CTLFormula<vesk::bl::BLFormula>;

}  // namespace kelvor::ctl
