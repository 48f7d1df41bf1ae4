/*
 * Parses three-part version numbers strictly, consuming the text from the left one part at a time.
 */
#include "update/version.hpp"

namespace quilmora {

std::optional<Version> parse_version(std::string_view text) {
  Version version{};
  for (std::size_t part = 0; part < version.size(); ++part) {
    const auto dot = text.find('.');
    const bool last = part + 1 == version.size();
    if (last == (dot != std::string_view::npos)) return std::nullopt;
    const auto digits = text.substr(0, dot);
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    version[part] = value;
    if (!last) text.remove_prefix(dot + 1);
  }
  return version;
}

}  // namespace quilmora
