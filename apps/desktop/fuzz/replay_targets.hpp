#pragma once

// The fuzz targets the test build's replay program holds: each file's entry point, renamed after the file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quilmora::fuzz {

struct ReplayTarget {
  std::string_view name;  // the fuzz file's name without ".cpp", as its corpus folder is named
  int (*run)(const std::uint8_t* data, std::size_t size);
};

std::span<const ReplayTarget> replay_targets();

}  // namespace quilmora::fuzz
