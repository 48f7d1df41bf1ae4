#include "platform/locale_environment.hpp"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace quilmora::platform {
namespace {

constexpr std::string_view kUtf8 = "UTF-8";
constexpr std::string_view kUtf8Locale = "C.UTF-8";

// Every category setlocale(LC_ALL, "") loads; one missing locale among them fails the whole call.
constexpr std::array<std::string_view, 12> kCategories = {
    "LC_CTYPE", "LC_NUMERIC", "LC_TIME",    "LC_COLLATE",   "LC_MONETARY",    "LC_MESSAGES",
    "LC_PAPER", "LC_NAME",    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

// The locale the C library takes for one category: LC_ALL, then the category's own variable, then LANG, and "C"
// without any of them. An empty variable counts as unset.
std::string locale_of(const EnvironmentLookup& environment, std::string_view category) {
  for (const auto name : {std::string_view("LC_ALL"), category, std::string_view("LANG")}) {
    if (auto value = non_empty(environment, name)) return *std::move(value);
  }
  return "C";
}

// The language part of a locale name, as LANGUAGE lists it: "vi_VN.UTF-8" gives "vi_VN", "sr_RS.UTF-8@latin"
// gives "sr_RS@latin". None for the C and POSIX locales, which name no language.
std::string language_of(std::string_view locale) {
  const auto modifier = locale.find('@');
  const auto codeset = locale.find('.');
  std::string language(locale.substr(0, std::min(codeset, modifier)));
  if (modifier != std::string_view::npos) language += locale.substr(modifier);
  if (language == "C" || language == "POSIX") return {};
  return language;
}

using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&::freelocale)>;

}  // namespace

LocaleCodeset installed_locale_codeset() {
  return [](std::string_view name) -> std::optional<std::string> {
    // An empty name would make newlocale read the environment itself.
    if (name.empty()) return std::nullopt;
    const std::string key(name);
    const LocaleHandle locale(::newlocale(LC_ALL_MASK, key.c_str(), static_cast<locale_t>(nullptr)), &::freelocale);
    if (!locale) return std::nullopt;
    return std::string(::nl_langinfo_l(CODESET, locale.get()));
  };
}

std::vector<EnvironmentSetting> utf8_locale_settings(const EnvironmentLookup& environment,
                                                     const LocaleCodeset& codeset) {
  bool serves = true;
  for (const auto category : kCategories) {
    const auto found = codeset(locale_of(environment, category));
    if (!found || (category == "LC_CTYPE" && *found != kUtf8)) serves = false;
  }
  if (serves || codeset(kUtf8Locale) != kUtf8) return {};

  std::vector<EnvironmentSetting> settings{{"LC_ALL", std::string(kUtf8Locale)}};
  if (!non_empty(environment, "LANGUAGE")) {
    if (auto language = language_of(locale_of(environment, "LC_MESSAGES")); !language.empty()) {
      settings.emplace_back("LANGUAGE", std::move(language));
    }
  }
  return settings;
}

void ensure_utf8_locale() {
  // A failed setting leaves the variable as it was; the start goes on.
  for (const auto& [name, value] : utf8_locale_settings(process_environment(), installed_locale_codeset())) {
    ::setenv(name.c_str(), value.c_str(), 1);
  }
}

}  // namespace quilmora::platform
