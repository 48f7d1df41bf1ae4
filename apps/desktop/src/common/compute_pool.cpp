#include "common/compute_pool.hpp"

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_scheduler_observer.h>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "common/thread_name.hpp"

namespace quilmora {
namespace {

// Names each worker after its slot in the pool when it enters, so a stack dump tells pool work apart. The
// names stay within Linux's 15 bytes: "qmr-export-" leaves room for four digits.
class WorkerNamer final : public tbb::task_scheduler_observer {
 public:
  explicit WorkerNamer(tbb::task_arena& arena) : tbb::task_scheduler_observer(arena) { observe(true); }
  ~WorkerNamer() override { observe(false); }

  void on_scheduler_entry(bool is_worker) override {
    if (!is_worker) return;
    set_current_thread_name("qmr-export-" + std::to_string(tbb::this_task_arena::current_thread_index()));
  }
};

struct Pool {
  // oneTBB creates at most this many workers across the process; the default (one per processor, less the
  // caller) would cap a pool of two on a two-processor machine at one.
  tbb::global_control worker_limit;
  tbb::task_arena arena;
  WorkerNamer namer;

  explicit Pool(std::size_t workers)
      : worker_limit(tbb::global_control::max_allowed_parallelism, workers + 1),
        // No slot is kept back for callers, so every slot of the pool can hold one of its own workers.
        arena(static_cast<int>(workers), 0),
        namer(arena) {
    arena.initialize();
  }
};

std::mutex pool_mutex;
// Never destroyed: request threads may still be inside the pool while the process ends.
Pool* pool = nullptr;

}  // namespace

bool create_compute_pool(std::size_t workers) {
  if (workers == 0) return false;
  std::lock_guard lock(pool_mutex);
  if (pool) return false;
  try {
    pool = std::make_unique<Pool>(workers).release();
  } catch (...) {
    return false;
  }
  return true;
}

tbb::task_arena& compute_arena() {
  {
    std::lock_guard lock(pool_mutex);
    if (pool) return pool->arena;
  }
  static tbb::task_arena fallback;
  return fallback;
}

std::size_t compute_pool_size() {
  std::lock_guard lock(pool_mutex);
  return pool ? static_cast<std::size_t>(pool->arena.max_concurrency()) : 0;
}

}  // namespace quilmora
