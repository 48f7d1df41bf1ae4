#include "common/unicode_case.hpp"

#include <locale.h>
#include <wctype.h>

#include "common/ascii.hpp"
#include "common/utf8.hpp"

namespace quilmora {
namespace {

// glibc's C.UTF-8 locale carries the Unicode simple case mappings; without it only ASCII letters change.
locale_t unicode_locale() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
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

}  // namespace quilmora
