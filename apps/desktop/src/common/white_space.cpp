/*
 * Finds and trims white space at either end of UTF-8 text. ASCII is tested first, then a table of
 * multi-byte forms, and the byte length found tells the trimming loops how much to cut.
 */
#include "common/white_space.hpp"

#include <array>

namespace quilmora {
namespace {

// UTF-8 forms of the White_Space characters outside ASCII.
constexpr std::array<std::string_view, 19> kWideWhiteSpace = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
    "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

// The range from tab to carriage return is 9 to 13, so it also takes in line feed, vertical tab
// and form feed.
bool is_ascii_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::size_t leading_white_space_char(std::string_view text) {
  if (text.empty()) return 0;
  if (is_ascii_white_space(text.front())) return 1;
  for (const auto ws : kWideWhiteSpace) {
    if (text.starts_with(ws)) return ws.size();
  }
  return 0;
}

// Each table entry begins with a lead byte, so in valid UTF-8 a match at the end covers one whole
// character.
std::size_t trailing_white_space_char(std::string_view text) {
  if (text.empty()) return 0;
  if (is_ascii_white_space(text.back())) return 1;
  for (const auto ws : kWideWhiteSpace) {
    if (text.ends_with(ws)) return ws.size();
  }
  return 0;
}

// Text of nothing but white space ends up empty. The result is a view into the caller's bytes and
// must not outlive them.
std::string_view trim_white_space(std::string_view text) {
  while (const auto n = leading_white_space_char(text)) text.remove_prefix(n);
  while (const auto n = trailing_white_space_char(text)) text.remove_suffix(n);
  return text;
}

}  // namespace quilmora
