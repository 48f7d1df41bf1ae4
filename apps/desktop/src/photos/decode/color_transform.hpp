#pragma once

// The colour conversion of preview pixels: from the photo's profile (or an assumed built-in space) to the
// canvas's space, through linearisation tables, one 3x3 matrix and a square-root-indexed sRGB encoding table.

#include <array>
#include <cstdint>
#include <span>

#include "photos/decode/icc_profile.hpp"

namespace quilmora::photos {

enum class DecodeSpace : std::uint8_t { Srgb = 0, AdobeRgb = 1, DisplayP3 = 2 };

// Bradford adaptation from D65 to the connection-space white (0.9642, 1, 0.8249), as the page computes it.
inline constexpr Matrix3 kBradfordD65ToD50 = {{
    {1.0478860032225505, 0.022918765174779525, -0.05021609531173302},
    {0.029581782498003504, 0.9904835184905488, -0.0170787077044827},
    {-0.009251880839208838, 0.015072607487031327, 0.7516781336176036},
}};

// Adobe RGB's transfer: 563/256, the value an 8.8 curve entry holds exactly.
inline constexpr double kAdobeRgbGamma = 2.19921875;

// The space's linear RGB to the connection-space XYZ (D50-adapted).
Matrix3 builtin_space_profile(DecodeSpace space);

// The profile assumed for an RGB file without one: the space's primaries and its own curve on all channels.
RgbProfile untagged_profile(DecodeSpace space);

struct DecodeTransform {
  bool none = true;  // pass the pixels through unchanged
  std::array<std::array<float, 256>, 3> linear{};
  std::array<std::array<float, 3>, 3> matrix{};
};

DecodeTransform build_color_transform(const RgbProfile& source, DecodeSpace target);

// Converts interleaved 8-bit RGB in place, in chunks on the shared compute pool.
void convert_colors(const DecodeTransform& transform, std::span<std::uint8_t> rgb);

// The same conversion on the calling thread, for work that already runs on the pool.
void convert_color_run(const DecodeTransform& transform, std::span<std::uint8_t> rgb);

// 65,537 bytes: entry i is the 8-bit sRGB encoding of the linear value (i / 65,536)^2.
const std::array<std::uint8_t, 65537>& srgb_encode_table();

}  // namespace quilmora::photos
