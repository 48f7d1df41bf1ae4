#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "platform/record_store.hpp"

namespace quilmora {

struct ApplyUpdateInputs {
  std::optional<std::filesystem::path> install_folder;
  std::optional<std::filesystem::path> executable;
  platform::RecordStore records;
  // Starts the program without arguments in the folder and does not wait for it.
  std::function<bool(const std::filesystem::path& program, const std::filesystem::path& folder)> start;
  std::chrono::milliseconds wait_limit{60000};
  // Returns once the old program has let go of the single-instance guard, or has not within the wait limit.
  std::function<void()> wait_for_old_copy;
  std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
  };
};

// The new version, started with "--apply-update" by the old one: puts this executable in place of the installed
// one (waiting up to a minute for the old program to let go of it), refreshes the version values of the uninstall
// entry when the program was installed by its installer, and starts the installed copy once the old program has
// ended. Nothing is reported: whatever fails, the installed copy is started.
void run_apply_update(const ApplyUpdateInputs& inputs);

// The same with this process's install folder, executable and record store.
void run_apply_update();

}  // namespace quilmora
