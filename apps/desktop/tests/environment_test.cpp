/*
 * Checks which environment variable names count as steering the browser runtime, and that
 * scrubbing removes those from the process while leaving others in place.
 */
#include "platform/environment.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quilmora::platform {
namespace {

TEST(Environment, RuntimeSteeringNames) {
  // Case is ignored in both rules. WEBVIEW2_ is a prefix, underscore included, and matches even
  // with nothing after it; CHROMIUM_FLAGS must be the whole name, so CHROMIUM_FLAGS_EXTRA stays.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", true},
      {"webview2_user_data_folder", true},
      {"WebView2_", true},
      {"WEBVIEW2", false},
      {"XWEBVIEW2_A", false},
      {"CHROMIUM_FLAGS", true},
      {"chromium_flags", true},
      {"CHROMIUM_FLAGS_EXTRA", false},
      {"CHROMIUM_USER_FLAGS", false},
      {"QUILMORA_CHROMIUM", false},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(is_runtime_steering_variable(name), expected) << name;
}

TEST(Environment, ScrubRemovesOnlySteeringVariables) {
  ::setenv("WEBVIEW2_USER_DATA_FOLDER", "/x", 1);
  ::setenv("webview2_additional_browser_arguments", "--y", 1);
  ::setenv("WEBVIEW2_", "", 1);
  ::setenv("WEBVIEW2", "kept", 1);
  ::setenv("CHROMIUM_FLAGS", "--remote-debugging-port=9222", 1);
  ::setenv("QUILMORA_CHROMIUM", "/usr/lib/chromium/chromium", 1);

  scrub_webview_environment();

  for (const char* gone :
       {"WEBVIEW2_USER_DATA_FOLDER", "webview2_additional_browser_arguments", "WEBVIEW2_", "CHROMIUM_FLAGS"}) {
    // A null pointer means unset, not merely empty, which matters for WEBVIEW2_, set above to an
    // empty value.
    EXPECT_EQ(std::getenv(gone), nullptr) << gone;
  }
  EXPECT_STREQ(std::getenv("WEBVIEW2"), "kept");
  EXPECT_STREQ(std::getenv("QUILMORA_CHROMIUM"), "/usr/lib/chromium/chromium");
  EXPECT_NE(std::getenv("PATH"), nullptr);
  ::unsetenv("WEBVIEW2");
  ::unsetenv("QUILMORA_CHROMIUM");
}

}  // namespace
}  // namespace quilmora::platform
