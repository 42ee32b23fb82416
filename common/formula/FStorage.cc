#include "common/formula/FStorage.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vesk::formula {

struct FStorage::Table {
  std::map<Key, const FormulaRep*, LFPairCmp> byKey;
  // Every node made, including those whose key entry a later node took.
  std::vector<const FormulaRep*> nodes;
};

bool FStorage::LFPairCmp::operator()(const Key& a, const Key& b) const {
  uint64_t ad = serialOf(a.down), bd = serialOf(b.down);
  if (ad != bd) return ad < bd;
  uint64_t ar = serialOf(a.right), br = serialOf(b.right);
  if (ar != br) return ar < br;
  return a.label->checkLess(*b.label);
}

FStorage::Table& FStorage::table() {
  if (table_ == nullptr) table_ = new Table;
  return *table_;
}

const FormulaRep* FStorage::create(Label* label, const FormulaRep* down, const FormulaRep* right) {
  std::unique_ptr<Label> owned(label);
  if (label->commutative() && serialOf(right) < serialOf(down)) std::swap(down, right);
  Table& t = table();
  // Room first, so the push below cannot fail; grown geometrically, since
  // growing by one on every node made creation quadratic.
  if (t.nodes.size() == t.nodes.capacity()) t.nodes.reserve(2 * t.nodes.size() + 16);
  std::unique_ptr<FormulaRep> node(new FormulaRep(owned.get(), down, right, lastSerial_ + 1));
  owned.release();
  Key key{node->getLabel(), down, right};
  auto [it, inserted] = t.byKey.emplace(key, node.get());
  if (!inserted) {
    // The key object keeps pointing at the older label, which stays alive
    // with its node; only the entry's node changes.
    it->second = node.get();
  }
  ++lastSerial_;
  t.nodes.push_back(node.get());
  return node.release();
}

void FStorage::gc() {
  if (table_ == nullptr || table_->nodes.empty()) return;
  Table& t = *table_;
  for (const FormulaRep* node : t.nodes) {
    if (!node->getMark() && node->refs() > 0) node->markFormula();
  }
  for (auto it = t.byKey.begin(); it != t.byKey.end();) {
    if (!it->second->getMark()) {
      it = t.byKey.erase(it);
    } else {
      ++it;
    }
  }
  // A surviving entry may still use the label of a displaced node as its
  // key; if that node goes, the entry must point at its own node's label.
  std::vector<std::pair<Key, const FormulaRep*>> rekey;
  for (auto it = t.byKey.begin(); it != t.byKey.end();) {
    if (it->first.label != it->second->getLabel()) {
      rekey.emplace_back(Key{it->second->getLabel(), it->first.down, it->first.right}, it->second);
      it = t.byKey.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [key, node] : rekey) t.byKey.emplace(key, node);
  std::vector<const FormulaRep*> kept;
  kept.reserve(t.nodes.size());
  for (const FormulaRep* node : t.nodes) {
    if (node->getMark()) {
      node->setMark(false);
      kept.push_back(node);
    } else {
      delete node;
    }
  }
  t.nodes.swap(kept);
}

void FStorage::done() {
  if (table_ == nullptr) return;
  table_->byKey.clear();
  for (const FormulaRep* node : table_->nodes) delete node;
  table_->nodes.clear();
}

size_t FStorage::size() const { return table_ == nullptr ? 0 : table_->nodes.size(); }

size_t FStorage::tableSize() const { return table_ == nullptr ? 0 : table_->byKey.size(); }

}  // namespace vesk::formula
