// The node table with its growth, the unique table, garbage collection and
// the package's life cycle.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "common/dd/Mix.h"
#include "common/exc/Messages.h"
#include "common/zbdd/Zbdd.h"

namespace vesk::zbdd {

Node* Zbdd::nodes_ = nullptr;
vesk::dd::FireOpCache* Zbdd::fireOpCache_ = nullptr;
vesk::dd::BasicOpCache* Zbdd::basicOpCache_ = nullptr;
vesk::dd::UnaryOpCache* Zbdd::unaryOpCache_ = nullptr;
vesk::dd::AbstractOpCache* Zbdd::abstractOpCache_ = nullptr;
vesk::dd::StatesOpCache* Zbdd::statesOpCache_ = nullptr;
vesk::dd::StatesOpCache* Zbdd::maxstateOpCache_ = nullptr;
const vesk::dd::OpCacheSet Zbdd::opCaches_{fireOpCache_,     basicOpCache_,  unaryOpCache_,
                                           abstractOpCache_, statesOpCache_, maxstateOpCache_};
vesk::dd::ZeroedTable* Zbdd::nodeMem_ = nullptr;
vesk::dd::ZeroedTable* Zbdd::uniqueMem_ = nullptr;
uint32_t Zbdd::nodesNr_ = 0;
uint32_t Zbdd::maxNodesNr_ = 0;
uint32_t Zbdd::firstFree_ = 0;
uint32_t* Zbdd::uniqueHash_ = nullptr;
uint32_t Zbdd::uniqueHBitNr_ = 0;
vesk::dd::UniquePrefix Zbdd::unique_;
uint32_t Zbdd::varNr_ = 0;
const vesk::dd::DDDictionary* Zbdd::ddDict_ = nullptr;
bool Zbdd::isInited_ = false;
uint32_t Zbdd::ovNodeNr_ = 0;
uint32_t Zbdd::gcNr_ = 0;
// Left alone by init and done, so the counts of handles that outlive the tables are still there
// when those handles are released.
vesk::dd::ExtRefs* Zbdd::extRefs_ = new vesk::dd::ExtRefs();
// Per operation code, the variable for which the unary cache's results hold, and whether such
// results may be in the cache; see useUnaryVar_.
uint32_t Zbdd::unaryVar_[4] = {~0u, ~0u, ~0u, ~0u};
bool Zbdd::unaryStored_[4] = {false, false, false, false};

namespace {

constexpr uint32_t kMaxTable = vesk::dd::kMaxTableNodes;

}  // namespace

uint32_t Zbdd::uniqueSlot_(uint32_t level, uint32_t low, uint32_t high) {
  // A zero-suppressed node is two children: the pair mix, sized for the
  // slots in use, spreads them without collisions as a rule, and nodes made
  // one after the other land near each other.
  return (level + vesk::dd::pairMix(low, high, unique_.bits())) & unique_.mask();
}

// Adapts the caches and the used part of the unique table to the given number of nodes. A wider
// table changes the slot of a node, so all chains are then rebuilt from the node table; slots
// computed before the call are void.
void Zbdd::grow_(uint64_t nodes) {
  opCaches_.fitTo(nodes);
  if (!unique_.widen(nodes)) return;
  std::fill(uniqueHash_, uniqueHash_ + unique_.mask() + 1, 0u);
  for (uint32_t i = 2; i < nodesNr_; ++i) {
    Node& n = nodes_[i];
    // A zero high child marks a free record, which belongs to no chain.
    if (n.high == 0) continue;
    const uint32_t slot = uniqueSlot_(n.level, n.low, n.high);
    n.next = (uniqueHash_[slot] << 1) | (n.next & 1u);
    uniqueHash_[slot] = i;
  }
}

void Zbdd::init(const vesk::dd::DDDictionary* dict, const ZbddInit& preset) {
  if (isInited_) done();
  if (dict == nullptr) throw vesk::exc::Exc(VESK_HERE, "no variable dictionary given");
  vesk::dd::checkPresetLimits(
      preset.maxNodesNr, {preset.uniqueHBitNr, preset.fireOpCacheBits, preset.basicOpCacheBits, preset.unaryOpCacheBits,
                          preset.statesOpCacheBits, preset.maxStateOpCacheBits});
  ddDict_ = dict;
  varNr_ = dict->getVarNr();
  maxNodesNr_ = preset.maxNodesNr;
  // The table starts small and growTable_ doubles its inner nodes during collections. With
  // maxNodesNr 6400 it starts at 102 records, two of them terminals, then has 202, 402 and so on
  // up to 6402, where growth stops.
  nodesNr_ = preset.maxNodesNr / 64 + 2;
  uniqueHBitNr_ = preset.uniqueHBitNr;
  try {
    uniqueMem_ = new vesk::dd::ZeroedTable((static_cast<std::size_t>(1) << uniqueHBitNr_) * sizeof(uint32_t));
    opCaches_.create(preset.fireOpCacheBits, preset.basicOpCacheBits, preset.unaryOpCacheBits, preset.statesOpCacheBits,
                     preset.maxStateOpCacheBits);
    // Zero bytes are free records: zero children, level 0, next 0.
    nodeMem_ = new vesk::dd::ZeroedTable(static_cast<std::size_t>(nodesNr_) * sizeof(Node));
  } catch (const std::bad_alloc&) {
    // isInited_ is still false, so done() would return at once and free nothing; whatever was
    // allocated before the failure has to go here.
    freeTables_();
    ddDict_ = nullptr;
    varNr_ = 0;
    nodesNr_ = 0;
    maxNodesNr_ = 0;
    throw vesk::exc::Exc(VESK_HERE, "Out of memory");
  }
  nodes_ = static_cast<Node*>(nodeMem_->data());
  uniqueHash_ = static_cast<uint32_t*>(uniqueMem_->data());
  // The terminals get level varNr_, below every variable, so the recursions can compare levels
  // without treating them apart. Their mark bit stays set for good, which is where mark() stops.
  for (uint32_t t = 0; t < 2; ++t) {
    nodes_[t].low = 0;
    nodes_[t].high = 0;
    nodes_[t].level = varNr_;
    nodes_[t].next = 1u;
  }
  // The free list runs 2, 3, ..., nodesNr_ - 1.
  for (uint32_t i = 2; i < nodesNr_; ++i) nodes_[i].level = i + 1 < nodesNr_ ? i + 1 : 0;
  firstFree_ = nodesNr_ > 2 ? 2 : 0;
  unique_.start(uniqueHBitNr_);
  resetUnaryVars_();
  isInited_ = true;
}

void Zbdd::freeTables_() {
  opCaches_.destroy();
  delete uniqueMem_;
  uniqueMem_ = nullptr;
  uniqueHash_ = nullptr;
  delete nodeMem_;
  nodeMem_ = nullptr;
  nodes_ = nullptr;
}

void Zbdd::done() {
  if (!isInited_) return;
  isInited_ = false;
  ddDict_ = nullptr;
  varNr_ = 0;
  freeTables_();
  nodesNr_ = 0;
  maxNodesNr_ = 0;
  firstFree_ = 0;
}

void Zbdd::requireInited_() {
  if (!isInited_) throw vesk::exc::Exc(VESK_HERE, "the ZBDD package is not set up");
}

void Zbdd::checkOperand_(const Zbdd& a) {
  requireInited_();
  const uint32_t r = a.root_;
  // A handle kept across done() and init may name a node that is free now.
  if (r >= 2 && (r >= nodesNr_ || nodes_[r].high == 0)) {
    throw vesk::exc::Exc(VESK_HERE, "diagram " + std::to_string(r) + " does not belong to the ZBDD package");
  }
}

void Zbdd::checkVar_(uint32_t var) {
  requireInited_();
  if (var >= varNr_) throw vesk::exc::Exc(VESK_HERE, "no variable " + std::to_string(var));
}

// Before init this gives an empty record, and for an index out of range the terminal 0. The
// reference points into the table and does not survive a collection, which may move the table.
const Node& Zbdd::getNode(uint32_t i) {
  static const Node kNone = [] {
    Node n;
    n.low = 0;
    n.high = 0;
    return n;
  }();
  if (nodes_ == nullptr) return kNone;
  return i < nodesNr_ ? nodes_[i] : nodes_[0];
}

// Returns the one node with this variable and these children, making it if needed. As equal
// triples share a number, two sets are equal exactly when their roots are, which the set
// operations use as a shortcut.
uint32_t Zbdd::insert_(uint32_t level, uint32_t low, uint32_t high) {
  // Zero suppression: a node whose variable cannot be 1 is its low child.
  if (high == 0) return low;
  const uint32_t slot = uniqueSlot_(level, low, high);
  for (uint32_t i = uniqueHash_[slot]; i != 0;) {
    const Node& nd = nodes_[i];
    if (nd.level == level && nd.low == low && nd.high == high) return i;
    i = nd.chainNext();
  }
  const uint32_t idx = firstFree_;
  // No collection can run here: the callers' recursion holds bare node numbers that no external
  // count protects. The exception unwinds to a point where only handles matter.
  if (idx == 0) throw vesk::exc::NoFreeDDNodesExc(VESK_HERE, "No free nodes");
  Node& nd = nodes_[idx];
  // The link to the next free record sits in level, so it must be read before level is
  // overwritten.
  firstFree_ = nd.level;
  ++ovNodeNr_;
  nd.level = level;
  nd.low = low;
  nd.high = high;
  nd.next = (uniqueHash_[slot] << 1) | (nd.next & 1u);
  uniqueHash_[slot] = idx;
  // The free list runs upward, so all records below idx are in use and idx + 1 is a lower bound
  // for the number of nodes. Growing comes after linking; the rebuild then covers the new node
  // too.
  if (unique_.due(uint64_t{idx} + 1)) grow_(uint64_t{idx} + 1);
  return idx;
}

uint32_t Zbdd::insert(uint32_t level, uint32_t low, uint32_t high) {
  requireInited_();
  // Malformed input is the caller's fault, not an exhausted table.
  if (level >= varNr_) throw vesk::exc::Exc(VESK_HERE, "insert: no variable " + std::to_string(level));
  for (uint32_t c : {low, high}) {
    if (c >= nodesNr_ || (c >= 2 && nodes_[c].high == 0)) {
      throw vesk::exc::Exc(VESK_HERE, "insert: no such node " + std::to_string(c));
    }
    // Levels must rise strictly along each path, or the recursions would skip variables. The
    // terminals pass for every variable, as their level is varNr_.
    if (nodes_[c].level <= level) {
      throw vesk::exc::Exc(VESK_HERE,
                           "insert: child " + std::to_string(c) + " is not below level " + std::to_string(level));
    }
  }
  return insert_(level, low, high);
}

// Recurses into low and loops along high, so the depth is bounded by the number of variables. A
// marked node ends the walk, as its children count as done.
void Zbdd::mark(uint32_t i) {
  for (;;) {
    Node& n = nodes_[i];
    if (n.isMarked()) return;
    n.next |= 1u;
    mark(n.low);
    i = n.high;
  }
}

// Undoes a complete walk from the same root: it stops at the first unmarked node and would miss
// marks below it. The terminals keep their mark.
void Zbdd::unMark(uint32_t i) {
  while (i >= 2) {
    Node& n = nodes_[i];
    if (!n.isMarked()) return;
    n.next &= ~1u;
    unMark(n.low);
    i = n.high;
  }
}

void Zbdd::growTable_() {
  if (nodesNr_ >= maxNodesNr_) return;
  // Computed in 64 bits so that doubling cannot wrap.
  uint64_t wanted = 2 * static_cast<uint64_t>(nodesNr_) - 2;
  if (wanted > kMaxTable) wanted = kMaxTable;
  if (wanted <= nodesNr_) return;
  const auto newNr = static_cast<uint32_t>(wanted);
  try {
    // Fresh memory reads as zero: the new records have zero children,
    // level 0 and a zero next word.
    auto* mem = new vesk::dd::ZeroedTable(static_cast<std::size_t>(newNr) * sizeof(Node));
    std::memcpy(mem->data(), nodes_, static_cast<std::size_t>(nodesNr_) * sizeof(Node));
    delete nodeMem_;
    nodeMem_ = mem;
  } catch (const std::bad_alloc&) {
    // The table keeps its size and stays usable; a later collection tries
    // again.
    return;
  }
  nodes_ = static_cast<Node*>(nodeMem_->data());
  nodesNr_ = newNr;
}

// Keeps what external handles reach and frees the rest. Caches and chains are emptied because they
// may name nodes about to be freed, then the sweep rebuilds the chains. Bare node numbers held
// elsewhere are void afterwards unless a counted root reaches them.
void Zbdd::gc() {
  if (!isInited_) return;
  ++gcNr_;
  for (const auto& [root, count] : *extRefs_) {
    // Skips the terminals and roots left from an earlier table that now name a free record or
    // none.
    if (root < nodesNr_ && nodes_[root].high != 0) mark(root);
  }
  uniqueMem_->zero(unique_.bytes());
  opCaches_.clear();
  resetUnaryVars_();
  firstFree_ = 0;

  // Growing fits between marking and sweeping: the marks are copied with the records, and the new
  // records, being unmarked, enter the free list in the same sweep.
  growTable_();

  uint32_t used = 0;
  uint32_t unused = 0;
  // Running downward leaves the free list in ascending order. With 6 records and nodes 2 and 4
  // marked, the list becomes 3, 5, end.
  for (uint32_t i = nodesNr_; i-- > 2;) {
    Node& n = nodes_[i];
    if (n.isMarked()) {
      const uint32_t slot = uniqueSlot_(n.level, n.low, n.high);
      // The shift leaves bit 0 clear, so relinking also removes the mark.
      n.next = uniqueHash_[slot] << 1;
      uniqueHash_[slot] = i;
      ++used;
    } else {
      n.low = 0;
      n.high = 0;
      n.next = 0;
      n.level = firstFree_;
      firstFree_ = i;
      ++unused;
    }
  }
  MESSAGE("\nafter gc: zbdd nodes used:%u, unused:%u", used, unused);
}

void Zbdd::resetUnaryVars_() {
  for (uint32_t c = 0; c < 4; ++c) {
    unaryVar_[c] = ~0u;
    unaryStored_[c] = false;
  }
}

// To be called before the unary cache is used for a variable, since its key has only code and
// node. Results stored under this code for another variable force a clear; that empties the cache
// for all codes, so all four entries are reset.
void Zbdd::useUnaryVar_(uint32_t code, uint32_t var) {
  if (unaryVar_[code] == var) return;
  if (unaryStored_[code]) {
    unaryOpCache_->clear();
    resetUnaryVars_();
  }
  unaryVar_[code] = var;
}

}  // namespace vesk::zbdd
