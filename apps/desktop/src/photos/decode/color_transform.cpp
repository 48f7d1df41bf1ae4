/*
 * Converts 8-bit RGB pixels between colour spaces in two stages. The first builds a transform from
 * a source profile and a target space: one linearisation table per channel and a single matrix
 * that goes through XYZ. The second applies it in place, either split over the compute pool or on
 * the calling thread, and both ways share one per-chunk loop and one encoding table. A source
 * close enough to the target yields a transform that leaves the pixels alone.
 */
#include "photos/decode/color_transform.hpp"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/compute_pool.hpp"
#include "common/cpu_clones.hpp"

namespace quilmora::photos {
namespace {

using Vec3 = std::array<double, 3>;
using Xy = std::array<double, 2>;

// A multiple of 3, so a chunk never splits a pixel: 24,576 bytes are 8,192 pixels.
constexpr std::size_t kChunkBytes = 24'576;
constexpr Xy kD65 = {0.3127, 0.3290};

struct Primaries {
  Xy r, g, b;
};

Primaries primaries_of(DecodeSpace space) {
  switch (space) {
    case DecodeSpace::AdobeRgb:
      return {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}};
    case DecodeSpace::DisplayP3:
      return {{0.68, 0.32}, {0.265, 0.69}, {0.15, 0.06}};
    case DecodeSpace::Srgb:
      break;
  }
  return {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
}

// The page's matrix arithmetic, in its order of operations, so both sides reach the same doubles.
Vec3 times(const Matrix3& m, const Vec3& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Sends each column of b through a, so the product applies b first and a second.
Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
  Matrix3 c{};
  for (std::size_t column = 0; column < 3; ++column) {
    const auto v = times(a, {b[0][column], b[1][column], b[2][column]});
    for (std::size_t row = 0; row < 3; ++row) c[row][column] = v[row];
  }
  return c;
}

// Cofactors over the determinant; none when the matrix cannot be inverted.
std::optional<Matrix3> inverse(const Matrix3& m) {
  const auto [a, b, c] = m[0];
  const auto [d, e, f] = m[1];
  const auto [g, h, i] = m[2];
  const double cof_a = e * i - f * h;
  const double cof_b = -(d * i - f * g);
  const double cof_c = d * h - e * g;
  const double det = a * cof_a + b * cof_b + c * cof_c;
  // A determinant this close to zero would blow rounding errors up into the result, so it counts
  // as not invertible.
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return std::nullopt;
  const double k = 1 / det;
  return Matrix3{{
      {cof_a * k, -(b * i - c * h) * k, (b * f - c * e) * k},
      {cof_b * k, (a * i - c * g) * k, -(a * f - c * d) * k},
      {cof_c * k, -(a * h - b * g) * k, (a * e - b * d) * k},
  }};
}

// Scales the colour to Y = 1; the y coordinate must not be zero.
Vec3 xy_to_xyz(const Xy& xy) { return {xy[0] / xy[1], 1, (1 - xy[0] - xy[1]) / xy[1]}; }

double srgb_encode(double y) {
  if (y <= 0) return 0;
  if (y >= 1) return 1;
  if (y <= 0.0031308) return 12.92 * y;
  return 1.055 * std::pow(y, 1 / 2.4) - 0.055;
}

bool same_matrix(const Matrix3& a, const Matrix3& b) {
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      // Written as a negated "within tolerance" so that a NaN counts as a difference.
      if (!(std::abs(a[row][column] - b[row][column]) <= 0.01)) return false;
    }
  }
  return true;
}

// Both targets use the sRGB transfer; a source curve passes when it encodes back to within 0.004 of the input.
bool srgb_like(const ToneCurve& curve) {
  if (!(srgb_encode(eval_tone_curve(curve, 0)) <= 0.004)) return false;
  // Samples every fifth 8-bit level, from 5 up to 5 * 51 = 255; zero was tested above.
  for (int step = 1; step <= 51; ++step) {
    const double x = 5.0 * step / 255.0;
    if (!(std::abs(srgb_encode(eval_tone_curve(curve, x)) - x) <= 0.004)) return false;
  }
  return true;
}

QUILMORA_AVX2_CLONES void convert_chunk(const DecodeTransform& t, std::uint8_t* pixels, std::size_t count) {
  const auto& encode = srgb_encode_table();
  const auto& m = t.matrix;
  for (std::size_t p = 0; p < count; ++p) {
    std::uint8_t* px = pixels + 3 * p;
    // All three channels are read before any is written, because the result overwrites the same
    // bytes.
    const float r = t.linear[0][px[0]];
    const float g = t.linear[1][px[1]];
    const float b = t.linear[2][px[2]];
    for (std::size_t k = 0; k < 3; ++k) {
      float v = (m[k][0] * r + m[k][1] * g) + m[k][2] * b;
      // Colours outside the target's range are clipped here, which also keeps the table index
      // within 0 to 65,536.
      v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
      // The table is indexed by the square root, which gives dark values finer steps. For v = 0.25
      // the root is 0.5 and the index 32,768, whose entry is 137.
      px[k] = encode[static_cast<std::size_t>(std::sqrt(v) * 65536.0f + 0.5f)];
    }
  }
}

}  // namespace

