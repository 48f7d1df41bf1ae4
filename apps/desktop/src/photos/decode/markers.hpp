#pragma once

// The walk over a JPEG file's marker segments that the EXIF and ICC readers share.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quilmora::photos {

inline std::span<const std::uint8_t> byte_span(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

struct JpegSegment {
  std::uint8_t code = 0;
  std::span<const std::uint8_t> payload;  // after the length field
};

struct MarkerCursor {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 2;  // past the start-of-image marker
};

// The next segment with a length, or none at the start of scan, the end of image or a malformed segment (the
// cursor then stays at the end). Stand-alone markers and fill bytes are passed over.
std::optional<JpegSegment> next_jpeg_marker(MarkerCursor& cursor);

// Starts with the start-of-image marker and is long enough to hold a segment.
inline bool starts_like_jpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

}  // namespace quilmora::photos
