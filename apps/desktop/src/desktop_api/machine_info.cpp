/*
 * Reports the machine's processors, memory and graphics adapter to the page. machine_info asks the
 * system for each figure, and machine_facts shapes them into JSON, using memory_gib for the size.
 */
#include "desktop_api/machine_info.hpp"

#include <unistd.h>

#include <cmath>

#include "desktop_api/graphics_adapter.hpp"
#include "platform/system_info.hpp"

namespace quilmora::desktop_api {

std::optional<double> memory_gib(std::optional<std::uint64_t> bytes) {
  if (!bytes) return std::nullopt;
  const double gib = static_cast<double>(*bytes) / 1073741824.0;
  // Scaling by ten before rounding keeps one decimal: 8480000000 bytes are about 7.898 GiB, which
  // becomes 78.98, then 79, then 7.9.
  return std::round(gib * 10.0) / 10.0;
}

nlohmann::json machine_facts(std::optional<std::uint64_t> memory_bytes, std::size_t cores,
                             const std::optional<std::string>& gpu) {
  const auto memory = memory_gib(memory_bytes);
  return {{"cores", cores == 0 ? 1 : cores},
          {"gpu", gpu ? nlohmann::json(*gpu) : nlohmann::json(nullptr)},
          {"memoryGb", memory ? nlohmann::json(*memory) : nlohmann::json(nullptr)}};
}

ApiReply machine_info() {
  // All processors the system has online, as the machine's own figure, not this process's affinity share.
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf answers -1 on failure, which the cast would turn into an enormous count.
  const std::size_t cores = online > 0 ? static_cast<std::size_t>(online) : 1;
  return {200, machine_facts(platform::physical_memory_bytes(), cores, preferred_graphics_adapter())};
}

}  // namespace quilmora::desktop_api
