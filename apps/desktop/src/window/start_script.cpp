#include "window/start_script.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "context/product.hpp"

namespace quilmora {
std::optional<double> memory_in_gib(std::optional<std::uint64_t> total_bytes) {
  if (!total_bytes) return std::nullopt;
  const double tenths = std::round(static_cast<double>(*total_bytes) * std::ldexp(1.0, -30) * 10.0);
  return tenths / 10.0;
}

std::string desktop_init_script(std::uint64_t cores, std::optional<double> memory_gb) {
  // nlohmann::json keeps object members in a std::map: sorted by name whatever the order they are added in.
  const nlohmann::json desktop = {
      {"arch", kArchitecture},
      {"platform", kPlatformWord},
      {"version", kVersion},
  };
  nlohmann::json machine = {{"cores", cores == 0 ? 1 : cores}};
  if (memory_gb) machine["memoryGb"] = *memory_gb;
  return "window.__QUILMORA_DESKTOP__=" + desktop.dump() + ";window.quilmoraMachine=" + machine.dump() + ";";
}

}  // namespace quilmora
