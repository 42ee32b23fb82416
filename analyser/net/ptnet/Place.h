// A place of the net model.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

class Place {
 public:
  // prefix: length of the leading part of the name that names the coloured
  // place this one was unfolded from.
  Place(std::string id, std::string name, uint32_t tokens, bool fixed, uint32_t prefix);

  const std::string& getId() const { return id_; }
  const std::string& getName() const { return name_; }
  PTNet* getNet() const { return net_; }
  void setNet(PTNet* net) { net_ = net; }
  uint32_t getIdx() const { return idx_; }
  void setIdx(uint32_t idx) { idx_ = idx; }
  // The initial token count.
  uint32_t getTokens() const { return tokens_; }
  uint32_t getPrefix() const { return prefix_; }
  // A fixed place keeps its tokens when a transition fires.
  bool isFixed() const { return fixed_; }
  void setFixed(bool fixed) { fixed_ = fixed; }

  std::ostream& apnnOutput(std::ostream& os) const;
  std::ostream& infoOutput(std::ostream& os) const;
  std::ostream& nameOutput(std::ostream& os) const;

 private:
  PTNet* net_ = nullptr;
  std::string id_;
  std::string name_;
  uint32_t tokens_;
  uint32_t idx_ = 0;
  uint32_t prefix_;
  bool fixed_;
};

std::ostream& operator<<(std::ostream& os, const Place& p);

}  // namespace kelvor::ptnet
