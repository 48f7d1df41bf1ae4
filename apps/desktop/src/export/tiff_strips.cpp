/*
 * Turns a band of RGB samples into the encoded bytes of its TIFF strips. encode_tiff_strips cuts
 * the band into strips and gives each parallel task its own rows and its own slot in the result.
 * With LZW, a task first runs the predictor over its rows; 16-bit samples are then put in
 * little-endian order before the bytes are compressed or returned raw. These steps work inside the
 * sample buffer, so its contents are spent afterwards.
 */
#include "export/tiff_strips.hpp"

#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <bit>

#include "common/compute_pool.hpp"
#include "common/cpu_clones.hpp"
#include "export/lzw_encoder.hpp"

namespace quilmora::exporting {
namespace {

// 16-bit samples as little-endian bytes, in place: on a little-endian machine they already are.
std::span<const std::uint8_t> as_little_endian(std::uint16_t* samples, std::size_t count) {
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::uint16_t>(samples[i] << 8 | samples[i] >> 8);
  }
  return {reinterpret_cast<const std::uint8_t*>(samples), 2 * count};
}

ByteBuffer encode_strip8(std::uint8_t* samples, std::size_t width, std::size_t rows, TiffCompression compression) {
  const std::size_t count = width * rows * 3;
  if (compression == TiffCompression::None) return {samples, samples + count};
  tiff_predict8(samples, width, rows);
  return lzw_encode({samples, count});
}

ByteBuffer encode_strip16(std::uint16_t* samples, std::size_t width, std::size_t rows, TiffCompression compression) {
  const std::size_t count = width * rows * 3;
  // The differences are taken on sample values, so this must come before as_little_endian, which
  // may swap their bytes.
  if (compression == TiffCompression::Lzw) tiff_predict16(samples, width, rows);
  const auto bytes = as_little_endian(samples, count);
  if (compression == TiffCompression::None) return {bytes.begin(), bytes.end()};
  return lzw_encode(bytes);
}

}  // namespace

QUILMORA_AVX2_CLONES void tiff_predict8(std::uint8_t* rgb, std::size_t width, std::size_t rows) {
  const std::size_t stride = width * 3;
  for (std::size_t y = 0; y < rows; ++y) {
    std::uint8_t* row = rgb + y * stride;
    // Going backwards keeps row[i - 3] at its original value: reds 10, 12, 15 become 10, 2, 3. The
    // first pixel stays as it is.
    for (std::size_t i = stride; i-- > 3;) row[i] = static_cast<std::uint8_t>(row[i] - row[i - 3]);
  }
}

QUILMORA_AVX2_CLONES void tiff_predict16(std::uint16_t* rgb, std::size_t width, std::size_t rows) {
  const std::size_t stride = width * 3;
  for (std::size_t y = 0; y < rows; ++y) {
    std::uint16_t* row = rgb + y * stride;
    for (std::size_t i = stride; i-- > 3;) row[i] = static_cast<std::uint16_t>(row[i] - row[i - 3]);
  }
}

std::vector<ByteBuffer> encode_tiff_strips(MappedBand& samples, const TiffBand& band) {
  const std::size_t row_samples = static_cast<std::size_t>(band.width) * 3;
  const std::size_t strip_rows = band.rows_per_strip;
  // Rounds up: 100 rows at 32 per strip give 4 strips, the last with 4 rows. rows_per_strip must
  // not be 0.
  const std::size_t strips = (band.rows + strip_rows - 1) / strip_rows;
  std::vector<ByteBuffer> out(strips);
  compute_arena().execute([&] {
    // Strips share no rows and out already has its full size, so tasks need no lock and may finish
    // in any order.
    tbb::parallel_for(std::size_t{0}, strips, [&](std::size_t strip) {
      const std::size_t top = strip * strip_rows;
      const std::size_t rows = std::min<std::size_t>(strip_rows, band.rows - top);
      if (samples.bits == 16) {
        out[strip] = encode_strip16(samples.samples16.data() + top * row_samples, band.width, rows, band.compression);
      } else {
        out[strip] = encode_strip8(samples.samples8.data() + top * row_samples, band.width, rows, band.compression);
      }
    });
  });
  return out;
}

}  // namespace quilmora::exporting
