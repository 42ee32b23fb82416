// Handles and their external reference counts.
#include "common/idd/Idd.h"

#include <iostream>
#include <string>

#include "common/idd/Scratch.h"

namespace vesk::idd {

void Idd::uncount_(uint32_t r) {
  if (!extRefs_->uncount(r)) {
    std::cout << "root_ " << r << " extRefs_" << extRefs_->size();
    throw vesk::exc::Exc(VESK_HERE, "Error in external idds references");
  }
}

Idd& Idd::operator=(const Idd& o) {
  Refs_::assign(root_, o.root_);
  return *this;
}

Idd& Idd::operator=(Idd&& o) {
  Refs_::moveAssign(root_, o.root_);
  return *this;
}

Idd::~Idd() { Refs_::release(root_); }

int32_t Idd::getExtRefCount(uint32_t root) { return extRefs_->get(root); }

uint32_t Idd::getExtRefsSize() { return static_cast<uint32_t>(extRefs_->size()); }

void Idd::checkOperand_(const Idd& a) {
  // Terminals need no tables: operations on them answer without the package.
  const uint32_t r = a.root_;
  if (r < 2) return;
  if (!isInited_) throw vesk::exc::Exc(VESK_HERE, "the IDD package is not set up");
  // A handle kept across done() and init may name a node that is free now.
  if (r >= fresh_ || nodes_[r].children.empty()) {
    throw vesk::exc::Exc(VESK_HERE, "diagram " + std::to_string(r) + " does not belong to the IDD package");
  }
}

Idd::Idd(EqType t, uint32_t var, uint32_t c) : root_(EMPTY) {
  if (!isInited_) throw vesk::exc::Exc(VESK_HERE, "the IDD package is not set up");
  if (var >= varNr_) throw vesk::exc::Exc(VESK_HERE, "no variable " + std::to_string(var));
  if (t > LESS_EQUAL) throw vesk::exc::Exc(VESK_HERE, "no comparison " + std::to_string(t));
  if (c == ~0u) {
    // All ones stands for oo, above every token count (c + 1 would wrap).
    root_ = t == NOT_EQUAL || t == LESS || t == LESS_EQUAL ? ALL : EMPTY;
    return;
  }
  root_ = withRetry_([&]() -> uint32_t {
    ScratchFrame f;
    switch (t) {
      case EQUAL:
      case NOT_EQUAL: {
        const uint32_t in = t == EQUAL ? 1 : 0;
        for (uint32_t v : {1 - in, c, in, c + 1, 1 - in}) f.push(v);
        return insert_(var, f.data(), 2);
      }
      case LESS:
      case LESS_EQUAL:
        for (uint32_t v : {1u, t == LESS ? c : c + 1, 0u}) f.push(v);
        return insert_(var, f.data(), 1);
      case GREATER:
      case GREATER_EQUAL:
        for (uint32_t v : {0u, t == GREATER_EQUAL ? c : c + 1, 1u}) f.push(v);
        return insert_(var, f.data(), 1);
    }
    return EMPTY;
  });
  count_(root_);
}

}  // namespace vesk::idd
