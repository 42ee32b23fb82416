// Many holders of shared lists against plain vectors: after every random
// operation each holder must still hold exactly its own values, the share
// counts must equal the number of holders of each set of cells, and the pool
// must account for every cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "common/ulist/UList.h"
#include "common/ulist/UListProbe.h"

namespace vesk::ulist {
namespace {

using Model = std::vector<uint32_t>;

// Holds ten lists beside ten vectors, where lists_[i] must show the values of models_[i]. A null
// list stands for a destroyed holder, and its model must then be empty.
class UListModel {
 public:
  static constexpr int kHolders = 10;

  explicit UListModel(unsigned seed) : rng_(seed), lists_(kHolders), models_(kHolders) {}

  void run(int steps) {
    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE(step);
      doOne();
      verify();
      // Stops early, because after one mismatch each later step would only repeat it. The failure
      // flag belongs to the whole test, so the remaining seeds then end after one step.
      if (testing::Test::HasFailure()) return;
    }
  }

 private:
  // Returns 0 to n - 1. The argument must be at least 1, which is why the cases below test the
  // size first.
  uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
  // With only six values, duplicates and equal lists come up often.
  uint32_t value() { return pick(6); }

  // Brings a destroyed holder back as an empty list, which fits its empty model.
  UList& list(int i) {
    if (!lists_[i]) lists_[i] = std::make_unique<UList>();
    return *lists_[i];
  }

  void doOne() {
    const int i = pick(kHolders);
    const int j = pick(kHolders);
    UList& l = list(i);
    Model& m = models_[i];
    switch (pick(14)) {
      case 0:  // assignment
        // Both indices may be the same, so assignment to itself is covered as well.
        l = list(j);
        m = models_[j];
        break;
      case 1:  // copy construction into a fresh holder
        // The copy is complete before the old holder is destroyed, so this also works when i
        // equals j.
        lists_[i] = std::make_unique<UList>(list(j));
        m = models_[j];
        break;
      case 2:  // destruction
        lists_[i].reset();
        m.clear();
        break;
      case 3:
        l.clear();
        m.clear();
        break;
      case 4:
      case 5: {
        // Above 12 values an append turns into a removal, which keeps the lists short.
        if (m.size() > 12) {
          l.delFirst();
          m.erase(m.begin());
          break;
        }
        const uint32_t v = value();
        l.append(v);
        m.push_back(v);
        break;
      }
      case 6: {
        const uint32_t v = value();
        l.prepend(v);
        m.insert(m.begin(), v);
        break;
      }
      case 7:
        if (!m.empty()) {
          l.delFirst();
          m.erase(m.begin());
        }
        break;
      case 8:
        if (m.size() >= 2) {
          // Runs from 0 to size - 2, so the cursor has a successor to delete.
          const uint32_t pos = pick(m.size() - 1);
          ULItor it = l.begin();
          for (uint32_t k = 0; k < pos; ++k) ++it;
          l.delNext(it);
          m.erase(m.begin() + pos + 1);
          checkCursor(l, it, pos);
        }
        break;
      case 9:
        if (!m.empty()) {
          const uint32_t pos = pick(m.size());
          const uint32_t v = value();
          ULItor it = l.begin();
          for (uint32_t k = 0; k < pos; ++k) ++it;
          l.setVal(it, v);
          m[pos] = v;
          checkCursor(l, it, pos);
        }
        break;
      case 10:
        if (!m.empty()) {
          const uint32_t v = value();
          l.delValue(v);
          // The search starts at the second value, since delValue leaves the first alone and
          // removes one match: 3 5 3 without 3 becomes 3 5.
          auto found = std::find(m.begin() + 1, m.end(), v);
          if (found != m.end()) m.erase(found);
        }
        break;
      case 11: {
        // Gives -1, 0 or 1. Shifting 0 down wraps to the largest 32-bit value, in the list and in
        // the model alike.
        const int32_t d = int32_t(pick(3)) - 1;
        l.shift(d);
        for (uint32_t& v : m) v += uint32_t(d);
        break;
      }
      case 12: {  // merge of two ascending lists
        Model& other = models_[j];
        // Merging needs both sides ascending. Otherwise this step only sorts list i and leaves the
        // merge to a later one.
        if (!std::is_sorted(m.begin(), m.end()) || !std::is_sorted(other.begin(), other.end())) {
          Model sorted = m;
          std::sort(sorted.begin(), sorted.end());
          l.clear();
          for (uint32_t v : sorted) l.append(v);
          m = sorted;
          break;
        }
        Model result;
        // For repeated values the union keeps the larger count: 1 1 2 and 1 3 give 1 1 2 3.
        std::set_union(m.begin(), m.end(), other.begin(), other.end(), std::back_inserter(result));
        const Model otherBefore = other;
        l.merge(list(j));
        m = result;
        EXPECT_EQ(otherBefore, models_[j]);
        break;
      }
      case 13: compare(i, j); break;
    }
  }

