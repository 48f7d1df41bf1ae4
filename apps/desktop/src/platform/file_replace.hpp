#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace quilmora::platform {

// Puts a copy of `source` in place of `target` through a side copy ("<target>.new"): the copy is written and
// fsynced in full first, then renamed over the target, so the target is only ever the old file or the new one.
// The rename is retried every 250 ms until `wait_limit` has been waited out. None on success; "disk" when the
// disk is full, "busy" on any other failure. No side copy is left behind on failure. The copy keeps the source's
// permission bits, so an executable stays executable.
std::optional<std::string> replace_file_with_retry(
    const std::filesystem::path& source, const std::filesystem::path& target, std::chrono::milliseconds wait_limit,
    const std::function<void(std::chrono::milliseconds)>& sleep = [](std::chrono::milliseconds pause) {
      std::this_thread::sleep_for(pause);
    });

}  // namespace quilmora::platform
