// Shared set-up of the zero-suppressed package tests: small presets, sets
// built from explicit markings (bit v of a mask: variable v is 1) and read
// back by walking the nodes, and a random source.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/dd/BasicDictionary.h"
#include "common/zbdd/SetOps.h"
#include "common/zbdd/VarOps.h"
#include "common/zbdd/Zbdd.h"

namespace kelvor::test {

using Markings = std::set<uint32_t>;

inline vesk::zbdd::ZbddInit smallZbddPreset(uint32_t maxNodes = 64 * 4096) {
  return vesk::zbdd::ZbddInit{maxNodes, 12, 10, 10, 10, 8, 8};
}

// A dictionary naming variable v "p<v>".
struct NamedDict {
  explicit NamedDict(uint32_t n) : dict(n) {
    for (uint32_t v = 0; v < n; ++v) dict.setName(v, "p" + std::to_string(v));
  }
  vesk::dd::BasicDictionary dict;
};

inline void collect(uint32_t n, uint32_t mask, Markings& out) {
  if (n == 0) return;
  if (n == 1) {
    out.insert(mask);
    return;
  }
  const vesk::zbdd::Node& nd = vesk::zbdd::Zbdd::getNode(n);
  collect(nd.low, mask, out);
  collect(nd.high, mask | (1u << nd.level), out);
}

inline Markings markingsOf(const vesk::zbdd::Zbdd& s) {
  Markings out;
  collect(s.getRoot(), 0, out);
  return out;
}

inline vesk::zbdd::Zbdd single(uint32_t mask) {
  vesk::zbdd::Zbdd s(vesk::zbdd::Zbdd::BASE);
  for (uint32_t v = 0; v < 32; ++v) {
    if ((mask >> v) & 1u) s = vesk::zbdd::change(s, v);
  }
  return s;
}

inline vesk::zbdd::Zbdd setOf(const Markings& ms) {
  vesk::zbdd::Zbdd s;
  for (uint32_t m : ms) s = vesk::zbdd::unio(s, single(m));
  return s;
}

inline Markings randomMarkings(std::mt19937& rng, uint32_t varNr) {
  Markings ms;
  const uint32_t all = 1u << varNr;
  const uint32_t n = std::uniform_int_distribution<uint32_t>(0, all)(rng);
  for (uint32_t i = 0; i < n; ++i) ms.insert(std::uniform_int_distribution<uint32_t>(0, all - 1)(rng));
  return ms;
}

// Every marking over varNr variables.
inline Markings allMarkings(uint32_t varNr) {
  Markings ms;
  for (uint32_t m = 0; m < (1u << varNr); ++m) ms.insert(m);
  return ms;
}

}  // namespace kelvor::test
