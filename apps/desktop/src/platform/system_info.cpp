/*
 * Asks the Linux kernel for processor and memory figures and turns a failed call into one
 * processor or no size.
 */
#include "platform/system_info.hpp"

#include <sched.h>
#include <sys/sysinfo.h>

namespace quilmora::platform {

std::size_t logical_processor_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<std::size_t>(count) : 1;
}

std::optional<std::uint64_t> physical_memory_bytes() {
  struct sysinfo info {};
  if (::sysinfo(&info) != 0 || info.totalram == 0) return std::nullopt;
  // totalram counts blocks of mem_unit bytes; a unit of zero is taken as single bytes.
  const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
  return static_cast<std::uint64_t>(info.totalram) * unit;
}

}  // namespace quilmora::platform
