// Action lists: what one transition does to the variables it touches, one
// element per variable in strictly ascending variable order, closed by a
// sentinel element whose variable is all ones. Shared by both diagram
// packages; the element type El supplies the package-specific parts:
//   uint32_t getVar() const; void setVar(uint32_t); void setId(uint32_t);
//   void initRevAL(El& rev) const;      // fill rev (its id kept) as reverse
//   void initExtAL(El& ext) const;      // fill ext as a copy for genExtAL
//   static void initNopAL(El& ext, uint32_t var);  // "leaves var alone"
//   void hash(uint64_t& h) const;       // fold the contents (not the id)
//
// Element ids are unique per element type for the whole run; they key the
// firing caches, so elements of different lists never share cache entries.
//
// Not thread-safe: lists are created and destroyed by one thread; other
// threads may read elements through const references.
#pragma once

#include <cstdint>

#include "common/exc/Exc.h"
#include "common/ulist/UList.h"

namespace vesk::dd {

template <class El>
class AL {
 public:
  explicit AL(uint32_t n) : rep_(new El[static_cast<uint64_t>(n) + 1]), size_(n) {
    try {
      for (uint32_t i = 0; i < n; ++i) rep_[i].setId(genId());
    } catch (...) {
      delete[] rep_;
      throw;
    }
    rep_[n].setVar(~0u);
  }
  ~AL() { delete[] rep_; }
  AL(const AL&) = delete;
  AL& operator=(const AL&) = delete;

  uint32_t size() const { return size_; }
  El& operator[](uint32_t i) { return rep_[i]; }
  const El& operator[](uint32_t i) const { return rep_[i]; }
  // The elements followed by the sentinel.
  El* getRep() { return rep_; }
  const El* getRep() const { return rep_; }

  uint64_t hash() const {
    uint64_t h = 0;
    for (uint32_t i = 0; i < size_; ++i) rep_[i].hash(h);
    return h;
  }

  static uint32_t genId() {
    if (newId == ~0u) throw vesk::exc::Exc(VESK_HERE, "too many AL elements\n");
    return newId++;
  }

 private:
  static inline uint32_t newId = 0;

  El* rep_;
  uint32_t size_;
};

// One step of the list hash: h ^= (h << 6) + (h >> 2) + 0x9e3779b9 + x.
inline void hashCombine(uint64_t& h, uint64_t x) { h ^= (h << 6) + (h >> 2) + 0x9e3779b9ull + x; }

// The list for firing backwards; owned by the caller.
template <class El>
AL<El>* genRevAL(const AL<El>& al) {
  auto* rev = new AL<El>(al.size());
  for (uint32_t i = 0; i < al.size(); ++i) al[i].initRevAL((*rev)[i]);
  return rev;
}

// The list extended by every variable of the ascending list `vars` it does
// not touch yet; those variables are left alone. Owned by the caller.
template <class El>
AL<El>* genExtAL(const AL<El>& al, const vesk::ulist::UList& vars) {
  uint32_t n = 0;
  {
    uint32_t i = 0;
    auto v = vars.begin();
    while (i < al.size() || !v.atEnd()) {
      if (v.atEnd() || (i < al.size() && al[i].getVar() < *v)) {
        ++i;
      } else if (i == al.size() || *v < al[i].getVar()) {
        ++v;
      } else {
        ++i;
        ++v;
      }
      ++n;
    }
  }
  auto* ext = new AL<El>(n);
  uint32_t i = 0;
  uint32_t k = 0;
  auto v = vars.begin();
  while (i < al.size() || !v.atEnd()) {
    El& e = (*ext)[k++];
    if (v.atEnd() || (i < al.size() && al[i].getVar() < *v)) {
      al[i++].initExtAL(e);
    } else if (i == al.size() || *v < al[i].getVar()) {
      El::initNopAL(e, *v);
      ++v;
    } else {
      al[i++].initExtAL(e);
      ++v;
    }
  }
  return ext;
}

// The list's variables in order; owned by the caller.
template <class El>
vesk::ulist::UList* genVarList(const AL<El>& al) {
  auto* l = new vesk::ulist::UList();
  try {
    for (uint32_t i = 0; i < al.size(); ++i) l->append(al[i].getVar());
  } catch (...) {
    delete l;
    throw;
  }
  return l;
}

}  // namespace vesk::dd
