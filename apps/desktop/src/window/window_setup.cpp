/*
 * Turns the launch mode, the install data and the environment into the settings a window is opened
 * with. What both kinds of window share is filled in first; then the `Run` branch adds the saved
 * place and returns early, and the code after it serves the installer's fixed window. Nothing is
 * opened here, but the saved window record is read from disk.
 */
#include "window/window_setup.hpp"

#include "app/working_folders.hpp"
#include "context/product.hpp"
#include "context/window_icon.hpp"
#include "platform/download_folder.hpp"
#include "platform/known_folders.hpp"
#include "platform/system_info.hpp"
#include "window/start_script.hpp"

namespace quilmora {

WindowSetup window_setup(const ServerState& state, const std::filesystem::path& browser,
                         const platform::EnvironmentLookup& environment) {
  const auto& install = state.desktop.install;
  WindowSetup setup;
  setup.browser.executable = browser;
  setup.browser.window_class = std::string(kAppIdentifier);
  setup.start_script =
      desktop_init_script(platform::logical_processor_count(), memory_in_gib(platform::physical_memory_bytes()));
  // Without a known download folder, downloads go to the data folder.
  setup.download_folder = platform::download_folder(environment).value_or(state.data_dir);
  setup.log_folder = state.data_dir;
  setup.x11_look = platform::non_empty(environment, "DISPLAY").has_value();
  if (setup.x11_look) setup.icon = default_window_icon(state.desktop.desktop_icons);

  if (install.mode == LaunchMode::Run) {
    setup.browser.title = "Quilmora";
    setup.browser.profile_folder = main_profile_folder(state.data_dir);
    setup.roaming_dir = install.roaming_dir;
    // An empty roaming folder leaves nowhere to keep the state; read_window_record then returns
    // none too, so the window starts maximized.
    setup.keep_state = !install.roaming_dir.empty();
    setup.inner = {1440, 900};
    setup.minimum = {1024, 680};
    setup.saved = read_window_record(install.roaming_dir, "main");
    // The browser starts near its place; the sizes are set once its frame around the page is known.
    if (setup.saved) {
      // The minimum is taken on the unsigned value, before the cast, so a stored side of
      // 4000000000 becomes 32768 and not a negative int.
      setup.browser.width = static_cast<int>(std::min<std::uint32_t>(setup.saved->width, kLargestWindowSide));
      setup.browser.height = static_cast<int>(std::min<std::uint32_t>(setup.saved->height, kLargestWindowSide));
      if (setup.saved->x && setup.saved->y)
        setup.browser.position = platform::WindowPosition{*setup.saved->x, *setup.saved->y};
    } else {
      setup.maximize = true;
    }
    return setup;
  }

  setup.browser.title = install.mode == LaunchMode::Uninstall ? "Gỡ Quilmora" : "Cài đặt Quilmora";
  setup.inner = {960, 620};
  setup.browser.width = 960;
  setup.browser.height = 620;
  setup.centre = true;
  setup.resizable = false;
  const auto temporary = platform::known_folder(platform::KnownFolder::Temp, environment);
  // Without a temporary folder the profile goes under the data folder, in "webview".
  setup.browser.profile_folder = temporary ? *temporary / "Quilmora-setup-webview" : state.data_dir / "webview";
  return setup;
}

}  // namespace quilmora
