/*
 * Checks which environment settings utf8_locale_settings proposes for a given set of variables.
 * Each case pairs a fixed variable lookup with a fixed table of locale character sets, so the
 * outcome depends neither on the process environment nor on the locales of the machine. An empty
 * expected list means that the user's own locale serves, or that nothing better can be offered.
 * The last test asks the real C library instead, which ties the table's spellings to what it
 * reports.
 */
#include "platform/locale_environment.hpp"

#include <gtest/gtest.h>

#include "support/fixed_environment.hpp"

namespace quilmora::platform {
namespace {

using testing_support::fixed_environment;
using testing_support::Variables;
using Settings = std::vector<EnvironmentSetting>;

// A locale's character set is looked up as a variable is: the table of installed locales stands in for the C library.
const auto installed = fixed_environment;

// As on a Debian install with only vi_VN.UTF-8 and a Latin-1 English generated.
const LocaleCodeset kDebian = installed({
    {"C", "ANSI_X3.4-1968"},
    {"POSIX", "ANSI_X3.4-1968"},
    {"C.UTF-8", "UTF-8"},
    {"vi_VN.UTF-8", "UTF-8"},
    {"en_US.ISO-8859-1", "ISO-8859-1"},
});

// LC_ALL ranks above LANG and the single LC_ categories, so this one setting decides the character
// set whatever else is set.
const Settings kUtf8Only = {{"LC_ALL", "C.UTF-8"}};
// LC_ALL also hides the language of the user's locale, so LANGUAGE carries it on without the
// character set: en_US.UTF-8 becomes en_US.
Settings utf8_with(std::string language) { return {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", std::move(language)}}; }

struct LocaleCase {
  const char* name;
  Variables variables;
  Settings expected;
};

TEST(LocaleEnvironment, BrowserGetsUtf8WhenTheUsersLocaleGivesNone) {
  const std::vector<LocaleCase> cases = {
      {"no variable at all", {}, kUtf8Only},
      {"LANG=C", {{"LANG", "C"}}, kUtf8Only},
      {"LANG=POSIX", {{"LANG", "POSIX"}}, kUtf8Only},
      {"C.UTF-8 serves", {{"LANG", "C.UTF-8"}}, {}},
      {"an installed UTF-8 locale serves", {{"LANG", "vi_VN.UTF-8"}}, {}},
      {"a locale not installed keeps its language", {{"LANG", "en_US.UTF-8"}}, utf8_with("en_US")},
      {"the user's LANGUAGE is kept", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:en"}}, kUtf8Only},
      {"an empty LANGUAGE counts as unset", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ""}}, utf8_with("en_US")},
      {"an installed locale that is not UTF-8", {{"LANG", "en_US.ISO-8859-1"}}, utf8_with("en_US")},
      {"one missing category fails the whole locale",
       {{"LANG", "vi_VN.UTF-8"}, {"LC_TIME", "en_DK.UTF-8"}},
       utf8_with("vi_VN")},
      {"LC_ALL overrides a missing category", {{"LC_ALL", "vi_VN.UTF-8"}, {"LC_TIME", "xx"}}, {}},
      {"an empty LC_ALL counts as unset", {{"LC_ALL", ""}, {"LANG", "vi_VN.UTF-8"}}, {}},
      {"LC_ALL=C overrides a UTF-8 LANG", {{"LC_ALL", "C"}, {"LANG", "vi_VN.UTF-8"}}, kUtf8Only},
      {"LC_CTYPE alone decides the character set", {{"LC_CTYPE", "C.UTF-8"}, {"LANG", "C"}}, {}},
      {"an ASCII LC_CTYPE beside a UTF-8 LANG", {{"LC_CTYPE", "C"}, {"LANG", "vi_VN.UTF-8"}}, utf8_with("vi_VN")},
      {"the language follows LC_MESSAGES with its modifier",
       {{"LC_MESSAGES", "sr_RS.UTF-8@latin"}, {"LANG", "C"}},
       utf8_with("sr_RS@latin")},
  };
  for (const auto& [name, variables, expected] : cases) {
    EXPECT_EQ(utf8_locale_settings(fixed_environment(variables), kDebian), expected) << name;
  }
}

TEST(LocaleEnvironment, NothingChangesWithoutCUtf8) {
  // The same LANG=C yields kUtf8Only above; here the table has no C.UTF-8 to switch to.
  const auto bare = installed({{"C", "ANSI_X3.4-1968"}, {"POSIX", "ANSI_X3.4-1968"}});
  EXPECT_EQ(utf8_locale_settings(fixed_environment({{"LANG", "C"}}), bare), Settings{});
}

TEST(LocaleEnvironment, TheCLibraryKnowsItsLocales) {
  const auto codeset = installed_locale_codeset();
  EXPECT_EQ(codeset("C.UTF-8"), "UTF-8");
  EXPECT_EQ(codeset("C"), "ANSI_X3.4-1968");
  EXPECT_EQ(codeset("qq_QQ.UTF-8"), std::nullopt);
  // To the C library an empty name means the environment's locale, so it must not be answered like
  // a locale's name.
  EXPECT_EQ(codeset(""), std::nullopt);
}

}  // namespace
}  // namespace quilmora::platform
