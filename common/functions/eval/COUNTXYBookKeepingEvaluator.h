// Decides whether the pair counts of a model fit one grid of counters and
// collects the grid's dimensions and place ranges. Walked over every rate
// function with visitor.
#pragma once

#include <map>

#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

class GridBasedBookkeeper;

class COUNTXYBookKeepingEvaluator {
 public:
  // For each place that may hold a coordinate, the number of cells the grid
  // needs along it.
  explicit COUNTXYBookKeepingEvaluator(const std::map<unsigned, unsigned>& extents) : extents(extents) {}

  // Records one CountXY node; other nodes are ignored.
  int operator()(const RFDAGS& node);

  bool isApplicable() const { return applicable; }
  unsigned getWidth() const { return width; }
  unsigned getHeight() const { return height; }
  // The bookkeeper over the ranges of the smallest recorded ids; the caller
  // owns it. vesk::exc::Exc when the model is not applicable.
  GridBasedBookkeeper* createBookkeeper() const;

 private:
  // The counters answer a pair count only when it asks where an entity of
  // the one grid stands: its x and y places are those of one entity, and
  // every pair count names the same two aligned ranges.
  bool fitsGrid(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e, unsigned f);

  std::map<unsigned, unsigned> extents;
  bool applicable = true;
  unsigned width = 0;
  unsigned height = 0;
  std::map<unsigned, unsigned> offsets;
  std::map<unsigned, unsigned> firstX;
  std::map<unsigned, unsigned> lastX;
  std::map<unsigned, unsigned> firstY;
  std::map<unsigned, unsigned> lastY;
  bool haveRanges = false;
  unsigned ranges[4] = {0, 0, 0, 0};
};

}  // namespace vesk::functions
