// Markings: a token count per place of the net.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::ptnet {

class PTNetMarking {
 public:
  virtual ~PTNetMarking();
  // Both raise vesk::exc::Exc for a place without entry.
  virtual uint32_t getNrTokens(const Place* p) const = 0;
  virtual void setNrTokens(const Place* p, uint32_t n) = 0;
  virtual void output(std::ostream& os) const = 0;
};

std::ostream& operator<<(std::ostream& os, const PTNetMarking& m);

class PTNetBasicMarking : public PTNetMarking {
 public:
  // One entry per place of the net, holding its initial tokens.
  explicit PTNetBasicMarking(const PTNet& net);

  uint32_t getNrTokens(const Place* p) const override;
  void setNrTokens(const Place* p, uint32_t n) override;
  // One line per place, in net order: name " (" id ") : " count.
  void output(std::ostream& os) const override;

 private:
  std::map<const Place*, uint32_t> tokens_;
};

}  // namespace kelvor::ptnet
