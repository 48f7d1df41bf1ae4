/*
 * Checks when the browser's command line asks for X11, by building the arguments and looking for
 * the platform switch. The decision depends on the environment and on a probe that tells whether a
 * display opens. The first test supplies its own probe and so needs no X server; the second leaves
 * it out and reaches the real one.
 */
#include "platform/chromium_launcher.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/x11_display.hpp"
#include "support/fixed_environment.hpp"

namespace quilmora::platform {
namespace {

using testing_support::fixed_environment;

TEST(ChromiumArguments, BothWindowsRunOnX11WheneverTheXDisplayOpens) {
  struct Case {
    const char* session;
    testing_support::Variables variables;
    bool x11;
  };
  // ":0" answers here; ":9" is a DISPLAY left over with no server behind it.
  const auto opens = [](const std::string& display) { return display == ":0"; };
  // The last case differs from "Wayland with Xwayland" only in the display's number, so it is the
  // probe's answer, not the variable being set, that decides.
  const Case cases[] = {
      {"X11 only", {{"DISPLAY", ":0"}}, true},
      {"Wayland with Xwayland", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {"Wayland only", {{"WAYLAND_DISPLAY", "wayland-0"}}, false},
      {"an empty DISPLAY beside Wayland", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-0"}}, false},
      {"an X display that does not answer beside Wayland",
       {{"DISPLAY", ":9"}, {"WAYLAND_DISPLAY", "wayland-0"}},
       false},
  };
  // The cases run for the main and the setup window alike, so neither title nor profile may change
  // the choice.
  for (const auto& [title, profile] :
       {std::pair{"Quilmora", "/tmp/main"}, std::pair{"Cài đặt Quilmora", "/tmp/setup"}}) {
    ChromiumWindowOptions options;
    options.executable = "/usr/lib/chromium/chromium";
    options.profile_folder = profile;
    options.title = title;
    for (const auto& c : cases) {
      const auto arguments = chromium_arguments(options, fixed_environment(c.variables), false, opens);
      // Counting by prefix also catches a switch with another value or a longer name: without X11
      // there must be none, with it exactly one.
      const auto platforms = std::count_if(arguments.begin(), arguments.end(), [](const std::string& argument) {
        return argument.starts_with("--ozone-platform");
      });
      const bool x11 = std::find(arguments.begin(), arguments.end(), "--ozone-platform=x11") != arguments.end();
      EXPECT_EQ(x11, c.x11) << title << ", " << c.session;
      EXPECT_EQ(platforms, c.x11 ? 1 : 0) << title << ", " << c.session;
    }
  }
}

TEST(ChromiumArguments, AskTheRealXServerWhenNoProbeIsGiven) {
  // A display number no X server here serves.
  const auto arguments =
      chromium_arguments({}, fixed_environment({{"DISPLAY", ":4093"}, {"WAYLAND_DISPLAY", "wayland-0"}}), false);
  // The display is set but nothing answers on it, so the switch must be absent; x_display_opens is
  // then asked directly to confirm that premise.
  EXPECT_EQ(std::find(arguments.begin(), arguments.end(), "--ozone-platform=x11"), arguments.end());
  EXPECT_FALSE(x_display_opens(":4093"));
}

}  // namespace
}  // namespace quilmora::platform
