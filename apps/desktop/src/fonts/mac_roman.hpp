#pragma once

#include <cstdint>

namespace quilmora::fonts {

// The Unicode character of one Mac OS Roman byte, after Apple's published mapping. Bytes 0x11 to 0x14 are the
// command, shift, option and control key symbols that old Mac font names use.
char32_t mac_roman_character(std::uint8_t byte);

}  // namespace quilmora::fonts
