/*
 * Finds the orientation of a JPEG by walking its markers to the Exif segment and reading the first
 * directory of the TIFF block inside. Offsets and counts come from the file, so each read is
 * checked against the block and yields none when it falls outside. Whatever cannot be read ends as
 * orientation 1.
 */
#include "photos/decode/exif_orientation.hpp"

#include <algorithm>

#include "photos/decode/markers.hpp"

namespace quilmora::photos {
namespace {

constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::uint16_t kOrientationTag = 0x0112;

std::optional<std::uint32_t> read_u32(std::span<const std::uint8_t> tiff, std::size_t offset, ByteOrder order) {
  // The offset is compared first because the unsigned subtraction would otherwise wrap.
  if (offset > tiff.size() || tiff.size() - offset < 4) return std::nullopt;
  const auto b = tiff.subspan(offset, 4);
  return order == ByteOrder::Big
             ? (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3]
             : (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[1]} << 8) | b[0];
}

int orientation_of_tiff(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 2) return 1;
  ByteOrder order;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    order = ByteOrder::Little;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    order = ByteOrder::Big;
  } else {
    return 1;
  }
  const auto directory = read_u32(tiff, 4, order);
  // Widened to 64 bits so that an offset of 0xFFFFFFFF cannot wrap to 0 and pass.
  if (tiff.size() < 8 || !directory || std::uint64_t{*directory} + 1 >= tiff.size()) return 1;
  const auto count = read_exif_u16(tiff, *directory, order).value_or(0);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Entries of 12 bytes follow a 2-byte count. With the directory at 8, entry 2 starts at 8 + 2
    // + 24 = 34 and its value at 42.
    const std::uint64_t entry = std::uint64_t{*directory} + 2 + 12 * std::uint64_t{i};
    const auto tag = read_exif_u16(tiff, entry, order);
    if (!tag) return 1;
    if (*tag != kOrientationTag) continue;
    const auto value = read_exif_u16(tiff, entry + 8, order);
    // The first orientation entry decides, even when its value is out of range.
    return value && *value >= 1 && *value <= 8 ? *value : 1;
  }
  return 1;
}

}  // namespace

std::optional<std::uint16_t> read_exif_u16(std::span<const std::uint8_t> tiff, std::size_t offset, ByteOrder order) {
  if (offset >= tiff.size() || tiff.size() - offset < 2) return std::nullopt;
  return order == ByteOrder::Big ? static_cast<std::uint16_t>((tiff[offset] << 8) | tiff[offset + 1])
                                 : static_cast<std::uint16_t>((tiff[offset + 1] << 8) | tiff[offset]);
}

int exif_orientation(std::span<const std::uint8_t> jpeg) {
  if (!starts_like_jpeg(jpeg)) return 1;
  MarkerCursor cursor{jpeg};
  while (const auto segment = next_jpeg_marker(cursor)) {
    const auto payload = segment->payload;
    static constexpr std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    // The prefix takes 6 bytes and a TIFF header 8, hence the minimum of 14 below.
    if (segment->code != kApp1 || payload.size() < 6 || !std::equal(kExif, kExif + 6, payload.begin())) continue;
    // The first Exif segment decides, whatever it holds.
    return payload.size() < 14 ? 1 : orientation_of_tiff(payload.subspan(6));
  }
  return 1;
}

}  // namespace quilmora::photos
