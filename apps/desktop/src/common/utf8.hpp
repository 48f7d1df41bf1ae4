/*
 * Encodes, decodes and checks UTF-8 one character at a time. The validity check walks the text
 * with the decoder, whose length of 0 marks a malformed sequence, so a caller has to handle 0
 * before advancing.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quilmora {

// Expects a code point up to 0x10FFFF and does not check it. Each continuation byte carries six
// bits: U+00E9 becomes C3 A9, from 0xC0 | 3 and 0x80 | 0x29.
inline void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

struct DecodedCharacter {
  char32_t value = 0;
  std::size_t length = 0;  // 0: no valid UTF-8 sequence starts here
};

// The character whose UTF-8 sequence starts at `at` (which must be inside `text`).
inline DecodedCharacter decode_utf8_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {};
  }
  // Compared with the bytes left, so a sequence cut off by the end of the text is refused before
  // the loop reads past it.
  if (length > text.size() - at) return {};
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return {};
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms show only in the finished value: E0 80 80 decodes to 0, which needs no three
  // bytes. Two-byte overlong forms are already out, because leads C0 and C1 are refused above.
  if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF)) {
    return {};
  }
  return {value, length};
}

// Replaces every invalid sequence by U+FFFD (maximal subparts, as WHATWG decoders do). Never fails.
std::string sanitize_utf8(std::string_view bytes);

// C0 controls, DEL and the C1 controls (UTF-8 C2 80 to C2 9F).
inline bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // Bytes 80 to 9F mean a C1 control only after C2; in C3 89 the same range is part of a letter.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

// Empty text counts as valid. The return on length 0 also keeps the loop from standing still.
inline bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = decode_utf8_at(text, i);
    if (decoded.length == 0) return false;
    i += decoded.length;
  }
  return true;
}

}  // namespace quilmora
