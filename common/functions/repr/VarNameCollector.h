// Collects the names a tree reads; count variables are taken out again at
// their count.
#pragma once

#include <set>
#include <string>

#include "common/functions/repr/RFDAGS.h"

namespace vesk::functions {

class varNameCollector {
 public:
  explicit varNameCollector(std::set<std::string>& names) : names_(&names) {}
  void operator()(const RFDAGS& node) {
    switch (node.type) {
      case Symbol::FUNCTION:
      case Symbol::IDENT:
      case Symbol::VARREF: names_->insert(node.name); break;
      case Symbol::COUNT:
        for (size_t i = 0; i + 1 < node.children.size(); ++i) names_->erase(node.children[i].name);
        break;
      default: break;
    }
  }

 private:
  std::set<std::string>* names_;
};

}  // namespace vesk::functions
