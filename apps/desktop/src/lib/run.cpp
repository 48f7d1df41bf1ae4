#include "lib/run.hpp"

#include <iostream>
#include <memory>

#include "lib/apply_update.hpp"
#include "lib/exit_channel.hpp"
#include "lib/launch_mode.hpp"
#include "lib/part_files.hpp"
#include "lib/setup.hpp"
#include "platform/browser_runtime.hpp"
#include "platform/environment.hpp"
#include "platform/known_folders.hpp"

namespace quilmora {

int run(std::span<const std::string> arguments,
        std::function<std::optional<std::string>(std::string_view)> lookup_asset) {
  const auto install_folder = install_dir();
  const auto executable = platform::running_executable_path();
  const auto mode = choose_launch_mode(install_folder, arguments, runs_from_install_folder(install_folder, executable));
  if (mode == LaunchMode::ApplyUpdate) {
    run_apply_update();
    return 0;
  }
  if (!platform::browser_runtime_installed()) {
    platform::show_missing_runtime_message();
    return 0;
  }
  // Before any thread exists: the environment is not safe to change beside readers, and every later thread must
  // inherit the blocked exit signals.
  platform::scrub_webview_environment();
  block_exit_signals();

  auto exit_channel = std::make_shared<ExitChannel>();
  SetupInputs inputs;
  inputs.mode = mode;
  inputs.install_folder = install_folder;
  inputs.executable = executable;
  inputs.lookup_asset = std::move(lookup_asset);
  inputs.request_exit = make_exit_request(exit_channel);
  auto shell = setup(inputs);
  if (!shell) {
    std::cerr << "Failed to setup app: error encountered during setup hook: " << shell.error().detail << std::endl;
    platform::discard_private_temporary_folder();
    return 101;
  }
  // Without a window the session address is the only way in: printed once, never logged.
  std::cout << (*shell)->session_address() << std::endl;

  const int code = exit_channel->wait(exit_signals());
  (*shell)->stop();
  remove_live_part_files((*shell)->state()->desktop);
  platform::discard_private_temporary_folder();
  return code;
}

}  // namespace quilmora