  void compare(int i, int j) {
    UList& a = list(i);
    UList& b = list(j);
    // Heads and counts are read before the comparison, because == can move a holder onto other
    // cells. Two equal lists share one set afterwards: with counts 1 and 3 that of b survives,
    // with 2 and 2 that of a.
    Node* headA = UListProbe::head(a);
    Node* headB = UListProbe::head(b);
    const uint32_t countA = UListProbe::shareCount(a);
    const uint32_t countB = UListProbe::shareCount(b);
    const bool equal = a == b;
    EXPECT_EQ(equal, models_[i] == models_[j]);
    if (equal && headA != nullptr) {
      EXPECT_EQ(UListProbe::head(a), UListProbe::head(b));
      EXPECT_EQ(UListProbe::head(a), countA < countB ? headB : headA);
    }
  }

  // After a change through a cursor the cursor must stand on the list's own
  // cell at its old position.
  void checkCursor(const UList& l, const ULItor& it, uint32_t pos) {
    ULItor walk = l.begin();
    for (uint32_t k = 0; k < pos; ++k) ++walk;
    EXPECT_TRUE(walk == it) << "cursor left on foreign cells";
  }

  void verify() {
    std::map<const Node*, uint32_t> holders;
    std::map<const Node*, uint32_t> cells;
    for (int i = 0; i < kHolders; ++i) {
      const Model empty;
      const Model& m = lists_[i] ? models_[i] : empty;
      // Looks at the pointer directly, as list() would create the holder again.
      if (!lists_[i]) {
        EXPECT_TRUE(models_[i].empty());
        continue;
      }
      const UList& l = *lists_[i];
      l.checkList();
      EXPECT_EQ(Model(l.begin(), l.end()), m) << "holder " << i;
      EXPECT_EQ(l.size(), m.size());
      if (!l.empty()) {
        EXPECT_EQ(l.front(), m.front());
        EXPECT_EQ(l.back(), m.back());
        ++holders[UListProbe::head(l)];
        // A non-empty list takes two cells besides its values, and the val of the tail cell holds
        // the share count. Three holders of one four-value list thus give a count of 3 and 6
        // cells, counted once.
        cells[UListProbe::head(l)] = l.size() + 2;
      }
    }
    uint64_t inUse = 0;
    for (const auto& [head, n] : holders) {
      EXPECT_EQ(UListProbe::tail(*findHolder(head))->val, n) << "share count";
      inUse += cells[head];
    }
    const NodesPool& p = UList::pool();
    // The pool serves all lists, so the sum is right only while no list outside this model holds
    // cells.
    EXPECT_EQ(p.getGotCount() - p.getPutCount(), inUse);
    EXPECT_EQ(p.getGotCount(), p.getFreshUsed() + p.getReusedCount());
    EXPECT_EQ(p.getFreeCount(), p.getPutCount() - p.getReusedCount());
    EXPECT_EQ(p.getCellsInChunks(), p.getFreshUsed() + p.getFreshLeft());
  }

  const UList* findHolder(const Node* head) const {
    for (const auto& l : lists_) {
      if (l && UListProbe::head(*l) == head) return l.get();
    }
    return nullptr;
  }

  std::mt19937 rng_;
  std::vector<std::unique_ptr<UList>> lists_;
  std::vector<Model> models_;
};

TEST(UListModelTest, HoldersNeverSeeEachOthersChanges) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // Created inside the loop, so its lists are destroyed and their cells returned before the next
    // seed starts counting.
    UListModel model(seed);
    model.run(20000);
  }
}

}  // namespace
}  // namespace vesk::ulist
