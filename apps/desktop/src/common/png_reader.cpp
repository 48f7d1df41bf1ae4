/*
 * Decodes a PNG held in memory in two steps: the header is read first, its size is checked, and
 * only then are the pixels allocated and filled.
 */
#include "common/png_reader.hpp"

#include <png.h>

#include <memory>

namespace quilmora {

Result<RgbaImage> read_png(std::string_view bytes, std::uint32_t max_side) {
  // The simplified reader reports failures through its result and message, never by jumping out of this frame.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const auto release = [](png_image* owned) { png_image_free(owned); };
  // Frees the decoder's state on every return path, early errors included.
  const std::unique_ptr<png_image, decltype(release)> owner(&image, release);
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return make_error("bad_png", image.message);
  }
  if (image.width == 0 || image.height == 0 || image.width > max_side || image.height > max_side) {
    return make_error("bad_png", "image size out of range");
  }
  // PNG_IMAGE_SIZE depends on the format, so this comes first. With four bytes per pixel, a 2 by 2
  // image needs 16 bytes.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage decoded{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) {
    return make_error("bad_png", image.message);
  }
  return decoded;
}

}  // namespace quilmora
