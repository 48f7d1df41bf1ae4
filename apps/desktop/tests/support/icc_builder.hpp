/*
 * Appends big-endian numbers and text to byte vectors and composes them into tag payloads. A
 * caller pairs each payload with a signature in an IccTag, and build_icc joins header, tag table
 * and data into one profile. Values are written as given, so the caller is responsible for their
 * consistency.
 */
#pragma once

// Small ICC profiles built byte by byte, to show one property of a profile at a time.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::testing_support {

using Bytes = std::vector<std::uint8_t>;

inline void put_u32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
inline void put_u16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
inline void put_text(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
// Signed 15.16 fixed point, rounded to nearest: 1.0 gives 00 01 00 00, and -0.5 gives FF FF 80 00
// because int32 keeps the sign bits. v must be at least -32768 and below 32768.
inline void put_s15(Bytes& out, double v) {
  put_u32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536))));
}

inline Bytes xyz_tag(double x, double y, double z) {
  Bytes tag;
  put_text(tag, "XYZ ");
  put_u32(tag, 0);
  put_s15(tag, x);
  put_s15(tag, y);
  put_s15(tag, z);
  return tag;
}

// declared_count is written whatever the number of entries, so a table can claim more or fewer
// values than follow.
inline Bytes curv_tag(const std::vector<std::uint16_t>& entries, std::uint32_t declared_count) {
  Bytes tag;
  put_text(tag, "curv");
  put_u32(tag, 0);
  put_u32(tag, declared_count);
  for (const auto e : entries) put_u16(tag, e);
  return tag;
}
inline Bytes curv_tag(const std::vector<std::uint16_t>& entries) {
  return curv_tag(entries, static_cast<std::uint32_t>(entries.size()));
}

inline Bytes para_tag(std::uint16_t type, const std::vector<double>& params) {
  Bytes tag;
  put_text(tag, "para");
  put_u32(tag, 0);
  put_u16(tag, type);
  put_u16(tag, 0);
  for (const double p : params) put_s15(tag, p);
  return tag;
}

// The sRGB decoding curve as a table of `count` entries.
inline Bytes srgb_table_tag(std::size_t count) {
  std::vector<std::uint16_t> entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Both ends of 0 to 1 are included, so count must be at least 2. With 3 entries the middle
    // input 0.5 decodes to about 0.2140, stored as 14027.
    const double x = static_cast<double>(i) / static_cast<double>(count - 1);
    const double y = x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    entries[i] = static_cast<std::uint16_t>(std::lround(y * 65535));
  }
  return curv_tag(entries);
}

// The signature must be four characters, since build_icc reserves 12 bytes per table entry.
struct IccTag {
  std::string signature;
  Bytes data;
};

// A profile with the given data colour space and connection space; tag data follows the table, 4-byte aligned.
inline Bytes build_icc(const std::vector<IccTag>& tags, std::string_view colour_space = "RGB ",
                       std::string_view connection = "XYZ ") {
  Bytes header(128, 0);
  const auto write_text = [&](std::size_t at, std::string_view text) {
    std::copy(text.begin(), text.end(), header.begin() + static_cast<std::ptrdiff_t>(at));
  };
  write_text(12, "mntr");
  write_text(16, colour_space);
  write_text(20, connection);
  write_text(36, "acsp");
  // Where tag data starts, counted from the start of the profile: 168 for three tags.
  std::size_t offset = 128 + 4 + 12 * tags.size();
  Bytes table;
  put_u32(table, static_cast<std::uint32_t>(tags.size()));
  Bytes data;
  for (const auto& tag : tags) {
    while ((offset + data.size()) % 4 != 0) data.push_back(0);
    put_text(table, tag.signature);
    // Read after the padding: a 14-byte tag at 168 ends at 182, so the next is listed at 184. The
    // size leaves padding out.
    put_u32(table, static_cast<std::uint32_t>(offset + data.size()));
    put_u32(table, static_cast<std::uint32_t>(tag.data.size()));
    data.insert(data.end(), tag.data.begin(), tag.data.end());
  }
  Bytes profile = header;
  profile.insert(profile.end(), table.begin(), table.end());
  profile.insert(profile.end(), data.begin(), data.end());
  const auto size = static_cast<std::uint32_t>(profile.size());
  // The total is known only now, so it goes big-endian into the first four header bytes.
  for (int i = 0; i < 4; ++i) profile[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
  return profile;
}

// Colorant tags for a to-XYZ matrix (rows X, Y, Z; columns red, green, blue).
template <class Matrix>
std::vector<IccTag> colorant_tags(const Matrix& m) {
  // Each tag takes one column of the matrix, indexed as m[row][column].
  return {{"rXYZ", xyz_tag(m[0][0], m[1][0], m[2][0])},
          {"gXYZ", xyz_tag(m[0][1], m[1][1], m[2][1])},
          {"bXYZ", xyz_tag(m[0][2], m[1][2], m[2][2])}};
}

}  // namespace quilmora::testing_support
