/*
 * Turns RGBA pixels into interleaved RGB samples through table lookups around a 3x3 matrix: each
 * channel is decoded to a linear value, the three are mixed, and the square root of each sum finds
 * the encoded sample. Each public function fixes the pixel size and calls map_band, which picks
 * the output vector by depth; map_all then splits the pixels into chunks that run in parallel. A
 * chunk writes its own range of the output and only reads the table, so the tasks need no lock.
 * Tables marked SameSpace::Yes skip the matrix and the encode table.
 */
#include "export/color_mapping.hpp"

#include <oneapi/tbb/parallel_for.h>

#include <cmath>
#include <cstring>

#include "common/compute_pool.hpp"
#include "common/cpu_clones.hpp"
#include "export/js_math.hpp"

namespace quilmora::exporting {
namespace {

// The encode-table index of a linear value; NaN and non-positive values give 0.
inline std::size_t encode_index(double lin) {
  // Written as a negated test because NaN fails every comparison. Converting the root of NaN or of
  // a negative number to an integer would be undefined.
  if (!(lin > 0)) return 0;
  // 65536 is the last of the kEncodeEntries entries. Infinity also ends here.
  if (lin >= 1) return 65536;
  // For 0.25 the root is 0.5, so the index is trunc(32768.5) = 32768. A value just below 1 gives
  // at most 65536, still inside the table.
  return static_cast<std::size_t>(std::sqrt(lin) * 65536 + 0.5);
}

// `sample` counts 16-bit units, not bytes. The copy through memcpy works at any alignment and
// keeps the host's byte order, which matches the input on a little-endian machine.
inline std::uint16_t half_bits_at(const std::byte* pixels, std::size_t sample) {
  std::uint16_t bits;
  std::memcpy(&bits, pixels + 2 * sample, 2);
  return bits;
}

// Forced inline so that the loop is compiled inside each cloned caller, with that clone's
// instruction set. `encode` must hold kEncodeEntries entries, and `out` needs room for 3 * count
// samples.
template <class Out>
[[gnu::always_inline]] inline void convert_pixels_u8(const ColorTable& t, const Out* encode, const std::byte* rgba,
                                                     Out* out, std::size_t count) {
  const auto& m = t.matrix;
  const double* decode = t.decode_u8.data();
  for (std::size_t i = 0; i < count; ++i) {
    // A byte indexes 0 to 255, so the 256 decode entries need no range check.
    const double r = decode[static_cast<std::uint8_t>(rgba[4 * i])];
    const double g = decode[static_cast<std::uint8_t>(rgba[4 * i + 1])];
    const double b = decode[static_cast<std::uint8_t>(rgba[4 * i + 2])];
    // The matrix is stored row by row, one row for each output channel. With a row of 0.5, 0.25,
    // 0.25 and a pixel of r = 1, g = b = 0, the sum is 0.5 and the index trunc(46341.45) = 46341.
    // Regrouping the sum could change its last bit and so the chosen entry.
    out[3 * i] = encode[encode_index(m[0] * r + m[1] * g + m[2] * b)];
    out[3 * i + 1] = encode[encode_index(m[3] * r + m[4] * g + m[5] * b)];
    out[3 * i + 2] = encode[encode_index(m[6] * r + m[7] * g + m[8] * b)];
  }
}

// Same path as the 8-bit loop, but the 16 raw bits of a half float index the decode table, so no
// half-float arithmetic is needed and NaN patterns have entries too. The float entries widen to
// double before the mix.
template <class Out>
[[gnu::always_inline]] inline void convert_pixels_f16(const ColorTable& t, const Out* encode, const std::byte* rgba,
                                                      Out* out, std::size_t count) {
  const auto& m = t.matrix;
  const float* decode = t.decode_f16.data();
  for (std::size_t i = 0; i < count; ++i) {
    const double r = decode[half_bits_at(rgba, 4 * i)];
    const double g = decode[half_bits_at(rgba, 4 * i + 1)];
    const double b = decode[half_bits_at(rgba, 4 * i + 2)];
    out[3 * i] = encode[encode_index(m[0] * r + m[1] * g + m[2] * b)];
    out[3 * i + 1] = encode[encode_index(m[3] * r + m[4] * g + m[5] * b)];
    out[3 * i + 2] = encode[encode_index(m[6] * r + m[7] * g + m[8] * b)];
  }
}

// The hot loops, compiled for AVX2 and for the baseline (target clones do not apply to templates).
QUILMORA_AVX2_CLONES void convert_u8_to_8(const ColorTable& t, const std::byte* rgba, std::uint8_t* out,
                                          std::size_t count) {
  convert_pixels_u8(t, t.encode8.data(), rgba, out, count);
}
QUILMORA_AVX2_CLONES void convert_u8_to_16(const ColorTable& t, const std::byte* rgba, std::uint16_t* out,
                                           std::size_t count) {
  convert_pixels_u8(t, t.encode16.data(), rgba, out, count);
}
QUILMORA_AVX2_CLONES void convert_f16_to_8(const ColorTable& t, const std::byte* rgba, std::uint8_t* out,
                                           std::size_t count) {
  convert_pixels_f16(t, t.encode8.data(), rgba, out, count);
}
QUILMORA_AVX2_CLONES void convert_f16_to_16(const ColorTable& t, const std::byte* rgba, std::uint16_t* out,
                                            std::size_t count) {
  convert_pixels_f16(t, t.encode16.data(), rgba, out, count);
}

// These overloads let the templates below pick a cloned loop by the type of `out`.
void convert_u8(const ColorTable& t, const std::byte* rgba, std::uint8_t* out, std::size_t count) {
  convert_u8_to_8(t, rgba, out, count);
}
void convert_u8(const ColorTable& t, const std::byte* rgba, std::uint16_t* out, std::size_t count) {
  convert_u8_to_16(t, rgba, out, count);
}
void convert_f16(const ColorTable& t, const std::byte* rgba, std::uint8_t* out, std::size_t count) {
  convert_f16_to_8(t, rgba, out, count);
}
void convert_f16(const ColorTable& t, const std::byte* rgba, std::uint16_t* out, std::size_t count) {
  convert_f16_to_16(t, rgba, out, count);
}

template <class Out>
void copy_same_u8(const std::byte* rgba, Out* out, std::size_t count) {
  // 257 spreads a byte over the full 16-bit range: 0 stays 0, 128 becomes 32896 and 255 becomes
  // 65535.
  constexpr unsigned factor = sizeof(Out) == 2 ? 257 : 1;
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < 3; ++c)
      out[3 * i + c] = static_cast<Out>(static_cast<unsigned>(rgba[4 * i + c]) * factor);
  }
}

