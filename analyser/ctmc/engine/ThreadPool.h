// A fixed pool of workers fed through a task queue; every finished job comes
// back through the done queue, so a list of jobs ends with a barrier.
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "analyser/ctmc/engine/Job.h"

namespace kelvor::ctmc {

// A ring of cells that only grows: once it has held a list, handing over
// another list of that length allocates nothing.
template <class T>
class SyncQueue {
 public:
  template <class It>
  void pushAll(It first, It last) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (; first != last; ++first) push_(*first);
    }
    cond_.notify_all();
  }
  void pushOne(T item) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      push_(item);
    }
    cond_.notify_one();
  }
  T pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    cond_.wait(lock, [this] { return count_ != 0; });
    T item = cells_[head_];
    head_ = (head_ + 1) % cells_.size();
    --count_;
    return item;
  }

 private:
  void push_(T item) {
    if (count_ == cells_.size()) {
      std::vector<T> bigger(cells_.empty() ? 16 : 2 * cells_.size());
      for (size_t k = 0; k < count_; ++k) bigger[k] = cells_[(head_ + k) % cells_.size()];
      cells_.swap(bigger);
      head_ = 0;
    }
    cells_[(head_ + count_) % cells_.size()] = item;
    ++count_;
  }

  std::mutex mutex_;
  std::condition_variable cond_;
  std::vector<T> cells_;
  size_t head_ = 0;
  size_t count_ = 0;
};

class Thread_t {
 public:
  virtual ~Thread_t() = default;
  virtual void run() = 0;
  static void* call_run(void* self) {
    static_cast<Thread_t*>(self)->run();
    return nullptr;
  }
  void start() { handle_ = std::thread(&Thread_t::call_run, this); }
  void join() {
    if (handle_.joinable()) handle_.join();
  }

 private:
  std::thread handle_;
};

// The first exception a job let escape; handed to the submitting thread
// after the barrier of its list.
struct JobFailure {
  std::mutex mutex;
  std::exception_ptr first;
  void record(std::exception_ptr e) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!first) first = e;
  }
  void rethrow() {
    std::exception_ptr e;
    {
      std::lock_guard<std::mutex> lock(mutex);
      e = first;
      first = nullptr;
    }
    if (e) std::rethrow_exception(e);
  }
};

class WorkerThread : public Thread_t {
 public:
  WorkerThread(SyncQueue<AbstractJob*>* tasks, SyncQueue<AbstractJob*>* done, JobFailure* failure)
      : tasks_(tasks), done_(done), failure_(failure) {}
  void run() override;

 private:
  SyncQueue<AbstractJob*>* tasks_;
  SyncQueue<AbstractJob*>* done_;
  JobFailure* failure_;
};

template <class T>
class ThreadPool_;

template <>
class ThreadPool_<AbstractJob*> {
 public:
  using Jobs = std::vector<AbstractJob*>;

  explicit ThreadPool_(int n);
  ~ThreadPool_();
  ThreadPool_(const ThreadPool_&) = delete;
  ThreadPool_& operator=(const ThreadPool_&) = delete;

  // Inner lists one after the other, each ending when all its jobs are back;
  // an exception of a job is raised here once its list has come back.
  void propagateTasks(const std::vector<Jobs>& phases);
  void propagateTasksConcurrently(const Jobs& jobs);

  int size() const { return n_; }

 private:
  int n_;
  std::vector<Thread_t*> workers_;
  SyncQueue<AbstractJob*> done_;
  SyncQueue<AbstractJob*> tasks_;
  JobFailure failure_;
};

}  // namespace kelvor::ctmc
