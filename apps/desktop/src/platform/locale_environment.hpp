#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/environment.hpp"

namespace quilmora::platform {

// The character set of an installed locale ("UTF-8", "ANSI_X3.4-1968"); none when the system has no locale of
// that name.
using LocaleCodeset = std::function<std::optional<std::string>(std::string_view name)>;

// The C library's answer: newlocale and nl_langinfo_l(CODESET).
LocaleCodeset installed_locale_codeset();

using EnvironmentSetting = std::pair<std::string, std::string>;

// What the programs the shell starts need set so that their C library turns file names to and from UTF-8.
// Chromium and the dialog tools call setlocale(LC_ALL, ""), which fails as a whole when any category names a
// locale the system lacks and then leaves "C", whose ASCII cannot carry a name such as "Cưới". When the user's
// variables give no installed UTF-8 locale, the answer is LC_ALL=C.UTF-8, with LANGUAGE carrying the language
// they named (Chromium picks its own texts' language from it) unless LANGUAGE is already set. Empty when the
// user's locale serves, or when the system has no C.UTF-8 either.
std::vector<EnvironmentSetting> utf8_locale_settings(const EnvironmentLookup& environment,
                                                     const LocaleCodeset& codeset);

// Applies utf8_locale_settings to the process environment, which every started program inherits. Only while the
// process has a single thread: the environment is not safe to change beside readers.
void ensure_utf8_locale();

}  // namespace quilmora::platform
