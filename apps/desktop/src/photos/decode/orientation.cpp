#include "photos/decode/orientation.hpp"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "common/compute_pool.hpp"

namespace quilmora::photos {

std::string apply_orientation(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                              int channels, int orientation) {
  if (orientation < 1 || orientation > 8) orientation = 1;
  const bool swaps = orientation >= 5;
  const std::uint32_t out_width = swaps ? height : width;
  const std::uint32_t out_height = swaps ? width : height;
  std::string out(std::size_t{out_width} * out_height * 4, '\xFF');
  auto* rgba = reinterpret_cast<std::uint8_t*>(out.data());
  const auto c = static_cast<std::size_t>(channels);

  // The source pixel of output (x, y), as the orientation tag defines it.
  const auto source_of = [&](std::uint32_t x, std::uint32_t y) -> std::size_t {
    std::uint32_t column = x, row = y;
    switch (orientation) {
      case 2:
        column = width - 1 - x;
        break;
      case 3:
        column = width - 1 - x;
        row = height - 1 - y;
        break;
      case 4:
        row = height - 1 - y;
        break;
      case 5:
        column = y;
        row = x;
        break;
      case 6:
        column = y;
        row = height - 1 - x;
        break;
      case 7:
        column = width - 1 - y;
        row = height - 1 - x;
        break;
      case 8:
        column = width - 1 - y;
        row = x;
        break;
      default:
        break;
    }
    return (std::size_t{row} * width + column) * c;
  };

  compute_arena().execute([&] {
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, out_height),
                      [&](const tbb::blocked_range<std::uint32_t>& rows) {
                        for (std::uint32_t y = rows.begin(); y != rows.end(); ++y) {
                          std::uint8_t* out_row = rgba + std::size_t{y} * out_width * 4;
                          for (std::uint32_t x = 0; x < out_width; ++x) {
                            const std::uint8_t* px = pixels.data() + source_of(x, y);
                            out_row[4 * x] = px[0];
                            out_row[4 * x + 1] = channels == 3 ? px[1] : px[0];
                            out_row[4 * x + 2] = channels == 3 ? px[2] : px[0];
                          }
                        }
                      });
  });
  return out;
}

}  // namespace quilmora::photos
