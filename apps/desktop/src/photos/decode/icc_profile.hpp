#pragma once

// The ICC profile embedded in a JPEG, as far as previews use it: RGB matrix/TRC profiles only.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace quilmora::photos {

struct SrgbCurve {};
struct GammaCurve {
  double gamma = 1.0;
};
struct TableCurve {
  std::vector<double> table;  // two or more values in [0, 1], linearly interpolated
};
struct ParametricCurve {
  int type = 0;  // 0 to 4, as the ICC parametric curve type
  double g = 0, a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
};
using ToneCurve = std::variant<SrgbCurve, GammaCurve, TableCurve, ParametricCurve>;

using Matrix3 = std::array<std::array<double, 3>, 3>;

struct RgbProfile {
  std::array<ToneCurve, 3> curves;  // red, green, blue
  // RGB to the connection-space XYZ; the columns are the red, green and blue colorants, the rows X, Y, Z.
  Matrix3 to_xyz{};
};

// The profile joined from the file's APP2 "ICC_PROFILE" chunks, or none when there are none or they are
// incomplete or mis-numbered.
std::optional<std::vector<std::uint8_t>> assemble_icc_profile(std::span<const std::uint8_t> jpeg);

// None for anything but an RGB profile on XYZ with three colorants and three curves and no lookup tables.
std::optional<RgbProfile> parse_icc_profile(std::span<const std::uint8_t> profile);

// The data of the first of the first 200 tag entries with this signature, when it lies inside the profile.
std::optional<std::span<const std::uint8_t>> find_icc_tag(std::span<const std::uint8_t> profile,
                                                          std::string_view signature);
std::optional<std::array<double, 3>> read_xyz_tag(std::span<const std::uint8_t> profile, std::string_view signature);
std::optional<ToneCurve> parse_curve_tag(std::span<const std::uint8_t> tag);
// `count` 16-bit entries from byte 12, each over 65,535; none when they do not fit the tag.
std::optional<TableCurve> read_u16_curve(std::span<const std::uint8_t> tag, std::uint32_t count);

// y of the curve at x, both clamped to [0, 1]; a result that is not finite is 0.
double eval_tone_curve(const ToneCurve& curve, double x);

}  // namespace quilmora::photos
