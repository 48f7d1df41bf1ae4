#include "common/detached_thread.hpp"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace quilmora::detail {
namespace {

// glibc places the thread's control block and static TLS at the top of a stack it is handed; this room keeps the
// whole requested size below them for the thread's own frames.
constexpr std::size_t kThreadBlockRoom = 64 * 1024;
// A finished thread hands the part of its stack below this many top bytes back to the system, so that a rare deep
// call chain does not keep memory in a stack that waits for reuse. Ordinary work stays within it and finds its
// pages still in place on the next thread.
constexpr std::size_t kKeptStackBytes = 256 * 1024;

struct Stack {
  std::byte* mapping = nullptr;  // its lowest page is the guard page
  std::size_t mapping_bytes = 0;
  std::size_t stack_bytes = 0;  // as requested

  std::byte* usable() const { return mapping + page_bytes(); }
  std::size_t usable_bytes() const { return mapping_bytes - page_bytes(); }
  static std::size_t page_bytes() {
    static const auto bytes = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return bytes;
  }
};

struct Launch {
  void* (*entry)(void*);
  void* argument;
  std::byte* stack_low;
  std::size_t trimmable_bytes;
  // Set as the thread's last act; shared with the pool, which joins the thread once it is set.
  std::shared_ptr<std::atomic<bool>> finished;
};

void* run_launch(void* raw) {
  const Launch launch = *std::unique_ptr<Launch>(static_cast<Launch*>(raw));
  launch.entry(launch.argument);
  // The thread now runs near the top of its stack, far above the range given back.
  if (launch.trimmable_bytes > 0) ::madvise(launch.stack_low, launch.trimmable_bytes, MADV_DONTNEED);
  launch.finished->store(true, std::memory_order_release);
  return nullptr;
}

// Threads here are started by the thousand (one per request). glibc gives a finished thread's stack back to the
// system page by page and the next thread faults the pages in again, each round costing page-table work and
// cross-CPU TLB flushes. This pool keeps the stacks mapped instead: each thread runs on a stack of its own from the
// pool, and the stack returns once the thread is gone. The threads are joinable only so that their end can be
// observed; nobody waits for a running one: a thread that has set its finished flag is only steps from its end,
// and is joined (briefly) and its stack taken back whenever a new thread starts. (pthread_tryjoin_np would do
// without the flag, but the sanitizers' runtimes do not intercept it.)
class StackPool {
 public:
  bool start(std::size_t stack_bytes, void* (*entry)(void*), void* argument) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto launch = std::make_unique<Launch>(Launch{entry, argument, nullptr, 0, finished});
    auto stack = take(stack_bytes);
    if (!stack) return false;
    launch->stack_low = stack->usable();
    if (stack->usable_bytes() > kKeptStackBytes + kThreadBlockRoom) {
      launch->trimmable_bytes = stack->usable_bytes() - kKeptStackBytes - kThreadBlockRoom;
    }

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
      give_back(*stack);
      return false;
    }
    pthread_attr_setstack(&attributes, stack->usable(), stack->usable_bytes());
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, run_launch, launch.get());
    pthread_attr_destroy(&attributes);
    if (started != 0) {
      give_back(*stack);
      return false;
    }
    launch.release();  // the thread frees it
    try {
      std::lock_guard lock(mutex_);
      running_.push_back({thread, *stack, std::move(finished)});
    } catch (const std::bad_alloc&) {
      // The thread runs all the same; only its stack is not reused.
      pthread_detach(thread);
    }
    return true;
  }

 private:
  struct Running {
    pthread_t thread;
    Stack stack;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  std::optional<Stack> take(std::size_t stack_bytes) {
    {
      std::lock_guard lock(mutex_);
      collect_finished();
      for (auto it = idle_.begin(); it != idle_.end(); ++it) {
        if (it->stack_bytes == stack_bytes) {
          const auto stack = *it;
          *it = idle_.back();
          idle_.pop_back();
          return stack;
        }
      }
    }
    return map_stack(stack_bytes);
  }

  void give_back(const Stack& stack) {
    std::lock_guard lock(mutex_);
    idle_.push_back(stack);
  }

  void collect_finished() {
    for (std::size_t i = 0; i < running_.size();) {
      // A thread still running is looked at next time; one past its last act is joined, which waits at most for
      // its thread-exit work.
      if (running_[i].finished->load(std::memory_order_acquire) && pthread_join(running_[i].thread, nullptr) == 0) {
        idle_.push_back(running_[i].stack);
        running_[i] = running_.back();
        running_.pop_back();
      } else {
        ++i;
      }
    }
  }

  static std::optional<Stack> map_stack(std::size_t stack_bytes) {
    const auto page = Stack::page_bytes();
    const auto usable = (stack_bytes + kThreadBlockRoom + page - 1) / page * page;
    void* mapping =
        ::mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) return std::nullopt;
    // A given stack gets no guard page from glibc: an overflow must fault rather than run into other memory.
    if (::mprotect(mapping, page, PROT_NONE) != 0) {
      ::munmap(mapping, usable + page);
      return std::nullopt;
    }
    return Stack{static_cast<std::byte*>(mapping), usable + page, stack_bytes};
  }

  std::mutex mutex_;
  std::vector<Running> running_;
  std::vector<Stack> idle_;
};

}  // namespace

#if defined(__SANITIZE_THREAD__)
// GCC 12's ThreadSanitizer runtime crashes in threads started on stacks the program hands in, so its builds start
// plain detached threads and leave the stacks to glibc.
bool start_raw_detached_thread(std::size_t stack_bytes, void* (*entry)(void*), void* argument) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, entry, argument);
  pthread_attr_destroy(&attributes);
  return started == 0;
}
#else
bool start_raw_detached_thread(std::size_t stack_bytes, void* (*entry)(void*), void* argument) {
  // Never destroyed: threads still being collected at exit keep their records.
  static StackPool& pool = *new StackPool;
  return pool.start(stack_bytes, entry, argument);
}
#endif

}  // namespace quilmora::detail
