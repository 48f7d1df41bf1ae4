#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quilmora {

// Total physical memory in GiB rounded to one decimal place, halves away from zero; none when unknown.
std::optional<double> memory_in_gib(std::optional<std::uint64_t> total_bytes);

// The script every window runs before the page's own scripts: it sets `window.__QUILMORA_DESKTOP__` (the page's
// sign that it runs in the shell) and `window.quilmoraMachine` (processor count and memory). Both values are
// compact JSON with their members in byte order of the names. `cores` 0 is written as 1.
std::string desktop_init_script(std::uint64_t cores, std::optional<double> memory_gb);

}  // namespace quilmora
