/*
 * Builds formula nodes and reads them back. Each create overload fills the parts its operator has
 * and leaves the rest null or empty, then the shared storage_ makes the node from a new label and
 * the children's representations. Atoms take a path of their own, as they alone put an Atom in the
 * label. The readers go through labelOf, which relies on both paths creating labels of type
 * CSLLabel<Atom>.
 */
#include "analyser/csl/CSLFormula.h"

#include "analyser/csl/CSLLabel.h"
#include "common/formula/ILFormula.h"

namespace kelvor::csl {

namespace {

// Common end of the operator overloads. A null f or g gives a null child, and the label's atom is
// null, which getAtomic, isTrue and isFalse test for.
template <class Atom>
CSLFormula<Atom> make(typename CSLFormula<Atom>::TType t, const CSLFormula<Atom>* f, const CSLFormula<Atom>* g,
                      std::string n, vesk::functions::Function* lo, vesk::functions::Function* hi,
                      vesk::functions::Function* rlo, vesk::functions::Function* rhi) {
  auto* label = new CSLLabel<Atom>(t, nullptr, std::move(n), lo, hi, rlo, rhi);
  return CSLFormula<Atom>(CSLFormula<Atom>::storage_.create(label, f == nullptr ? nullptr : f->getRep(),
                                                            g == nullptr ? nullptr : g->getRep()));
}

template <class Atom>
const CSLLabel<Atom>& labelOf(const CSLFormula<Atom>& f) {
  // The cast is unchecked, so a node whose label has another type must not get here.
  return static_cast<const CSLLabel<Atom>&>(*f.getRep()->getLabel());
}

}  // namespace

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(const Atom& a) {
  // The label receives its own heap copy, so the caller's atom may go out of scope.
  auto* label = new CSLLabel<Atom>(ATOM, new Atom(a), "", nullptr, nullptr, nullptr, nullptr);
  return CSLFormula(CSLFormula::storage_.create(label, nullptr, nullptr));
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(bool b) {
  // Truth values are ordinary atoms, so they carry the token ATOM and are told apart only by the
  // token of the atom itself.
  return create(Atom::createConst(b ? Atom::TRUE_ : Atom::FALSE_));
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(TType t, const CSLFormula& f) {
  return make<Atom>(t, &f, nullptr, "", nullptr, nullptr, nullptr, nullptr);
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(TType t, const CSLFormula& f, std::string n) {
  return make<Atom>(t, &f, nullptr, std::move(n), nullptr, nullptr, nullptr, nullptr);
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(TType t, const CSLFormula& f, const CSLFormula& g) {
  return make<Atom>(t, &f, &g, "", nullptr, nullptr, nullptr, nullptr);
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(TType t, const CSLFormula& f, const CSLFormula& g, std::string n) {
  return make<Atom>(t, &f, &g, std::move(n), nullptr, nullptr, nullptr, nullptr);
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(TType t, const CSLFormula& f, Function* lo) {
  // A single bound goes into lo; hi stays null, which sets this label apart from one with two
  // bounds.
  return make<Atom>(t, &f, nullptr, "", lo, nullptr, nullptr, nullptr);
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(TType t, const CSLFormula& f, Function* lo, std::string n) {
  return make<Atom>(t, &f, nullptr, std::move(n), lo, nullptr, nullptr, nullptr);
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(TType t, const CSLFormula& f, const CSLFormula& g, Function* lo,
                                          Function* hi) {
  return make<Atom>(t, &f, &g, "", lo, hi, nullptr, nullptr);
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(TType t, const CSLFormula& f, const CSLFormula& g, Function* lo, Function* hi,
                                          Function* rlo, Function* rhi) {
  // The order lo, hi, rlo, rhi matters: all four have the same pointer type, so the compiler does
  // not notice a swap.
  return make<Atom>(t, &f, &g, "", lo, hi, rlo, rhi);
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(TType t, const CSLFormula& f, Function* lo, Function* hi, Function* rlo,
                                          Function* rhi) {
  // Same four bounds as above, with one operand and a null second child.
  return make<Atom>(t, &f, nullptr, "", lo, hi, rlo, rhi);
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(TType t, const CSLFormula& f, Function* lo, Function* hi) {
  return make<Atom>(t, &f, nullptr, "", lo, hi, nullptr, nullptr);
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(TType t, Function* lo, Function* hi) {
  // Without operands the node is a leaf that has bounds but no atom, so its token is the one
  // passed in and not ATOM.
  return make<Atom>(t, nullptr, nullptr, "", lo, hi, nullptr, nullptr);
}

template <class Atom>
CSLFormula<Atom> CSLFormula<Atom>::create(TType t, Function* lo) {
  return make<Atom>(t, nullptr, nullptr, "", lo, nullptr, nullptr, nullptr);
}

template <class Atom>
typename CSLFormula<Atom>::TType CSLFormula<Atom>::getToken() const {
  return labelOf(*this).getToken();
}

template <class Atom>
Atom CSLFormula<Atom>::getAtomic() const {
  const Atom* atom = labelOf(*this).getAtom();
  // For an operator node the result is a default-constructed Atom, not an error; callers can check
  // getToken first.
  return atom == nullptr ? Atom() : *atom;
}

template <class Atom>
bool CSLFormula<Atom>::isTrue() const {
  const Atom* atom = labelOf(*this).getAtom();
  // The representation is tested before the token is read, as an atom may have none. Only the node
  // itself is examined: an operator applied to constants is not evaluated, so isTrue and isFalse
  // can both be false.
  return atom != nullptr && atom->getRep() != nullptr && atom->getToken() == Atom::TRUE_;
}

template <class Atom>
bool CSLFormula<Atom>::isFalse() const {
  const Atom* atom = labelOf(*this).getAtom();
  return atom != nullptr && atom->getRep() != nullptr && atom->getToken() == Atom::FALSE_;
}

// The member bodies are defined here and not in a header, so another atom type needs its own
// instantiation.
template class CSLFormula<vesk::il::ILFormula>;

}  // namespace kelvor::csl