// Places the primaries' XYZ values in the columns of a matrix, then scales each column so that RGB
// (1, 1, 1) lands exactly on the D65 white. The Bradford matrix comes last and moves that white to
// D50, where ICC colorants are expressed, so the result compares directly with a parsed profile.
Matrix3 builtin_space_profile(DecodeSpace space) {
  const auto [r, g, b] = primaries_of(space);
  const auto cr = xy_to_xyz(r);
  const auto cg = xy_to_xyz(g);
  const auto cb = xy_to_xyz(b);
  const Matrix3 p = {{{cr[0], cg[0], cb[0]}, {cr[1], cg[1], cb[1]}, {cr[2], cg[2], cb[2]}}};
  // The primaries are independent, so the inverse exists.
  const auto s = times(*inverse(p), xy_to_xyz(kD65));
  Matrix3 to_xyz{};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) to_xyz[row][column] = p[row][column] * s[column];
  }
  return multiply(kBradfordD65ToD50, to_xyz);
}

RgbProfile untagged_profile(DecodeSpace space) {
  RgbProfile profile;
  // Display P3 shares the sRGB curve; only Adobe RGB has a plain gamma.
  const ToneCurve curve = space == DecodeSpace::AdobeRgb ? ToneCurve(GammaCurve{kAdobeRgbGamma}) : SrgbCurve{};
  profile.curves = {curve, curve, curve};
  profile.to_xyz = builtin_space_profile(space);
  return profile;
}

DecodeTransform build_color_transform(const RgbProfile& source, DecodeSpace target) {
  const auto target_matrix = builtin_space_profile(target);
  DecodeTransform transform;
  // Matrix and curves must all match before conversion is skipped; the tolerances absorb the
  // rounding found in stored profiles.
  if (same_matrix(source.to_xyz, target_matrix) && srgb_like(source.curves[0]) && srgb_like(source.curves[1]) &&
      srgb_like(source.curves[2])) {
    return transform;
  }
  const auto from_xyz = inverse(target_matrix);
  if (!from_xyz) return transform;
  // Read from right to left: source RGB to XYZ, then XYZ to the target's linear RGB.
  const auto m = multiply(*from_xyz, source.to_xyz);
  transform.none = false;
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column)
      transform.matrix[row][column] = static_cast<float>(m[row][column]);
  }
  for (std::size_t channel = 0; channel < 3; ++channel) {
    // An 8-bit channel has just 256 inputs, so the curve is evaluated once for each here and never
    // per pixel.
    for (std::size_t i = 0; i < 256; ++i) {
      transform.linear[channel][i] =
          static_cast<float>(eval_tone_curve(source.curves[channel], static_cast<double>(i) / 255.0));
    }
  }
  return transform;
}

void convert_colors(const DecodeTransform& transform, std::span<std::uint8_t> rgb) {
  if (transform.none) return;
  const std::size_t pixels = rgb.size() / 3;
  const std::size_t per_chunk = kChunkBytes / 3;
  // Rounds up so that a partial chunk is still covered: 20,000 pixels make 3 chunks, the last with
  // 20,000 - 16,384 = 3,616 pixels. An empty span makes none.
  const std::size_t chunks = (pixels + per_chunk - 1) / per_chunk;
  compute_arena().execute([&] {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, chunks, 1), [&](const tbb::blocked_range<std::size_t>& range) {
      for (std::size_t chunk = range.begin(); chunk != range.end(); ++chunk) {
        const std::size_t first = chunk * per_chunk;
        convert_chunk(transform, rgb.data() + 3 * first, std::min(per_chunk, pixels - first));
      }
    });
  });
}

void convert_color_run(const DecodeTransform& transform, std::span<std::uint8_t> rgb) {
  if (!transform.none) convert_chunk(transform, rgb.data(), rgb.size() / 3);
}

const std::array<std::uint8_t, 65537>& srgb_encode_table() {
  // Built on first use; the language guarantees one initialisation even when several threads
  // arrive together.
  static const auto table = [] {
    std::array<std::uint8_t, 65537> t{};
    for (std::size_t i = 0; i < 65536; ++i) {
      const double root = static_cast<double>(i) / 65536.0;
      const double y = srgb_encode(root * root);
      t[i] = static_cast<std::uint8_t>(std::clamp(std::floor(y * 255 + 0.5), 0.0, 255.0));
    }
    // The clamped value 1.0 maps to this extra entry, which is why the table is one longer than
    // 65,536.
    t[65536] = 255;
    return t;
  }();
  return table;
}

}  // namespace quilmora::photos
