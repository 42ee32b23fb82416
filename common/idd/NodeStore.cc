// The node table, its unique table and the package's life cycle.
#include <algorithm>
#include <new>

#include "common/dd/Mix.h"
#include "common/exc/Messages.h"
#include "common/idd/Idd.h"
#include "common/idd/Scratch.h"

namespace vesk::idd {

using vesk::ulist::UList;

Node* Idd::nodes_ = nullptr;
vesk::dd::ZeroedTable* Idd::nodeMem_ = nullptr;
vesk::dd::ZeroedTable* Idd::uniqueMem_ = nullptr;
uint32_t Idd::nodesNr_ = 0;
uint32_t Idd::firstFree_ = 0;
uint32_t Idd::fresh_ = 0;
uint32_t* Idd::uniqueHash_ = nullptr;
uint32_t Idd::uniqueHBitNr_ = 0;
vesk::dd::UniquePrefix Idd::unique_;
std::vector<UList> Idd::recentBounds_;
uint32_t Idd::varNr_ = 0;
const vesk::dd::DDDictionary* Idd::ddDict_ = nullptr;
bool Idd::isInited_ = false;
uint32_t Idd::ovNodeNr_ = 0;
uint32_t Idd::gcNr_ = 0;
vesk::dd::ExtRefs* Idd::extRefs_ = new vesk::dd::ExtRefs();
vesk::dd::FireOpCache* Idd::fireOpCache_ = nullptr;
vesk::dd::BasicOpCache* Idd::basicOpCache_ = nullptr;
vesk::dd::UnaryOpCache* Idd::unaryOpCache_ = nullptr;
vesk::dd::AbstractOpCache* Idd::abstractOpCache_ = nullptr;
vesk::dd::StatesOpCache* Idd::statesOpCache_ = nullptr;
vesk::dd::StatesOpCache* Idd::maxstateOpCache_ = nullptr;
const vesk::dd::OpCacheSet Idd::opCaches_{fireOpCache_,     basicOpCache_,  unaryOpCache_,
                                          abstractOpCache_, statesOpCache_, maxstateOpCache_};

namespace {

// The unique-table slot of the interleaved list v (c0 b1 c1 ... bn cn), n >= 1.
inline uint32_t slotOf(uint32_t level, const uint32_t* v, uint32_t n, uint32_t bits) {
  const uint32_t m = (n + 1) / 2;
  const vesk::dd::NodeWords w{v[0], v[1], v[2], v[2 * m - 1], v[2 * m], v[2 * n - 2], v[2 * n - 1], v[2 * n]};
  return vesk::dd::nodeWordsSlot(level, n, w, bits);
}

// Whether a bounds list holds the bounds of the interleaved list v.
inline bool sameBounds(const UList& bounds, const uint32_t* v, uint32_t n) {
  auto b = bounds.begin();
  for (uint32_t k = 1; k <= n; ++k, ++b) {
    if (*b != v[2 * k - 1]) return false;
  }
  return true;
}

// Whether a stored node has exactly the interleaved contents v (n bounds).
// `bounds` is null or a list known to hold v's bounds: a node that shares
// its cells holds them too, so only the children are read.
inline bool sameContents(const Node& nd, const uint32_t* v, uint32_t n, const UList* bounds) {
  if (bounds != nullptr && nd.bounds.sharesCells(*bounds)) {
    uint32_t k = 0;
    for (auto c = nd.children.begin(); !c.atEnd(); ++c, k += 2) {
      if (*c != v[k]) return false;
    }
    return true;
  }
  auto c = nd.children.begin();
  if (*c != v[0]) return false;
  auto b = nd.bounds.begin();
  for (uint32_t k = 1; k <= n; ++k) {
    ++c;
    if (*b != v[2 * k - 1] || *c != v[2 * k]) return false;
    ++b;
  }
  return true;
}

}  // namespace

uint32_t Idd::uniqueSlot_(const Node& n) {
  // The words of slotOf, read off the lists.
  const uint32_t nb = n.bounds.size();
  const uint32_t m = (nb + 1) / 2;
  vesk::dd::NodeWords w{};
  auto c = n.children.begin();
  w.c0 = *c;
  uint32_t k = 0;
  for (auto b = n.bounds.begin(); !b.atEnd(); ++b) {
    const uint32_t before = *c;
    ++c;
    ++k;
    if (k == 1) {
      w.b1 = *b;
      w.c1 = *c;
    }
    if (k == m) {
      w.bm = *b;
      w.cm = *c;
    }
    if (k == nb) {
      w.cp = before;
      w.bn = *b;
      w.cn = *c;
    }
  }
  return vesk::dd::nodeWordsSlot(n.level, nb, w, unique_.bits());
}

void Idd::grow_() {
  opCaches_.fitTo(fresh_);
  if (!unique_.widen(fresh_)) return;
  std::fill(uniqueHash_, uniqueHash_ + unique_.mask() + 1, 0u);
  for (uint32_t i = 2; i < fresh_; ++i) {
    Node& n = nodes_[i];
    if (n.children.empty()) continue;
    const uint32_t slot = uniqueSlot_(n);
    n.next = (uniqueHash_[slot] << 1) | (n.next & 1u);
    uniqueHash_[slot] = i;
  }
}

void Idd::init(const vesk::dd::DDDictionary* dict, const IDDInit& preset) {
  if (isInited_) done();
  if (dict == nullptr) throw vesk::exc::Exc(VESK_HERE, "no variable dictionary given");
  vesk::dd::checkPresetLimits(
      preset.maxNodesNr, {preset.uniqueHBitNr, preset.fireOpCacheBits, preset.basicOpCacheBits, preset.unaryOpCacheBits,
                          preset.statesOpCacheBits, preset.maxStateOpCacheBits});
  UList::setChunkSize(preset.listChunkSize);
  UList::setLimit(preset.listLimit);

  ddDict_ = dict;
  varNr_ = dict->getVarNr();
  nodesNr_ = preset.maxNodesNr + 2;
  uniqueHBitNr_ = preset.uniqueHBitNr;
  try {
    // Zero bytes are fresh records: empty lists, level 0, next 0, spare 0.
    nodeMem_ = new vesk::dd::ZeroedTable(static_cast<std::size_t>(nodesNr_) * sizeof(Node));
    uniqueMem_ = new vesk::dd::ZeroedTable((static_cast<std::size_t>(1) << uniqueHBitNr_) * sizeof(uint32_t));
    opCaches_.create(preset.fireOpCacheBits, preset.basicOpCacheBits, preset.unaryOpCacheBits, preset.statesOpCacheBits,
                     preset.maxStateOpCacheBits);
  } catch (const std::bad_alloc&) {
    freeTables_();
    ddDict_ = nullptr;
    varNr_ = 0;
    nodesNr_ = 0;
    throw vesk::exc::Exc(VESK_HERE, "Out of memory");
  }
  nodes_ = static_cast<Node*>(nodeMem_->data());
  uniqueHash_ = static_cast<uint32_t*>(uniqueMem_->data());
  for (uint32_t t = 0; t < 2; ++t) {
    new (&nodes_[t]) Node();
    nodes_[t].level = varNr_;
    nodes_[t].next = 1u;
  }
  // The free list runs 2, 3, ..., nodesNr_ - 1; the links of the untouched
  // part are implicit (see fresh_), so the table is not written here.
  fresh_ = 2;
  firstFree_ = nodesNr_ > 2 ? 2 : 0;
  // A lookup that walks past a node loads its record and its bounds' head:
  // four slots per node keep the chains at most half a node per slot.
  unique_.start(uniqueHBitNr_, 4);
  recentBounds_.assign(kRecentBounds, UList());
  isInited_ = true;
}

void Idd::freeTables_() {
  opCaches_.destroy();
  delete uniqueMem_;
  uniqueMem_ = nullptr;
  uniqueHash_ = nullptr;
  delete nodeMem_;
  nodeMem_ = nullptr;
  nodes_ = nullptr;
}

void Idd::done() {
  if (!isInited_) return;
  isInited_ = false;
  ddDict_ = nullptr;
  varNr_ = 0;
  recentBounds_.clear();
  for (uint32_t i = fresh_; i-- > 2;) {
    nodes_[i].children.clear();
    nodes_[i].bounds.clear();
  }
  freeTables_();
  nodesNr_ = 0;
  firstFree_ = 0;
  fresh_ = 0;
}

const Node& Idd::getNode(uint32_t i) {
  static const Node kNone{};
  if (nodes_ == nullptr) return kNone;
  return i < nodesNr_ ? nodes_[i] : nodes_[0];
}

uint32_t Idd::insert_(uint32_t level, uint32_t* v, uint32_t n, uint32_t hint1, uint32_t hint2,
                      const UList* boundsOf) {
  if (boundsOf != nullptr && boundsOf->size() != n) boundsOf = nullptr;
  // The interval [0, 0) is empty.
  while (n > 0 && v[1] == 0) {
    v += 2;
    --n;
    boundsOf = nullptr;
  }
  // Join neighbouring intervals with equal children. Most lists have none:
  // find the first pair before moving anything.
  uint32_t k = 1;
  while (k <= n && v[2 * k] != v[2 * k - 2]) ++k;
  if (k <= n) {
    uint32_t w = k - 1;
    for (; k <= n; ++k) {
      const uint32_t c = v[2 * k];
      if (c == v[2 * w]) continue;
      ++w;
      v[2 * w - 1] = v[2 * k - 1];
      v[2 * w] = c;
    }
    boundsOf = nullptr;
    n = w;
  }
  // A single interval [0, oo) is its child.
  if (n == 0) return v[0];
  // The operand an operation started from is often its result; its lists
  // were just read, so this saves a walk through the unique table.
  for (uint32_t h : {hint1, hint2}) {
    if (h < 2) continue;
    const Node& nd = nodes_[h];
    if (nd.level == level && nd.bounds.size() == n && sameContents(nd, v, n, boundsOf)) return h;
  }

  const uint32_t slot = slotOf(level, v, n, unique_.bits());
  for (uint32_t i = uniqueHash_[slot]; i != 0;) {
    const Node& nd = nodes_[i];
    if (nd.level == level && nd.bounds.size() == n && sameContents(nd, v, n, boundsOf)) return i;
    i = nd.chainNext();
  }

  const uint32_t idx = firstFree_;
  if (idx == 0) throw vesk::exc::NoFreeDDNodesExc(VESK_HERE, "No free nodes");
  UList children;
  UList bounds;
  try {
    if (boundsOf != nullptr) {
      bounds = *boundsOf;
    } else {
      // Many nodes share one partition: a recent bounds list with the same
      // values is shared instead of copied.
      vesk::dd::NodeHash bh(n);
      for (uint32_t k = 1; k <= n; ++k) bh.add(v[2 * k - 1]);
      UList& recent = recentBounds_[bh.value() & (kRecentBounds - 1)];
      if (recent.size() == n && sameBounds(recent, v, n)) {
        bounds = recent;
      } else {
        for (uint32_t k = 1; k <= n; ++k) bounds.append(v[2 * k - 1]);
        recent = bounds;
      }
    }
    children.append(v[0]);
    for (uint32_t k = 1; k <= n; ++k) children.append(v[2 * k]);
  } catch (...) {
    throw vesk::exc::NoFreeDDNodesExc(VESK_HERE, "No free nodes");
  }
  Node& nd = nodes_[idx];
  if (idx >= fresh_) {
    new (&nd) Node();
    fresh_ = idx + 1;
    firstFree_ = fresh_ < nodesNr_ ? fresh_ : 0;
  } else {
    firstFree_ = nd.level;
  }
  ++ovNodeNr_;
  nd.level = level;
  nd.children = children;
  nd.bounds = bounds;
  nd.next = (uniqueHash_[slot] << 1) | (nd.next & 1u);
  uniqueHash_[slot] = idx;
  if (unique_.due(fresh_)) grow_();
  return idx;
}

uint32_t Idd::insert(uint32_t level, const UList& children, const UList& bounds) {
  if (!isInited_) throw vesk::exc::Exc(VESK_HERE, "the IDD package is not set up");
  // Malformed input is the caller's fault, not an exhausted table.
  if (children.size() != bounds.size() + 1) {
    throw vesk::exc::Exc(VESK_HERE, "insert: " + std::to_string(children.size()) + " children for " +
                                        std::to_string(bounds.size()) + " bounds");
  }
  for (auto c = children.begin(); !c.atEnd(); ++c) {
    if (*c >= nodesNr_) throw vesk::exc::Exc(VESK_HERE, "insert: no such node " + std::to_string(*c));
  }
  {
    bool first = true;
    uint32_t last = 0;
    for (auto b = bounds.begin(); !b.atEnd(); ++b) {
      if (!first && *b <= last) throw vesk::exc::Exc(VESK_HERE, "insert: bounds do not ascend");
      first = false;
      last = *b;
    }
  }
  try {
    ScratchFrame f;
    auto c = children.begin();
    f.push(*c);
    for (auto b = bounds.begin(); !b.atEnd(); ++b) {
      ++c;
      f.push(*b);
      f.push(*c);
    }
    return insert_(level, f.data(), bounds.size());
  } catch (const vesk::exc::NoFreeDDNodesExc&) {
    throw;
  } catch (...) {
    throw vesk::exc::NoFreeDDNodesExc(VESK_HERE, "No free nodes");
  }
}

void Idd::mark(uint32_t i) {
  Node& n = nodes_[i];
  if (n.isMarked()) return;
  n.next |= 1u;
  for (auto it = n.children.begin(); !it.atEnd(); ++it) mark(*it);
}

void Idd::unMark(uint32_t i) {
  if (i < 2) return;
  Node& n = nodes_[i];
  if (!n.isMarked()) return;
  n.next &= ~1u;
  for (auto it = n.children.begin(); !it.atEnd(); ++it) unMark(*it);
}

void Idd::gc() {
  if (!isInited_) return;
  ++gcNr_;
  MESSAGE("\nbefore gc: list nodes free: %zu\n", static_cast<std::size_t>(UList::getNrFreeNodes()));
  for (const auto& [root, count] : *extRefs_) {
    // A handle kept across done() and init may name a node that is free now.
    if (root < fresh_ && !nodes_[root].children.empty()) mark(root);
  }
  uniqueMem_->zero(unique_.bytes());
  opCaches_.clear();
  // Shares of dead nodes' bounds would keep their cells from the pool.
  for (UList& l : recentBounds_) l.clear();

  uint32_t used = 0;
  uint32_t unused = nodesNr_ - fresh_;
  firstFree_ = fresh_ < nodesNr_ ? fresh_ : 0;
  for (uint32_t i = fresh_; i-- > 2;) {
    Node& n = nodes_[i];
    if (n.isMarked()) {
      n.next = 0;
      const uint32_t slot = uniqueSlot_(n);
      n.next = uniqueHash_[slot] << 1;
      uniqueHash_[slot] = i;
      ++used;
    } else {
      n.children.clear();
      n.bounds.clear();
      n.level = firstFree_;
      n.next = 0;
      firstFree_ = i;
      ++unused;
    }
  }
  MESSAGE("\nafter gc: idd nodes used:%u, unused:%u; list nodes free:%zu\n", used, unused,
          static_cast<std::size_t>(UList::getNrFreeNodes()));
}

}  // namespace vesk::idd
