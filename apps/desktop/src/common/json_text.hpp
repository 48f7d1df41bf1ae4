#pragma once

#include <string>
#include <string_view>

namespace quilmora {

// Appends `text` as the inside of a JSON string: quote, backslash and control characters escaped, every other
// byte as it is. For files written byte for byte in a fixed form, where a JSON library's choices would differ.
void append_json_escaped(std::string& out, std::string_view text);

}  // namespace quilmora
