// The cell store behind every UList: cells are cut from large chunks and
// recycled through a free chain, last returned first out. Cells go back to
// the system only when the pool itself is destroyed.
//
// Not thread-safe: one thread at a time hands out and returns cells.
#pragma once

#include <cstdint>

namespace vesk::ulist {

// One list cell. Which meaning `val` has depends on the cell's role in its
// list (value, length or share count).
struct Node {
  Node* next;
  uint32_t val;
};

class NodesPool {
 public:
  constexpr NodesPool() = default;
  ~NodesPool();
  NodesPool(const NodesPool&) = delete;
  NodesPool& operator=(const NodesPool&) = delete;

  // Applies to chunks allocated later.
  void setChunkSize(uint64_t size) { chunkSize = size; }
  // Only stored: handing out cells never fails on account of the limit.
  void setLimit(uint64_t lim) { limit = lim; }

  // A cell with `next` empty and `val` 0. A failed chunk allocation passes
  // std::bad_alloc on.
  Node* getNode() {
    Node* n;
    if (freeList != nullptr) {
      n = freeList;
      freeList = n->next;
      ++reusedCount;
      --freeCount;
    } else {
      if (freshLeft == 0) addNewChunk();
      n = nextFresh++;
      ++freshUsed;
      --freshLeft;
    }
    n->next = nullptr;
    n->val = 0;
    ++gotCount;
    return n;
  }

  void putNode(Node* n) {
    if (n == nullptr) return;
    n->next = freeList;
    freeList = n;
    ++putCount;
    ++freeCount;
  }

  // Puts a chain of `count` cells, already linked from `head` to `tail`
  // through `next`, in front of the free chain in one step.
  void putLinkedList(Node* head, Node* tail, uint64_t count) {
    tail->next = freeList;
    freeList = head;
    putCount += count;
    freeCount += count;
  }

  void addNewChunk();

  uint64_t getNrFreeNodes() const { return freeCount + freshLeft; }

  // Writes the pool's counters on standard output, one line each.
  void printStatistic() const;

  uint64_t getLimit() const { return limit; }
  uint64_t getChunkCount() const;
  uint64_t getCellsInChunks() const;
  uint64_t getFreeCount() const { return freeCount; }
  uint64_t getFreshLeft() const { return freshLeft; }
  uint64_t getGotCount() const { return gotCount; }
  uint64_t getPutCount() const { return putCount; }
  uint64_t getFreshUsed() const { return freshUsed; }
  uint64_t getReusedCount() const { return reusedCount; }

 private:
  struct Chunk {
    Chunk* next;
    Node* cells;
    uint64_t count;
  };

  Chunk* chunks = nullptr;
  uint64_t chunkSize = 1024;
  uint64_t limit = 64;
  Node* nextFresh = nullptr;
  Node* chunkEnd = nullptr;
  Node* freeList = nullptr;
  uint64_t freshLeft = 0;
  uint64_t freeCount = 0;
  uint64_t gotCount = 0;
  uint64_t putCount = 0;
  uint64_t freshUsed = 0;
  uint64_t reusedCount = 0;
};

}  // namespace vesk::ulist
