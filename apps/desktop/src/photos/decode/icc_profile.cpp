/*
 * Extracts an ICC profile from a JPEG and reduces it to three tone curves and one matrix. Joining
 * the APP2 chunks gives the profile bytes; the parser then looks up tags by signature and decodes
 * the colorants and curves from them. Sizes, counts and offsets are read from the file and checked
 * before use, and a tag that is needed but unusable rejects the whole profile. Evaluating a parsed
 * curve is a separate step that needs no profile bytes.
 */
#include "photos/decode/icc_profile.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "photos/decode/markers.hpp"

namespace quilmora::photos {
namespace {

constexpr std::uint8_t kApp2 = 0xE2;
constexpr std::size_t kHeaderSize = 128;
constexpr std::uint32_t kMaxTagsLooked = 200;

// ICC numbers are big-endian. This reader and the two below check nothing, so the caller must have
// made sure that the bytes exist.
std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}
std::uint16_t u16_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}
// Signed fixed point with 16 fraction bits: 0x00010000 is 1.0 and 0xFFFF8000 is -0.5.
double s15_fixed16_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<double>(static_cast<std::int32_t>(u32_at(b, at))) / 65536.0;
}
// Checks its own bounds, so it may be called with any offset; text that would run past the end
// simply does not match.
bool text_at(std::span<const std::uint8_t> b, std::size_t at, std::string_view text) {
  return at <= b.size() && b.size() - at >= text.size() && std::memcmp(b.data() + at, text.data(), text.size()) == 0;
}

double srgb_decode(double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }

// A negative base with a fractional exponent would give NaN, so zero and below return 0.
double power(double v, double g) { return v <= 0 ? 0 : std::pow(v, g); }

double eval_parametric(const ParametricCurve& p, double x) {
  switch (p.type) {
    case 0:
      return power(x, p.g);
    case 1:
      // The threshold -b / a would divide by zero; with a = 0 the curve is constant.
      if (p.a == 0) return 0;
      return x >= -p.b / p.a ? power(p.a * x + p.b, p.g) : 0;
    case 2:
      if (p.a == 0) return p.c;
      return x >= -p.b / p.a ? power(p.a * x + p.b, p.g) + p.c : p.c;
    case 3:
      return x >= p.d ? power(p.a * x + p.b, p.g) : p.c * x;
    case 4:
      return x >= p.d ? power(p.a * x + p.b, p.g) + p.e : p.c * x + p.f;
    default:
      return 0;
  }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> assemble_icc_profile(std::span<const std::uint8_t> jpeg) {
  if (!starts_like_jpeg(jpeg)) return std::nullopt;
  struct Chunk {
    std::uint8_t sequence;
    std::span<const std::uint8_t> data;
  };
  // The chunks only point into the JPEG's bytes; nothing is copied until the order has been
  // verified.
  std::vector<Chunk> chunks;
  std::uint8_t declared = 0;
  MarkerCursor cursor{jpeg};
  while (const auto segment = next_jpeg_marker(cursor)) {
    const auto payload = segment->payload;
    // The explicit length 12 takes in the terminating zero. A sequence byte and a count byte
    // follow, so 15 bytes leave at least one of data.
    if (segment->code != kApp2 || payload.size() < 15 || !text_at(payload, 0, std::string_view("ICC_PROFILE\0", 12))) {
      continue;
    }
    chunks.push_back({payload[12], payload.subspan(14)});
    declared = payload[13];
  }
  // The count from the last chunk read has to equal the number found, which catches a missing
  // chunk.
  if (chunks.empty() || chunks.size() != declared) return std::nullopt;
  std::stable_sort(chunks.begin(), chunks.end(),
                   [](const Chunk& a, const Chunk& b) { return a.sequence < b.sequence; });
  std::vector<std::uint8_t> profile;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    // Numbers must run 1, 2, 3 without gaps or repeats: the sequence 1, 1, 3 fails at the second
    // chunk.
    if (chunks[i].sequence != i + 1) return std::nullopt;
    profile.insert(profile.end(), chunks[i].data.begin(), chunks[i].data.end());
  }
  return profile;
}

std::optional<std::span<const std::uint8_t>> find_icc_tag(std::span<const std::uint8_t> profile,
                                                          std::string_view signature) {
  if (profile.size() < kHeaderSize + 4) return std::nullopt;
  // The cap keeps a corrupt count from causing a very long search.
  const std::uint32_t count = std::min(u32_at(profile, kHeaderSize), kMaxTagsLooked);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = kHeaderSize + 4 + 12 * std::size_t{i};
    if (entry + 4 > profile.size()) break;
    if (!text_at(profile, entry, signature)) continue;
    if (entry + 12 > profile.size()) return std::nullopt;
    const std::uint64_t offset = u32_at(profile, entry + 4);
    const std::uint64_t size = u32_at(profile, entry + 8);
    // Both are 32-bit values held in 64 bits, so the sum cannot wrap.
    if (offset + size > profile.size()) return std::nullopt;
    return profile.subspan(offset, size);
  }
  return std::nullopt;
}

std::optional<std::array<double, 3>> read_xyz_tag(std::span<const std::uint8_t> profile, std::string_view signature) {
  const auto tag = find_icc_tag(profile, signature);
  // Four bytes of type and four reserved precede three 4-byte numbers, hence 20.
  if (!tag || tag->size() < 20 || !text_at(*tag, 0, "XYZ ")) return std::nullopt;
  return std::array<double, 3>{s15_fixed16_at(*tag, 8), s15_fixed16_at(*tag, 12), s15_fixed16_at(*tag, 16)};
}

