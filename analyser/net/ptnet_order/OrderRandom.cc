/*
 * Both overloads run one Fisher-Yates template, which holds a single lock while it draws from the
 * process-wide engine, so the result of a shuffle depends on the draws made before it.
 */
#include "analyser/net/ptnet_order/OrderRandom.h"

#include <cstdint>
#include <mutex>
#include <random>
#include <utility>

namespace kelvor::ptnet {

namespace {

std::mutex& generatorLock() {
  static std::mutex lock;
  return lock;
}

std::mt19937& generator() {
  static std::mt19937 engine;  // default seed 5489
  return engine;
}

template <class T>
void shuffle(std::vector<T*>& elements) {
  const size_t n = elements.size();
  // Leaves before the lock: a list of zero or one element takes no draw.
  if (n < 2) return;
  std::lock_guard<std::mutex> guard(generatorLock());
  for (size_t i = 0; i + 1 < n; ++i) {
    std::uniform_int_distribution<int64_t> draw(0, static_cast<int64_t>(n - 1 - i));
    const int64_t j = draw(generator());
    if (j != 0) std::swap(elements[i], elements[i + static_cast<size_t>(j)]);
  }
}

}  // namespace

void shuffleForOrder(std::vector<Place*>& elements) { shuffle(elements); }
void shuffleForOrder(std::vector<Trans*>& elements) { shuffle(elements); }

}  // namespace kelvor::ptnet
