/*
 * Cleans, sorts and deduplicates font family names. Each name that passes the filters is stored
 * with its lower-case form, which serves both as sort key and as identity when neighbours are
 * compared.
 */
#include "fonts/family_list.hpp"

#include <algorithm>
#include <optional>

#include "common/ascii.hpp"
#include "common/unicode_case.hpp"
#include "common/utf8.hpp"
#include "common/white_space.hpp"

namespace quilmora::fonts {
namespace {

// Tests decoded characters, not bytes: 0x85 is a control as U+0085 but also the second byte of
// U+00C5. Undecodable bytes are stepped over one at a time.
bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = decode_utf8_at(text, i);
    if (decoded.length == 0) {
      ++i;
      continue;
    }
    const auto c = decoded.value;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    i += decoded.length;
  }
  return false;
}

}  // namespace

std::vector<std::string> family_list(const std::vector<std::string>& names_in_scan_order) {
  struct Entry {
    std::string lower;
    std::string name;
  };
  std::vector<Entry> entries;
  for (const auto& raw : names_in_scan_order) {
    const auto name = trim_white_space(raw);
    if (name.empty() || name.front() == '.' || name.front() == '@' || has_control_character(name)) continue;
    entries.push_back({unicode_lowercase(name), std::string(name)});
  }
  // Stability keeps equal keys in scan order, so the loop below retains the first spelling found.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.lower < b.lower; });
  std::vector<std::string> families;
  const std::string* previous = nullptr;
  for (const auto& entry : entries) {
    if (previous != nullptr && *previous == entry.lower) continue;
    families.push_back(entry.name);
    previous = &entry.lower;
  }
  return families;
}

}  // namespace quilmora::fonts
