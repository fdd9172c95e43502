/*
 * Splits a count of items into consecutive bands and runs them on a lazily grown set of worker
 * threads plus the calling thread. forBands picks the band count. WorkPool::run publishes a shared
 * Job and bumps a generation counter under the mutex, wakes the workers, takes bands itself, then
 * waits until every band has finished and rethrows the first failure. Bands are claimed through an
 * atomic counter, so workers that wake late find nothing left.
 */
#include "engine/work_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quib {
namespace {

// Set while a thread takes bands, so a nested forBands runs inline instead of calling run again
// while the pool is busy.
thread_local bool insideBand = false;

int coreCount() {
  const unsigned n = std::thread::hardware_concurrency();
  // Capped at 64; a platform that reports 0 counts as one core.
  return n == 0 ? 1 : static_cast<int>(std::min(n, 64u));
}

std::atomic<int> limitSetting{0};  // 0: the core count

// One call's bands; workers that wake late find its counter used up.
struct Job {
  const std::function<void(int64_t, int64_t)>* f = nullptr;
  int64_t count = 0, bands = 0;
  std::atomic<int64_t> next{0};
  int64_t finished = 0;  // under the pool's mutex
  std::exception_ptr failure;
};

class WorkPool {
 public:
  ~WorkPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // False when another thread is running a job: the caller then works alone.
  bool run(int64_t count, int64_t bands, const std::function<void(int64_t, int64_t)>& f) {
    std::unique_lock<std::mutex> caller(callerMutex_, std::try_to_lock);
    if (!caller.owns_lock()) return false;
    startThreads(static_cast<int>(bands) - 1);
    auto job = std::make_shared<Job>();
    job->f = &f;
    job->count = count;
    job->bands = bands;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = job;
      ++generation_;
    }
    wake_.notify_all();
    work(*job);
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits on finished, not on next: a band claimed by a worker may still be running after the
    // caller's own loop ends.
    done_.wait(lock, [&] { return job->finished == job->bands; });
    job_.reset();
    if (job->failure) std::rethrow_exception(job->failure);
    return true;
  }

 private:
  void startThreads(int wanted) {
    // Example: 8 bands on 4 cores start at most 3 workers, since the caller is the fourth thread.
    wanted = std::min(wanted, coreCount() - 1);
    while (static_cast<int>(threads_.size()) < wanted) threads_.emplace_back([this] { loop(); });
  }

  void loop() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && job_); });
      if (stopping_) return;
      seen = generation_;
      std::shared_ptr<Job> job = job_;
      lock.unlock();
      work(*job);
      lock.lock();
    }
  }

  // Takes bands of the job until none is left.
  void work(Job& job) {
    insideBand = true;
    while (true) {
      // Band b covers count*b/bands up to count*(b+1)/bands; for example, count 10 and bands 3
      // give 0–3, 3–6 and 6–10, with no gaps or overlaps.
      const int64_t band = job.next.fetch_add(1);
      if (band >= job.bands) break;
      std::exception_ptr failure;
      try {
        (*job.f)(job.count * band / job.bands, job.count * (band + 1) / job.bands);
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(mutex_);
      if (failure && !job.failure) job.failure = failure;
      if (++job.finished == job.bands) done_.notify_all();
    }
    insideBand = false;
  }

  std::mutex callerMutex_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  std::shared_ptr<Job> job_;
  uint64_t generation_ = 0;
  bool stopping_ = false;
};

WorkPool& pool() {
  static WorkPool instance;
  return instance;
}

}  // namespace

int bandLimit() {
  const int set = limitSetting.load();
  return set > 0 ? set : coreCount();
}

void setBandLimit(int limit) { limitSetting.store(std::max(limit, 0)); }

void forBands(int64_t count, int64_t minimum, const std::function<void(int64_t, int64_t)>& f) {
  if (count <= 0) return;
  // Example: count 100 and minimum 30 give at most 3 bands; with bandLimit 1, the caller runs f(0,
  // 100) itself.
  const int64_t most = std::max<int64_t>(1, count / std::max<int64_t>(minimum, 1));
  const int64_t bands = std::min<int64_t>(bandLimit(), most);
  if (bands <= 1 || insideBand || !pool().run(count, bands, f)) f(0, count);
}

}  // namespace quib
