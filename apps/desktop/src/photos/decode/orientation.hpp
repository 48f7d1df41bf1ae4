#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quilmora::photos {

// RGBA pixels (alpha 255) turned upright by the EXIF orientation: width x height for 1 to 4, height x width for 5
// to 8; any other value counts as 1. Grey samples go to R, G and B. Strips of rows run on the compute pool.
std::string apply_orientation(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                              int channels, int orientation);

// Writes rows [first_row, first_row + count) of a width x height image (`rows` holds just those) to their places
// in the oriented RGBA image, leaving alpha as it is. Strips of different rows may be written together.
void orient_rows(const std::uint8_t* rows, std::uint32_t first_row, std::uint32_t count, std::uint32_t width,
                 std::uint32_t height, int channels, int orientation, std::uint8_t* rgba);

}  // namespace quilmora::photos
