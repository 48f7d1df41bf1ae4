#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace quilmora {

namespace detail {
bool start_raw_detached_thread(std::size_t stack_bytes, void* (*entry)(void*), void* argument);
}

// Starts a detached thread with the given stack size that owns `work` (which may be move-only). False when the
// system refuses the thread; `work` is then destroyed without running, releasing whatever it held. Stacks are kept
// and reused by later threads once their thread has ended.
template <class Work>
bool start_detached_thread(std::size_t stack_bytes, Work work) {
  auto owned = std::make_unique<Work>(std::move(work));
  void* (*entry)(void*) = [](void* raw) -> void* {
    std::unique_ptr<Work> taken(static_cast<Work*>(raw));
    (*taken)();
    return nullptr;
  };
  if (!detail::start_raw_detached_thread(stack_bytes, entry, owned.get())) return false;
  owned.release();  // the thread owns it now
  return true;
}

}  // namespace quilmora
