// The pool: lists end with a barrier, workers are reused, and destruction
// drains an idle pool.
#include "analyser/ctmc/engine/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using kelvor::ctmc::AbstractJob;
using kelvor::ctmc::ThreadPool_;

// Records its number and the worker thread that ran it.
class Recording : public AbstractJob {
 public:
  Recording(int id, std::vector<int>* order, std::mutex* m, std::atomic<int>* running, std::atomic<int>* peak)
      : id_(id), order_(order), m_(m), running_(running), peak_(peak) {}
  bool execute() override {
    const int now = ++*running_;
    int seen = peak_->load();
    while (now > seen && !peak_->compare_exchange_weak(seen, now)) {
    }
    std::this_thread::yield();
    {
      std::lock_guard<std::mutex> lock(*m_);
      order_->push_back(id_);
      threads.push_back(std::this_thread::get_id());
    }
    --*running_;
    return true;
  }
  static inline std::vector<std::thread::id> threads;

 private:
  int id_;
  std::vector<int>* order_;
  std::mutex* m_;
  std::atomic<int>* running_;
  std::atomic<int>* peak_;
};

struct PoolCase {
  const char* name;
  int workers;
  std::vector<size_t> phases;  // jobs per inner list
};

TEST(ThreadPool, ListsEndWithTheirBarrier) {
  const std::vector<PoolCase> cases = {
      {"one job, four workers", 4, {1}},   {"empty list", 3, {}},     {"empty phase between", 2, {2, 0, 3}},
      {"more jobs than workers", 3, {17}}, {"one worker", 1, {5, 4}},
  };
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(c.name);
    ThreadPool_<AbstractJob*> pool(c.workers);
    std::vector<int> order;
    std::mutex m;
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    Recording::threads.clear();
    std::vector<std::unique_ptr<Recording>> owned;
    std::vector<std::vector<AbstractJob*>> phases;
    int id = 0;
    for (size_t n : c.phases) {
      phases.emplace_back();
      for (size_t k = 0; k < n; ++k) {
        owned.push_back(std::make_unique<Recording>(id++, &order, &m, &running, &peak));
        phases.back().push_back(owned.back().get());
      }
    }
    pool.propagateTasks(phases);
    // Every job came back before the call returned, exactly once.
    ASSERT_EQ(order.size(), static_cast<size_t>(id));
    EXPECT_EQ(running.load(), 0);
    EXPECT_LE(peak.load(), c.workers);
    // A phase's jobs all finish before the next phase's start.
    size_t pos = 0;
    int first = 0;
    for (size_t n : c.phases) {
      std::vector<int> got(order.begin() + pos, order.begin() + pos + n);
      std::sort(got.begin(), got.end());
      for (size_t k = 0; k < n; ++k) EXPECT_EQ(got[k], first + static_cast<int>(k));
      pos += n;
      first += static_cast<int>(n);
    }
    if (c.workers == 1) {
      for (int k = 0; k < id; ++k) EXPECT_EQ(order[k], k);
    }
    // No job ran on the submitting thread.
    for (auto t : Recording::threads) EXPECT_NE(t, std::this_thread::get_id());
    // The same workers serve a second list.
    if (!phases.empty()) pool.propagateTasksConcurrently(phases.front());
    EXPECT_EQ(order.size(), static_cast<size_t>(id) + (phases.empty() ? 0 : phases.front().size()));
  }
}

TEST(ThreadPool, IdlePoolsAreDrainedOnDestruction) {
  for (int n : {1, 2, 8}) {
    auto pool = std::make_unique<ThreadPool_<AbstractJob*>>(n);
    EXPECT_EQ(pool->size(), n);
    pool.reset();  // n terminate jobs, n completions, n joins: it returns
  }
  ThreadPool_<AbstractJob*> none(0);
  EXPECT_EQ(none.size(), 0);
}

class Throwing : public AbstractJob {
 public:
  bool execute() override { throw std::runtime_error("job failed"); }
};

TEST(ThreadPool, AJobFailureReachesTheSubmitterAfterTheBarrier) {
  ThreadPool_<AbstractJob*> pool(3);
  std::vector<int> order;
  std::mutex m;
  std::atomic<int> running{0};
  std::atomic<int> peak{0};
  Throwing bad;
  Recording a(0, &order, &m, &running, &peak);
  Recording b(1, &order, &m, &running, &peak);
  EXPECT_THROW(pool.propagateTasksConcurrently({&a, &bad, &b}), std::runtime_error);
  EXPECT_EQ(order.size(), 2u);  // the others still ran and came back
  pool.propagateTasksConcurrently({&a});
  EXPECT_EQ(order.size(), 3u);
}

}  // namespace
