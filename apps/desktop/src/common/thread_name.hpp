#pragma once

#include <pthread.h>

#include <string>
#include <string_view>

namespace quilmora {

// Linux keeps 15 bytes of a thread name; longer names are refused outright, so they are cut here.
inline void set_current_thread_name(std::string_view name) {
  const std::string cut(name.substr(0, 15));
  pthread_setname_np(pthread_self(), cut.c_str());
}

}  // namespace quilmora
