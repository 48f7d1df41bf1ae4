/*
 * Steps through a JPEG's marker segments one per call, with the cursor as the only state between
 * calls, so a caller loops until it gets none.
 */
#include "photos/decode/markers.hpp"

namespace quilmora::photos {

std::optional<JpegSegment> next_jpeg_marker(MarkerCursor& cursor) {
  const auto bytes = cursor.bytes;
  const auto end_walk = [&]() -> std::optional<JpegSegment> {
    cursor.position = bytes.size();
    return std::nullopt;
  };
  for (;;) {
    std::size_t at = cursor.position;
    if (at >= bytes.size() || bytes.size() - at < 2 || bytes[at] != 0xFF) return end_walk();
    while (at < bytes.size() && bytes[at] == 0xFF) ++at;
    if (at == bytes.size()) return end_walk();
    const std::uint8_t code = bytes[at];
    if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD8)) {
      cursor.position = at + 1;
      continue;
    }
    if (code == 0xD9 || code == 0xDA) return end_walk();
    if (bytes.size() - at < 3) return end_walk();
    const std::size_t length = (std::size_t{bytes[at + 1]} << 8) | bytes[at + 2];
    // The length counts its own two bytes, so 2 means an empty payload; more than the bytes left
    // after the code would run past the file.
    if (length < 2 || length > bytes.size() - at - 1) return end_walk();
    cursor.position = at + 1 + length;
    return JpegSegment{code, bytes.subspan(at + 3, length - 2)};
  }
}

}  // namespace quilmora::photos
