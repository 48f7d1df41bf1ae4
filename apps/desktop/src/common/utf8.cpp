/*
 * Copies text while replacing malformed UTF-8, in one pass from left to right. The lead byte sets
 * the expected length and the range of the second byte; the continuation bytes are then checked
 * one by one.
 */
#include "common/utf8.hpp"

namespace quilmora {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string sanitize_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  auto byte_at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < n) {
    const unsigned char lead = byte_at(i);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // Bounds of the second byte per lead byte (Unicode table 3-7); continuation bytes after it are 80..BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // E0 followed by less than A0 would be an overlong form, and ED followed by more than 9F a
      // surrogate.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out.append(kReplacement);
      ++i;
      continue;
    }
    // Counts the lead and the continuation bytes that fitted. The byte that broke the sequence is
    // not consumed and is read again as a lead: E2 82 41 gives one U+FFFD and then "A".
    std::size_t consumed = 1;
    bool valid = true;
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= n) {
        valid = false;
        break;
      }
      const unsigned char c = byte_at(i + k);
      const unsigned char lo = k == 1 ? low : 0x80;
      const unsigned char hi = k == 1 ? high : 0xBF;
      if (c < lo || c > hi) {
        valid = false;
        break;
      }
      ++consumed;
    }
    if (valid) {
      out.append(bytes.substr(i, length));
    } else {
      out.append(kReplacement);
    }
    i += consumed;
  }
  return out;
}

}  // namespace quilmora
