#include "platform/chromium_launcher.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quilmora::platform {
namespace {

bool has(const std::vector<std::string>& arguments, std::string_view argument) {
  return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

TEST(ChromiumArguments, TheWindowNeverOffersToTranslateThePage) {
  ChromiumWindowOptions options;
  options.executable = "/usr/lib/chromium/chromium";
  options.profile_folder = "/tmp/profile";
  options.title = "Quilmora";
  const auto arguments = chromium_arguments(options, false);
  EXPECT_TRUE(has(arguments, "--disable-features=Translate"));
  // The browser reads only the last list of disabled features: a second one would bring the offer back.
  EXPECT_EQ(std::count_if(arguments.begin(), arguments.end(),
                          [](const std::string& argument) { return argument.starts_with("--disable-features="); }),
            1);
}

}  // namespace
}  // namespace quilmora::platform
