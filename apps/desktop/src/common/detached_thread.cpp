#include "common/detached_thread.hpp"

#include <pthread.h>

namespace quilmora::detail {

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

}  // namespace quilmora::detail
