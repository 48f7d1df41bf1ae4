#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace quilmora::platform {

// This user's processes, other than `spared`, whose running executable lies inside `folder` (the folder's text
// followed by "/", byte for byte, so a sibling "Quilmora2" is not inside "Quilmora"). Processes whose executable
// cannot be read (another user's, a kernel thread) are left out. `proc` is the process table's mount.
std::vector<pid_t> processes_running_from(const std::filesystem::path& folder, pid_t spared,
                                          const std::filesystem::path& proc = "/proc");

// Asks every process running from `folder` (but `spared`) to end with SIGTERM, so it can clean up after itself,
// and sends SIGKILL to those still running from there after `grace`. A process counts as ended once its executable
// no longer reads as lying in the folder, so a number the system has given to another program is never signalled.
void stop_processes_running_from(
    const std::filesystem::path& folder, pid_t spared, std::chrono::milliseconds grace = std::chrono::seconds(5),
    const std::function<void(std::chrono::milliseconds)>& sleep =
        [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
    const std::filesystem::path& proc = "/proc");

}  // namespace quilmora::platform
