#pragma once

#include <cstddef>
#include <string_view>

namespace quilmora {

// Byte length of the character with the Unicode White_Space property (UTF-8) at the start of `text`, or 0.
std::size_t leading_white_space_char(std::string_view text);
// The same at the end of `text`.
std::size_t trailing_white_space_char(std::string_view text);
// Trims White_Space characters from both ends.
std::string_view trim_white_space(std::string_view text);

}  // namespace quilmora