template <class Out>
void scale_same_f16(const ColorTable& t, const std::byte* rgba, Out* out, std::size_t count) {
  // The full-scale sample value of the output type.
  const double max_out = sizeof(Out) == 2 ? 65535.0 : 255.0;
  const float* decode = t.decode_f16.data();
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      double v = decode[half_bits_at(rgba, 4 * i + c)];
      // NaN fails the comparison and becomes 0, as negative values do. Together with the upper
      // clamp this keeps the product within 0 to max_out before the cast.
      if (!(v > 0)) v = 0;
      if (v > 1) v = 1;
      out[3 * i + c] = static_cast<Out>(js_round(v * max_out));
    }
  }
}

// The loop is chosen once a chunk, so the pixel loops carry no branch on the table's kind.
template <class Out>
void map_chunk(const ColorTable& t, const std::byte* rgba, Out* out, std::size_t count) {
  if (t.input == BandInput::U8) {
    if (t.same == SameSpace::Yes) {
      copy_same_u8(rgba, out, count);
    } else {
      convert_u8(t, rgba, out, count);
    }
  } else if (t.same == SameSpace::Yes) {
    scale_same_f16(t, rgba, out, count);
  } else {
    convert_f16(t, rgba, out, count);
  }
}

template <class Out>
void map_all(const ColorTable& t, std::span<const std::byte> rgba, std::size_t bytes_per_pixel, std::vector<Out>& out) {
  // Bytes at the end that do not fill a whole pixel are left out.
  const std::size_t pixels = rgba.size() / bytes_per_pixel;
  // Sized before the tasks start, because they write through out.data() and a later resize could
  // move the storage.
  out.assign(3 * pixels, 0);
  // Rounds up so that a partial chunk is counted: 40,000 pixels make 2 chunks, the second with
  // 7,232 pixels. An empty band makes none.
  const std::size_t chunks = (pixels + kMappingChunkPixels - 1) / kMappingChunkPixels;
  // The call returns only when all chunks are done, so the lambdas can capture locals by
  // reference.
  compute_arena().execute([&] {
    tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t chunk) {
      const std::size_t first = chunk * kMappingChunkPixels;
      const std::size_t count = std::min(kMappingChunkPixels, pixels - first);
      // The input offset is in bytes and the output offset in samples, 3 for each pixel.
      map_chunk(t, rgba.data() + first * bytes_per_pixel, out.data() + 3 * first, count);
    });
  });
}

// Fills just one of the two sample vectors. `bits` tells the reader which one, and the other stays
// empty.
MappedBand map_band(const ColorTable& t, std::span<const std::byte> rgba, std::size_t bytes_per_pixel) {
  MappedBand band;
  band.bits = t.bits;
  if (t.bits == 16) {
    map_all(t, rgba, bytes_per_pixel, band.samples16);
  } else {
    map_all(t, rgba, bytes_per_pixel, band.samples8);
  }
  return band;
}

}  // namespace

// The pixel size is fixed here, while map_chunk picks its loop by table.input. The two must agree,
// or the loop would step through the pixels with the wrong stride.
MappedBand map_colors_u8(const ColorTable& table, std::span<const std::byte> rgba) { return map_band(table, rgba, 4); }

MappedBand map_colors_f16(const ColorTable& table, std::span<const std::byte> rgba) { return map_band(table, rgba, 8); }

}  // namespace quilmora::exporting
