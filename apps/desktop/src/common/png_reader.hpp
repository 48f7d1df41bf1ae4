#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace quilmora {

// Pixels as 4 bytes each (red, green, blue, alpha; alpha not premultiplied), rows from top to bottom.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// Decodes a whole PNG file into RGBA pixels, whatever its colour type and depth. Error "bad_png" when the bytes are
// no PNG the decoder can read, or when the image is larger than `max_side` on either side.
Result<RgbaImage> read_png(std::string_view bytes, std::uint32_t max_side = 4096);

}  // namespace quilmora
