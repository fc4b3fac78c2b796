/*
 * Callers queue a pointer to a Job on their own stack and sleep; the writer thread runs the jobs
 * from the front, without the lock, and wakes each caller through its job.
 */
#include "server/WriteQueue.h"

namespace brimzo_server {

WriteQueue::WriteQueue() : thread_([this] { loop(); }) {}

WriteQueue::~WriteQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void WriteQueue::run(const std::function<void()>& work) {
  Job job;
  job.work = &work;
  std::unique_lock<std::mutex> lock(mutex_);
  jobs_.push_back(&job);
  wake_.notify_one();
  job.finished.wait(lock, [&] { return job.done; });
  if (job.error) std::rethrow_exception(job.error);
}

void WriteQueue::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    // Empty here means stopping_ is set, so jobs queued before the stop still run.
    if (jobs_.empty()) return;
    Job* job = jobs_.front();
    jobs_.pop_front();
    lock.unlock();
    try {
      (*job->work)();
    } catch (...) {
      job->error = std::current_exception();
    }
    lock.lock();
    job->done = true;
    // Notified under the lock: the caller cannot return and destroy the job before this call is
    // through with it.
    job->finished.notify_one();
  }
}

}  // namespace brimzo_server
