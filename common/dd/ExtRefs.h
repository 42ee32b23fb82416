// The external-reference table of a decision diagram package: how many
// handles hold each root. Terminals 0 and 1 are never counted. Garbage
// collection keeps exactly what the counted roots reach.
#pragma once

#include <cstdint>
#include <map>

namespace vesk::dd {

class ExtRefs {
 public:
  using Map = std::map<uint32_t, int32_t>;

  void count(uint32_t r) {
    if (r >= 2) ++refs_[r];
  }
  // Drops one reference of r; false when r is an inner node nobody holds
  // (the caller reports its package's error).
  bool uncount(uint32_t r) {
    if (r < 2) return true;
    auto it = refs_.find(r);
    if (it == refs_.end()) return false;
    if (it->second == 1) {
      refs_.erase(it);
    } else {
      --it->second;
    }
    return true;
  }
  // How many handles hold root (0 for roots nobody holds).
  int32_t get(uint32_t root) const {
    auto it = refs_.find(root);
    return it == refs_.end() ? 0 : it->second;
  }
  std::size_t size() const { return refs_.size(); }
  Map::const_iterator begin() const { return refs_.begin(); }
  Map::const_iterator end() const { return refs_.end(); }

 private:
  Map refs_;
};

}  // namespace vesk::dd
