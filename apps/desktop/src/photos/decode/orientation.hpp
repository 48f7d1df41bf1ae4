#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quilmora::photos {

// RGBA pixels (alpha 255) turned upright by the EXIF orientation: width x height for 1 to 4, height x width for 5
// to 8; any other value counts as 1. Grey samples go to R, G and B. Rows run on the compute pool.
std::string apply_orientation(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                              int channels, int orientation);

}  // namespace quilmora::photos
