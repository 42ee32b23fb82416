/*
 * Keeps the single buffer that all scratch frames share and widens it by doubling, starting from
 * 4096 values.
 */
#include "common/idd/Scratch.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vesk::idd {

uint32_t* ScratchFrame::buf_ = nullptr;
std::size_t ScratchFrame::top_ = 0;
std::size_t ScratchFrame::cap_ = 0;

void ScratchFrame::grow(std::size_t need) {
  std::size_t cap = cap_ == 0 ? 4096 : cap_ * 2;
  while (cap < need) cap *= 2;
  // On failure buf_ and cap_ stay unchanged, so open frames keep their values.
  auto* p = static_cast<uint32_t*>(std::realloc(buf_, cap * sizeof(uint32_t)));
  if (p == nullptr) throw std::bad_alloc();
  buf_ = p;
  cap_ = cap;
}

}  // namespace vesk::idd
