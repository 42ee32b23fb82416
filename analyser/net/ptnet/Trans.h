// A transition of the net model; its rate function stays text until the
// stochastic models parse it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

class Trans {
 public:
  Trans(std::string id, std::string name, std::string function, uint32_t prefix);

  const std::string& getId() const { return id_; }
  const std::string& getName() const { return name_; }
  // The rate-function text as read, possibly empty.
  const std::string& getFunction() const { return function_; }
  PTNet* getNet() const { return net_; }
  void setNet(PTNet* net) { net_ = net; }
  uint32_t getIdx() const { return idx_; }
  void setIdx(uint32_t idx) { idx_ = idx; }
  uint32_t getPrefix() const { return prefix_; }
  // The firing kind of the section the net file lists the transition in,
  // for a rate text that carries no firing wrapper of its own.
  enum class Section : uint32_t { none, immediate, deterministic };
  Section getSection() const { return section_; }
  void setSection(Section section) { section_ = section; }
  // Set for transitions the net checks found can never fire.
  bool isDead() const { return dead_; }
  void setDead(bool dead) { dead_ = dead; }

  std::ostream& apnnOutput(std::ostream& os) const;
  std::ostream& infoOutput(std::ostream& os) const;
  std::ostream& nameOutput(std::ostream& os) const;

 private:
  PTNet* net_ = nullptr;
  std::string id_;
  std::string name_;
  std::string function_;
  uint32_t idx_ = 0;
  uint32_t prefix_;
  Section section_ = Section::none;
  bool dead_ = false;
};

std::ostream& operator<<(std::ostream& os, const Trans& t);

}  // namespace kelvor::ptnet