std::optional<TableCurve> read_u16_curve(std::span<const std::uint8_t> tag, std::uint32_t count) {
  // Checked before anything is allocated: the count comes from the file.
  if (tag.size() < 12 || (tag.size() - 12) / 2 < count) return std::nullopt;
  TableCurve curve;
  curve.table.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) curve.table[i] = u16_at(tag, 12 + 2 * std::size_t{i}) / 65535.0;
  return curve;
}

// Accepts the two ICC curve types. A "curv" tag holds no entries for the identity, one entry for a
// gamma, or a table of two or more; a "para" tag holds a function type and its parameters.
// Anything else gives none.
std::optional<ToneCurve> parse_curve_tag(std::span<const std::uint8_t> tag) {
  const auto size = tag.size();
  if (size < 4) return std::nullopt;
  if (text_at(tag, 0, "curv") && size >= 12) {
    const std::uint32_t count = u32_at(tag, 8);
    if (count == 0) return GammaCurve{1.0};
    if (count == 1) {
      if (size < 14) return std::nullopt;
      // The single entry is 8.8 fixed point: 563 means 563 / 256 = 2.19921875.
      return GammaCurve{u16_at(tag, 12) / 256.0};
    }
    auto table = read_u16_curve(tag, count);
    if (!table) return std::nullopt;
    return ToneCurve(std::move(*table));
  }
  if (text_at(tag, 0, "para") && size >= 10) {
    // Minimum tag size per function type: 12 bytes of header and 4 per parameter. Type 3 needs 32,
    // so (32 - 12) / 4 = 5 parameters are read and the last two stay 0.
    static constexpr std::size_t kNeeded[5] = {16, 24, 28, 32, 40};
    const int type = u16_at(tag, 8);
    if (type > 4 || size < kNeeded[type]) return std::nullopt;
    double params[7] = {};
    const std::size_t count = (kNeeded[type] - 12) / 4;
    for (std::size_t i = 0; i < count; ++i) params[i] = s15_fixed16_at(tag, 12 + 4 * i);
    return ParametricCurve{type, params[0], params[1], params[2], params[3], params[4], params[5], params[6]};
  }
  return std::nullopt;
}

std::optional<RgbProfile> parse_icc_profile(std::span<const std::uint8_t> p) {
  // 132 bytes are the header and the tag count. The checks cover the profile signature, the RGB
  // data space and the XYZ connection space.
  if (p.size() < 132 || !text_at(p, 36, "acsp") || !text_at(p, 16, "RGB ") || !text_at(p, 20, "XYZ ")) {
    return std::nullopt;
  }
  // Lookup-table profiles are not supported; a table that does not lie inside is ignored.
  if (find_icc_tag(p, "A2B0") || find_icc_tag(p, "A2B1")) return std::nullopt;
  const auto red = read_xyz_tag(p, "rXYZ");
  const auto green = read_xyz_tag(p, "gXYZ");
  const auto blue = read_xyz_tag(p, "bXYZ");
  if (!red || !green || !blue) return std::nullopt;
  RgbProfile profile;
  const std::array<std::string_view, 3> curve_tags = {"rTRC", "gTRC", "bTRC"};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto tag = find_icc_tag(p, curve_tags[i]);
    auto curve = tag ? parse_curve_tag(*tag) : std::nullopt;
    if (!curve) return std::nullopt;
    profile.curves[i] = std::move(*curve);
  }
  const std::array<std::array<double, 3>, 3> columns = {*red, *green, *blue};
  for (std::size_t row = 0; row < 3; ++row) {
    // Each colorant tag is a column of the matrix, so the indices are swapped here.
    for (std::size_t column = 0; column < 3; ++column) profile.to_xyz[row][column] = columns[column][row];
  }
  return profile;
}

double eval_tone_curve(const ToneCurve& curve, double x) {
  x = std::clamp(x, 0.0, 1.0);
  double y = 0;
  if (std::holds_alternative<SrgbCurve>(curve)) {
    y = srgb_decode(x);
  } else if (const auto* gamma = std::get_if<GammaCurve>(&curve)) {
    y = std::pow(x, gamma->gamma);
  } else if (const auto* table = std::get_if<TableCurve>(&curve)) {
    const auto& t = table->table;
    const std::size_t n = t.size();
    if (n < 2) return n == 1 ? std::clamp(t[0], 0.0, 1.0) : 0;
    const double p = x * static_cast<double>(n - 1);
    // The limit n - 2 keeps i + 1 inside the table. With three entries, x = 0.75 gives p = 1.5 and
    // the midpoint of entries 1 and 2; x = 1 gives p = 2, i = 1 and exactly entry 2.
    const auto i = std::min(static_cast<std::size_t>(std::floor(p)), n - 2);
    y = t[i] + (p - static_cast<double>(i)) * (t[i + 1] - t[i]);
  } else {
    y = eval_parametric(std::get<ParametricCurve>(curve), x);
  }
  // Parameters from a file can overflow or produce NaN, which must not reach the conversion
  // tables.
  return std::isfinite(y) ? std::clamp(y, 0.0, 1.0) : 0;
}

}  // namespace quilmora::photos
