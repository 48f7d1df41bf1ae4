/*
 * Reads both limits and writes them back only when the soft one is lower; raising it that far
 * needs no privilege, and either failing call gives "io".
 */
#include "platform/descriptor_limit.hpp"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace quilmora::platform {

Result<std::uint64_t> raise_descriptor_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return make_error("io", std::strerror(errno));
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return make_error("io", std::strerror(errno));
  }
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace quilmora::platform
