#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quilmora {

using Version = std::array<std::uint64_t, 3>;

// "major.minor.patch": exactly three parts of 1 to 9 ASCII digits each. Versions compare part by part as numbers.
std::optional<Version> parse_version(std::string_view text);

}  // namespace quilmora
