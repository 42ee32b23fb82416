/*
 * Runs batches of jobs on worker threads through two shared queues, tasks_ going out and done_
 * coming back. The submitter takes back as many jobs as it pushed, so a batch ends before the next
 * begins. A job's exception is recorded and rethrown on the submitting thread.
 */
#include "analyser/ctmc/engine/ThreadPool.h"

namespace kelvor::ctmc {

void WorkerThread::run() {
  for (;;) {
    AbstractJob* job = tasks_->pop();
    bool goOn = true;
    try {
      goOn = job->execute();
    } catch (...) {
      failure_->record(std::current_exception());
    }
    // Failed jobs are returned too; otherwise the submitter would wait forever for the missing
    // one.
    done_->pushOne(job);
    if (!goOn) return;
  }
}

ThreadPool_<AbstractJob*>::ThreadPool_(int n) : n_(n) {
  for (int k = 0; k < n_; ++k) workers_.push_back(new WorkerThread(&tasks_, &done_, &failure_));
  for (Thread_t* w : workers_) w->start();
}

ThreadPool_<AbstractJob*>::~ThreadPool_() {
  if (n_ <= 0) return;
  std::vector<TerminateJob> stops(static_cast<size_t>(n_));
  for (TerminateJob& t : stops) tasks_.pushOne(&t);
  for (int k = 0; k < n_; ++k) done_.pop();
  for (Thread_t* w : workers_) {
    w->join();
    delete w;
  }
}

void ThreadPool_<AbstractJob*>::propagateTasks(const std::vector<Jobs>& phases) {
  for (const Jobs& jobs : phases) propagateTasksConcurrently(jobs);
}

void ThreadPool_<AbstractJob*>::propagateTasksConcurrently(const Jobs& jobs) {
  if (jobs.empty()) return;
  tasks_.pushAll(jobs.begin(), jobs.end());
  for (size_t k = 0; k < jobs.size(); ++k) done_.pop();
  failure_.rethrow();
}

}  // namespace kelvor::ctmc
