/*
 * Turns stored rows into upright RGBA. Each orientation is reduced to a start and two signed steps
 * through the output, so one loop body serves all eight. apply_orientation cuts the image into
 * strips and runs orient_rows on them in parallel; they share the output without a lock, because
 * each source pixel has its own place there.
 */
#include "photos/decode/orientation.hpp"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "common/compute_pool.hpp"

namespace quilmora::photos {
namespace {

constexpr std::uint32_t kOrientStripRows = 16;

// Where source pixel (column, row) lands, in output pixels: base + column x along + row x down. Turned
// orientations write one output run per source column, so a strip of 16 rows fills whole cache lines.
struct Placement {
  // Signed, because mirrored and turned orientations step backwards from the base.
  std::int64_t base, along, down;
};

// For orientation 6 with width 3 and height 2 the output is 2 wide: base 1, along 2, down -1.
// Source (0, 0) lands at 1, the top right, and (2, 1) at 1 + 4 - 1 = 4, the bottom left.
Placement placement_of(int orientation, std::int64_t width, std::int64_t height) {
  const std::int64_t out_width = orientation >= 5 ? height : width;
  switch (orientation) {
    case 2:
      return {width - 1, -1, out_width};
    case 3:
      return {(height - 1) * out_width + width - 1, -1, -out_width};
    case 4:
      return {(height - 1) * out_width, 1, -out_width};
    case 5:
      return {0, out_width, 1};
    case 6:
      return {height - 1, out_width, -1};
    case 7:
      return {(width - 1) * out_width + height - 1, -out_width, -1};
    case 8:
      return {(width - 1) * out_width, -out_width, 1};
    default:
      return {0, 1, out_width};
  }
}

}  // namespace

void orient_rows(const std::uint8_t* rows, std::uint32_t first_row, std::uint32_t count, std::uint32_t width,
                 std::uint32_t height, int channels, int orientation, std::uint8_t* rgba) {
  if (orientation < 1 || orientation > 8) orientation = 1;
  const Placement place = placement_of(orientation, width, height);
  const auto c = static_cast<std::size_t>(channels);
  const auto put = [&](std::uint32_t column, std::uint32_t i) {
    const std::uint8_t* px = rows + (std::size_t{i} * width + column) * c;
    std::uint8_t* out =
        rgba + 4 * (place.base + std::int64_t{column} * place.along + std::int64_t{first_row + i} * place.down);
    out[0] = px[0];
    // A grey pixel is one byte, so index 1 or 2 would read its neighbours.
    out[1] = px[c == 3 ? 1 : 0];
    out[2] = px[c == 3 ? 2 : 0];
  };
  if (orientation <= 4) {
    for (std::uint32_t i = 0; i < count; ++i) {
      for (std::uint32_t column = 0; column < width; ++column) put(column, i);
    }
  } else {
    for (std::uint32_t column = 0; column < width; ++column) {
      for (std::uint32_t i = 0; i < count; ++i) put(column, i);
    }
  }
}

std::string apply_orientation(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                              int channels, int orientation) {
  // The fill sets alpha for the whole image, as orient_rows writes only the three colour bytes.
  std::string out(std::size_t{width} * height * 4, '\xFF');
  auto* rgba = reinterpret_cast<std::uint8_t*>(out.data());
  const std::size_t stride = std::size_t{width} * static_cast<std::size_t>(channels);
  // Rounded up: 40 rows give 3 strips, the last of 8 rows.
  const std::uint32_t strips = (height + kOrientStripRows - 1) / kOrientStripRows;
  compute_arena().execute([&] {
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, strips),
                      [&](const tbb::blocked_range<std::uint32_t>& range) {
                        for (std::uint32_t strip = range.begin(); strip != range.end(); ++strip) {
                          const std::uint32_t first = strip * kOrientStripRows;
                          orient_rows(pixels.data() + first * stride, first, std::min(kOrientStripRows, height - first),
                                      width, height, channels, orientation, rgba);
                        }
                      });
  });
  return out;
}

}  // namespace quilmora::photos
