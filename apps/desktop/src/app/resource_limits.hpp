#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quilmora {

// Workers of the compute pool for the "performance.mode" setting: 2 for "light", a quarter of the processors for
// "balanced", half of them for anything else; never fewer than 2.
std::size_t compute_pool_size(std::optional<std::string_view> performance_mode, std::size_t processors);

// The photo cache's byte budget: an eighth of physical memory, at most 2 GiB; 64 MiB below 512 MiB of memory;
// 512 MiB when the memory is unknown.
std::uint64_t photo_byte_budget(std::optional<std::uint64_t> physical_memory);

}  // namespace quilmora
