/*
 * Sizes the worker pool and the photo cache from the machine's resources.
 */
#include "app/resource_limits.hpp"

#include <algorithm>

namespace quilmora {

std::size_t compute_pool_size(std::optional<std::string_view> performance_mode, std::size_t processors) {
  const std::size_t n = std::max<std::size_t>(processors, 1);
  if (performance_mode == "light") return 2;
  // 16 processors give 4 workers; 6 give 6 / 4 = 1, raised to 2.
  if (performance_mode == "balanced") return std::max<std::size_t>(2, n / 4);
  return std::max<std::size_t>(2, n / 2);
}

std::uint64_t photo_byte_budget(std::optional<std::uint64_t> physical_memory) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  if (!physical_memory) return 512 * kMiB;
  if (*physical_memory < 512 * kMiB) return 64 * kMiB;
  // 8 GiB gives 1 GiB; the cap takes hold from 16 GiB.
  return std::min<std::uint64_t>(*physical_memory / 8, 2048 * kMiB);
}

}  // namespace quilmora
