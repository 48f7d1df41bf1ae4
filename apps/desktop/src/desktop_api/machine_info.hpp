#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "desktop_api/dispatch.hpp"

namespace quilmora::desktop_api {

// Total memory in GiB rounded to one decimal, halves away from zero; none stays none.
std::optional<double> memory_gib(std::optional<std::uint64_t> bytes);

// {"cores","gpu","memoryGb"}: at least one core; "gpu" and "memoryGb" null when unknown. "memoryGb" is a JSON
// number with a fractional part (16.0, 7.9).
nlohmann::json machine_facts(std::optional<std::uint64_t> memory_bytes, std::size_t cores,
                             const std::optional<std::string>& gpu);

// GET "machine": the installed memory, the online processors and the preferred graphics adapter.
ApiReply machine_info();

}  // namespace quilmora::desktop_api
