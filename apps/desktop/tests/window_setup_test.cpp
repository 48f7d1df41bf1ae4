/*
 * Checks how window_setup turns a launch mode, a server state and an environment into a window
 * description. The first test reuses one state and changes only the launch mode and the record on
 * disk between calls, so the order of its blocks matters: the first-start expectations hold only
 * until a record is written. The second test adds a display and the embedded icons.
 */
#include "window/window_setup.hpp"

#include <gtest/gtest.h>

#include "support/fixed_environment.hpp"
#include "temp_folder.hpp"

namespace quilmora {
namespace {

using testing_support::fixed_environment;

TEST(WindowSetup, EachLaunchModeGetsItsWindow) {
  testing_support::TempFolder home;
  // Both folders lie inside the temporary home, so the expected paths below follow from these
  // values and not from the machine's own environment.
  const auto environment = fixed_environment({{"HOME", home.path().native()}, {"TEMP", (home / "tmp").native()}});
  ServerState state;
  state.data_dir = home / "data";
  state.desktop.install.roaming_dir = home / "roaming";

  state.desktop.install.mode = LaunchMode::Run;
  auto main_window = window_setup(state, "/usr/lib/chromium/chromium", environment);
  EXPECT_EQ(main_window.browser.title, "Quilmora");
  EXPECT_EQ(main_window.inner, (LogicalSize{1440, 900}));
  EXPECT_TRUE(main_window.maximize);  // first start: no saved state
  EXPECT_FALSE(main_window.centre);
  EXPECT_TRUE(main_window.keep_state);
  EXPECT_EQ(main_window.browser.profile_folder, home / "data/webview");
  EXPECT_EQ(main_window.download_folder, home / "Downloads");
  EXPECT_NE(main_window.start_script.find("window.quilmoraMachine={\"cores\":"), std::string::npos);
  EXPECT_TRUE(main_window.resizable);
  EXPECT_EQ(main_window.minimum, (LogicalSize{1024, 680}));
  // No X display: nothing is asked of an X11 window.
  EXPECT_FALSE(main_window.x11_look);
  EXPECT_TRUE(main_window.icon.empty());

  // Written under the roaming folder the state names, so the next call with the same state picks
  // it up.
  write_window_record(home / "roaming", "main", {.width = 1280, .height = 800, .x = 40, .y = 30, .maximized = true});
  main_window = window_setup(state, "/usr/lib/chromium/chromium", environment);
  EXPECT_EQ(main_window.browser.width, 1280);
  EXPECT_EQ(main_window.browser.height, 800);
  // Fatal, because the next line would read through an empty optional.
  ASSERT_TRUE(main_window.browser.position.has_value());
  EXPECT_EQ(main_window.browser.position->x, 40);
  // Restored first at its normal size and place; maximized afterwards, as the record says.
  EXPECT_FALSE(main_window.maximize);
  ASSERT_TRUE(main_window.saved.has_value());
  EXPECT_TRUE(main_window.saved->maximized);

  // The record of the main window is still on disk here, so an empty saved shows that the setup
  // windows do not take it up.
  for (const auto& [mode, title] :
       {std::pair{LaunchMode::Install, "Cài đặt Quilmora"}, std::pair{LaunchMode::Uninstall, "Gỡ Quilmora"}}) {
    state.desktop.install.mode = mode;
    const auto setup_window = window_setup(state, "/usr/lib/chromium/chromium", environment);
    EXPECT_EQ(setup_window.browser.title, title);
    EXPECT_EQ(setup_window.inner, (LogicalSize{960, 620}));
    EXPECT_FALSE(setup_window.maximize);
    EXPECT_TRUE(setup_window.centre);
    EXPECT_FALSE(setup_window.keep_state);
    EXPECT_FALSE(setup_window.resizable);
    EXPECT_FALSE(setup_window.saved.has_value());
    EXPECT_EQ(setup_window.browser.profile_folder, home / "tmp/Quilmora-setup-webview");
  }
}

TEST(WindowSetup, WithAnXDisplayTheWindowCarriesTheEmbeddedIcon) {
  testing_support::TempFolder home;
  ServerState state;
  state.data_dir = home / "data";
  state.desktop.desktop_icons = platform::embedded_desktop_icons();
  const auto setup = window_setup(state, "/usr/lib/chromium/chromium",
                                  fixed_environment({{"HOME", home.path().native()}, {"DISPLAY", ":0"}}));
  EXPECT_TRUE(setup.x11_look);
  // Fatal, because front() of an empty container is undefined.
  ASSERT_FALSE(setup.icon.empty());
  EXPECT_EQ(setup.icon.front().width, 16U);
}

}  // namespace
}  // namespace quilmora
