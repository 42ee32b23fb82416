#include "common/ulist/NodesPool.h"

#include <cstdlib>
#include <iostream>
#include <new>

namespace vesk::ulist {

NodesPool::~NodesPool() {
  while (chunks != nullptr) {
    Chunk* c = chunks;
    chunks = c->next;
    std::free(c->cells);
    delete c;
  }
  nextFresh = chunkEnd = freeList = nullptr;
  freshLeft = freeCount = gotCount = putCount = freshUsed = reusedCount = 0;
}

void NodesPool::addNewChunk() {
  // A chunk of no cells would hand out a cell past its end.
  const uint64_t size = chunkSize == 0 ? 1 : chunkSize;
  // calloc maps a large chunk as untouched zero pages: a chunk costs memory
  // only as far as its cells are handed out.
  auto* cells = static_cast<Node*>(std::calloc(size, sizeof(Node)));
  if (cells == nullptr) throw std::bad_alloc();
  try {
    chunks = new Chunk{chunks, cells, size};
  } catch (...) {
    std::free(cells);
    throw;
  }
  nextFresh = cells;
  chunkEnd = nextFresh + size;
  freshLeft = size;
}

uint64_t NodesPool::getChunkCount() const {
  uint64_t n = 0;
  for (const Chunk* c = chunks; c != nullptr; c = c->next) ++n;
  return n;
}

uint64_t NodesPool::getCellsInChunks() const {
  uint64_t n = 0;
  for (const Chunk* c = chunks; c != nullptr; c = c->next) n += c->count;
  return n;
}

void NodesPool::printStatistic() const {
  const auto inChunks = static_cast<uint32_t>(getCellsInChunks());
  std::cout << "chunks got: " << getChunkCount() << "\n"
            << "totally nodes in chunks: " << inChunks << " (" << inChunks / 65536 << "MB)\n"
            << "totally nodes used: " << freshUsed << "\n"
            << "nodes got: " << gotCount << "\n"
            << "nodes put: " << putCount << "\n"
            << "nodes reused: " << reusedCount << "\n";
}

}  // namespace vesk::ulist
