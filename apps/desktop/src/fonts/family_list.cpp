#include "fonts/family_list.hpp"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <optional>

#include "common/ascii.hpp"
#include "common/utf8.hpp"
#include "common/white_space.hpp"

namespace quilmora::fonts {
namespace {

// glibc's C.UTF-8 locale carries the Unicode simple case mappings; without it only ASCII letters change.
locale_t unicode_locale() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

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

std::string unicode_lowercase(std::string_view text) {
  const locale_t locale = unicode_locale();
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = decode_utf8_at(text, i);
    if (decoded.length == 0) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    const char32_t c = decoded.value;
    i += decoded.length;
    if (c == 0x130) {
      // Capital I with dot above is the one letter whose full lower case is two characters.
      out += "i\xCC\x87";
    } else if (c < 0x80) {
      out.push_back(ascii_lower(static_cast<char>(c)));
    } else if (locale == static_cast<locale_t>(nullptr)) {
      append_utf8(out, c);
    } else {
      append_utf8(out, static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), locale)));
    }
  }
  return out;
}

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
