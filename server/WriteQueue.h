// One thread runs every write transaction, in arrival order; request threads hand their write
// over and wait for it. Under many clients this beats a shared lock: the writer stays on its
// core with a warm cache, and no transaction stalls because its thread lost the processor
// while others queued behind its lock.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace brimzo_server {

class WriteQueue {
 public:
  WriteQueue();
  ~WriteQueue();
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // Runs `work` on the writer thread and returns once it has; an exception it throws comes out
  // here.
  void run(const std::function<void()>& work);

 private:
  struct Job {
    const std::function<void()>* work;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable finished;
  };
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job*> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace brimzo_server
