#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quilmora::platform {

// Processors this process may run on (its affinity mask); at least 1.
std::size_t logical_processor_count();

// Total physical memory in bytes; none when the system does not say.
std::optional<std::uint64_t> physical_memory_bytes();

}  // namespace quilmora::platform
