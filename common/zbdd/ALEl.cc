/*
 * Prints, checks, hashes, reverses and swaps single action-list elements, and prints and checks
 * whole lists. The list functions call the element versions and rely on a closing sentinel whose
 * variable is all ones.
 */
#include "common/zbdd/ALEl.h"

#include <iostream>
#include <utility>

#include "common/exc/Messages.h"
#include "common/zbdd/Zbdd.h"

namespace vesk::zbdd {

namespace {
// Writes "0", "1" or "0,1", and nothing when neither value is allowed.
void values(std::ostream& os, bool v0, bool v1) {
  if (v0) os << "0";
  if (v0 && v1) os << ",";
  if (v1) os << "1";
}
}  // namespace

void ALEl::output(std::ostream& os) const {
  if (const vesk::dd::DDDictionary* dict = Zbdd::getDDDicitonary(); dict != nullptr) {
    os << dict->getName(var_) << " (" << var_ << ")";
  } else {
    os << var_;
  }
  os << ": ";
  values(os, may0_, may1_);
  if (type_ == NOP) {
    os << " NOP\n";
  } else {
    os << " SET: ";
    values(os, set0_, set1_);
    os << "\n";
  }
}

bool ALEl::checkIntegrity() const {
  if (id_ == kUnset) {
    WARNING("id was not set?\n");
    return false;
  }
  if (type_ == SET && !(set0_ || set1_)) {
    WARNING("SET && ! (set0_ || set1_)\n");
    return false;
  }
  if (type_ == NOP && (set0_ || set1_)) {
    WARNING("NOP && (set0_ || set1_)\n");
    return false;
  }
  return true;
}

// The id stays out, so two elements with equal contents hash alike even when their ids differ.
void ALEl::hash(uint64_t& seed) const {
  using vesk::dd::hashCombine;
  hashCombine(seed, var_);
  hashCombine(seed, may0_ ? 1u : 0u);
  hashCombine(seed, may1_ ? 1u : 0u);
  hashCombine(seed, static_cast<uint32_t>(type_));
  hashCombine(seed, set0_ ? 1u : 0u);
  hashCombine(seed, set1_ ? 1u : 0u);
}

// An element that needs 1 and sets 0 (may1_, set0_) becomes one that needs 0 and sets 1 (may0_,
// set1_). A NOP is copied as it is. rev must be another element, as its fields are written while
// this one is still being read.
void ALEl::initRevAL(ALEl& rev) const {
  rev.var_ = var_;
  rev.type_ = type_;
  if (type_ == SET) {
    // Enabling values and values after firing swap roles.
    rev.may0_ = set0_;
    rev.may1_ = set1_;
    rev.set0_ = may0_;
    rev.set1_ = may1_;
  } else {
    rev.may0_ = may0_;
    rev.may1_ = may1_;
    rev.set0_ = set0_;
    rev.set1_ = set1_;
  }
}

// The id moves along with the contents, so it still belongs to them afterwards.
void ALEl::swap(ALEl& other) {
  std::swap(var_, other.var_);
  std::swap(may0_, other.may0_);
  std::swap(may1_, other.may1_);
  std::swap(type_, other.type_);
  std::swap(set0_, other.set0_);
  std::swap(set1_, other.set1_);
  std::swap(id_, other.id_);
}

void output(std::ostream& os, const ActionList& al) {
  for (uint32_t i = 0; i < al.size(); ++i) al[i].output(os);
}

bool checkIntegrity(const ActionList& al) {
  if (al.size() == 0) {
    // Index 0 of an empty list is the sentinel, so reading it is valid.
    if (al[0].var_ == ~0u) return true;
    std::cerr << "false empty action list\n";
    return false;
  }
  // The loop stops at the first bad element. Variables 2, 5, 5 fail at index 2, because 5 < 5 is
  // false: a variable may appear only once.
  bool ok = al[al.size()].var_ == ~0u;
  for (uint32_t i = 0; ok && i < al.size(); ++i) {
    ok = al[i].checkIntegrity() && (i == 0 || al[i - 1].var_ < al[i].var_);
  }
  if (!ok) std::cerr << "bad action list\n";
  return ok;
}

}  // namespace vesk::zbdd

namespace vesk::dd {
// Matches the extern template declaration in the header, which keeps other users from
// instantiating the list themselves.
template class AL<vesk::zbdd::ALEl>;
}
