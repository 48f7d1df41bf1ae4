#pragma once

#include <string_view>

namespace quilmora::photos {

// "p_" and 24 lower-case hexadecimal digits: the first 12 bytes of the SHA-256 of the original file.
constexpr bool is_photo_id(std::string_view id) {
  if (id.size() != 26 || !id.starts_with("p_")) return false;
  for (const char c : id.substr(2)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace quilmora::photos
