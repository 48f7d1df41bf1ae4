/*
 * Checks which paths count as the browser's executable and what the message about a missing
 * browser says. The path reaches the lookup through a made-up environment, so the tests leave the
 * process's own variables alone.
 */
#include "platform/browser_runtime.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "temp_folder.hpp"

namespace quilmora::platform {
namespace {

using testing_support::TempFolder;
using testing_support::write_text;

// Passing nullopt makes the variable unset, while an empty string sets it to nothing; other names
// read as unset.
EnvironmentLookup browser_at(std::optional<std::string> path) {
  return [path](std::string_view name) -> std::optional<std::string> {
    if (name == "QUILMORA_CHROMIUM") return path;
    return std::nullopt;
  };
}

TEST(BrowserRuntime, OnlyAnExecutableFileCounts) {
  TempFolder temp;
  write_text(temp / "chromium", "#!/bin/sh\n");
  ::chmod((temp / "chromium").c_str(), 0755);
  write_text(temp / "not-executable", "x");
  ASSERT_TRUE(create_folders(temp / "folder"));

  EXPECT_EQ(browser_executable(browser_at((temp / "chromium").native())), temp / "chromium");
  EXPECT_FALSE(browser_runtime_installed(browser_at((temp / "not-executable").native())));
  // Folders normally carry execute bits too, so the permission alone must not be enough.
  EXPECT_FALSE(browser_runtime_installed(browser_at((temp / "folder").native())));
  EXPECT_FALSE(browser_runtime_installed(browser_at((temp / "missing").native())));
  EXPECT_FALSE(browser_runtime_installed(browser_at("chromium")));  // never looked up on the search path
  // Empty counts as unset: Debian's own browser is looked for.
  EXPECT_EQ(browser_executable(browser_at("")), browser_executable(browser_at(std::nullopt)));
}

TEST(BrowserRuntime, MessageNamesThePackageAndThePage) {
  const auto text = missing_runtime_text();
  // Position 0 means the text starts with this sentence; the checks below accept any position.
  EXPECT_EQ(text.find("Máy của bạn chưa có thành phần Chromium"), 0u);
  EXPECT_NE(text.find("Bấm \"Có\" để mở trang tải"), std::string::npos);
  EXPECT_NE(text.find(std::string(kBrowserRuntimePage)), std::string::npos);
  EXPECT_NE(text.find("\n\nChromium (the chromium package) is missing"), std::string::npos);
}

}  // namespace
}  // namespace quilmora::platform
