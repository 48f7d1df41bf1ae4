#include "app/run.hpp"

#include <atomic>
#include <iostream>
#include <memory>
#include <thread>

#include "app/exit_channel.hpp"
#include "app/launch_mode.hpp"
#include "app/port_binding.hpp"
#include "app/setup.hpp"
#include "app/shell_log.hpp"
#include "app/working_folders.hpp"
#include "desktop_api/part_files.hpp"
#include "platform/browser_runtime.hpp"
#include "platform/environment.hpp"
#include "platform/event_loop.hpp"
#include "platform/known_folders.hpp"
#include "platform/locale_environment.hpp"
#include "platform/single_instance.hpp"
#include "platform/spawn.hpp"
#include "update/apply_update.hpp"
#include "update/update_check.hpp"
#include "window/app_window.hpp"
#include "window/page_file_lookup.hpp"
#include "window/window_setup.hpp"

namespace quilmora {
namespace {

bool has_display(const platform::EnvironmentLookup& environment) {
  return platform::non_empty(environment, "DISPLAY") || platform::non_empty(environment, "WAYLAND_DISPLAY");
}

// The window as the main thread knows it; only touched by work on the event loop.
struct WindowSlot {
  std::shared_ptr<AppWindow> window;
};

// The port the program is to start on again once this run has ended; 0 for none.
struct RestartRequest {
  std::atomic<std::uint16_t> port{0};
};

// Starts the program again with this run's arguments and the asked port. Called last, when this run has let go
// of its port, its single-instance guard and the browser profile, each of which the new run needs.
void start_again(const RestartRequest& restart, const std::optional<std::filesystem::path>& executable,
                 std::span<const std::string> arguments, const std::filesystem::path& data_dir) {
  const auto port = restart.port.load();
  if (port == 0 || !executable) return;
  if (!platform::spawn_process(*executable, restart_arguments(arguments, port))) {
    append_shell_log(data_dir, "không mở lại được Quilmora ở cổng " + std::to_string(port));
  }
}

int fail_start(std::string_view message) {
  std::cerr << "Failed to setup app: error encountered during setup hook: " << message << std::endl;
  platform::discard_private_temporary_folder();
  return 101;
}

}  // namespace

int run(std::span<const std::string> arguments,
        std::function<std::optional<std::string>(std::string_view)> lookup_asset,
        std::span<const platform::DesktopIcon> desktop_icons) {
  const auto install_folder = install_dir();
  const auto executable = platform::running_executable_path();
  const auto mode = choose_launch_mode(install_folder, arguments, runs_from_install_folder(install_folder, executable));
  if (mode == LaunchMode::ApplyUpdate) {
    run_apply_update();
    return 0;
  }
  const auto browser = platform::browser_executable();
  if (!browser) {
    platform::show_missing_runtime_message();
    return 0;
  }
  // Before any thread exists: the environment is not safe to change beside readers, and every later thread must
  // inherit the blocked exit signals. Every program started from here on (the browser windows, the file dialogs)
  // inherits a UTF-8 character set.
  platform::scrub_webview_environment();
  platform::ensure_utf8_locale();
  block_exit_signals();

  const bool windowed = has_display(platform::process_environment());
  auto loop = std::make_shared<platform::EventLoop>();
  auto slot = std::make_shared<WindowSlot>();

  // One copy in normal mode: a second start brings the running window forward and ends. Installer windows may run
  // side by side.
  std::unique_ptr<platform::SingleInstance> instance;
  if (mode == LaunchMode::Run) {
    instance = std::make_unique<platform::SingleInstance>(single_instance_key(), [loop, slot] {
      loop->post([slot] {
        if (slot->window) slot->window->bring_forward();
      });
    });
    if (instance->role() == platform::SingleInstance::Role::Second) return 0;
  }

  // The page's files are found through the main window's page; the setup window is not asked.
  const auto runtime_folder = platform::non_empty(platform::process_environment(), "XDG_RUNTIME_DIR");
  auto page_files = std::make_shared<PageFileLookup>(runtime_folder ? *runtime_folder + "/doc/" : std::string());

  auto exit_channel = std::make_shared<ExitChannel>();
  auto restart = std::make_shared<RestartRequest>();
  SetupInputs inputs;
  inputs.mode = mode;
  inputs.ports = PortPlan{.usual = usual_port(), .requested = requested_port(arguments)};
  inputs.restart_on = [restart, executable](std::uint16_t port) {
    if (!executable || !platform::is_executable_file(*executable)) return false;
    restart->port.store(port);
    return true;
  };
  inputs.install_folder = install_folder;
  inputs.executable = executable;
  inputs.lookup_asset = std::move(lookup_asset);
  inputs.desktop_icons = desktop_icons;
  inputs.request_exit = make_exit_request(exit_channel);
  inputs.update_loop = update_loop;
  inputs.lookup_paths = [page_files](std::span<const std::uint32_t> slots) {
    return page_files->request_file_paths(slots);
  };
  auto shell = setup(inputs);
  if (!shell) return fail_start(shell.error().detail);
  const auto end_run = [&](int code) {
    instance.reset();
    (*shell)->stop();
    remove_live_part_files((*shell)->state()->desktop);
    platform::discard_private_temporary_folder();
    start_again(*restart, executable, arguments, (*shell)->state()->data_dir);
    return code;
  };

  if (!windowed) {
    // Without a window the session address is the only way in: printed once, never logged.
    std::cout << (*shell)->session_address() << std::endl;
    return end_run(exit_channel->wait(exit_signals()));
  }

  // The window is opened on the main thread, which the browser's parent-death signal is tied to.
  auto window = AppWindow::open(*loop, (*shell)->state(), (*shell)->session_address(),
                                window_setup(*(*shell)->state(), *browser));
  if (!window) {
    (*shell)->stop();
    return fail_start("không mở được cửa sổ Quilmora: " + window.error().detail);
  }
  slot->window = *window;
  if (mode == LaunchMode::Run) {
    page_files->attach(
        [loop](std::function<void()> work) { loop->post(std::move(work)); },
        [weak = std::weak_ptr<AppWindow>(*window)](std::string_view method, nlohmann::json params,
                                                   std::function<void(const Result<nlohmann::json>&)> reply) {
          if (auto window = weak.lock()) return window->call_on_page(method, std::move(params), std::move(reply));
          reply(make_error(std::string(kPageUnavailable)));
        });
  }

  // Exit requests (they carry a code and pass the close guard) and termination signals end the loop; so does the
  // window when it is gone.
  std::thread exit_watch([exit_channel, loop] { loop->quit(exit_channel->wait(exit_signals())); });
  const int code = loop->run();
  exit_channel->request(code);
  exit_watch.join();

  page_files->detach();
  const bool never_shown = slot->window->never_shown();
  slot->window->shut_down();
  slot->window.reset();
  if (never_shown) {
    // A browser that cannot open a window (no usable display, a broken installation) fails the start like any
    // other set-up failure.
    restart->port.store(0);
    end_run(0);
    return fail_start("không mở được cửa sổ Quilmora: Chromium đã dừng trước khi mở được trang");
  }
  return end_run(code);
}

}  // namespace quilmora
