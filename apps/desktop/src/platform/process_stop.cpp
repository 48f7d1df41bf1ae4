/*
 * Finds processes by matching their executable link in the process table against a folder prefix,
 * and ends them in two stages. stop_processes_running_from scans once to choose its targets,
 * signals them, then scans again at each poll to strike off those that have gone. The target list
 * only shrinks, so a process that starts from the folder after the first scan is not signalled.
 */
#include "platform/process_stop.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include "platform/path_guards.hpp"

namespace quilmora::platform {
namespace {

constexpr std::chrono::milliseconds kStopPoll{100};

std::optional<pid_t> process_number(const std::string& name) {
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  // The whole name has to be a number: "1234" passes, "self" and "12a" do not. Zero and negative
  // numbers are refused because kill would take them to mean more than one process.
  if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
  return pid;
}

// The executable's path as the process table reports it; a program replaced or deleted since it started reads
// as "<path> (deleted)", which still begins with its folder.
bool runs_from(const std::filesystem::path& proc, pid_t pid, const std::string& folder_prefix) {
  const auto link = proc / std::to_string(pid) / "exe";
  std::error_code error;
  const auto target = std::filesystem::read_symlink(link, error);
  return !error && target.native().starts_with(folder_prefix);
}

}  // namespace

std::vector<pid_t> processes_running_from(const std::filesystem::path& folder, pid_t spared,
                                          const std::filesystem::path& proc) {
  std::vector<pid_t> found;
  if (!is_plain_absolute(folder)) return found;
  const auto prefix = normalize_path_text(folder) + "/";
  const uid_t user = ::getuid();
  std::error_code error;
  for (std::filesystem::directory_iterator it(proc, error), end; !error && it != end; it.increment(error)) {
    const auto pid = process_number(it->path().filename().native());
    if (!pid || *pid == spared) continue;
    struct stat info {};
    if (::stat(it->path().c_str(), &info) != 0 || info.st_uid != user) continue;
    if (runs_from(proc, *pid, prefix)) found.push_back(*pid);
  }
  // Sorted because stop_processes_running_from looks numbers up with binary_search.
  std::sort(found.begin(), found.end());
  return found;
}

void stop_processes_running_from(const std::filesystem::path& folder, pid_t spared, std::chrono::milliseconds grace,
                                 const std::function<void(std::chrono::milliseconds)>& sleep,
                                 const std::filesystem::path& proc) {
  auto running = processes_running_from(folder, spared, proc);
  if (running.empty()) return;
  for (const pid_t pid : running) ::kill(pid, SIGTERM);
  // The default five seconds give at most 50 polls, 100 ms apart; a grace of zero skips the loop
  // and goes straight to the last check.
  for (std::chrono::milliseconds waited{0}; waited < grace; waited += kStopPoll) {
    const auto still = processes_running_from(folder, spared, proc);
    std::erase_if(running, [&](pid_t pid) { return !std::binary_search(still.begin(), still.end(), pid); });
    if (running.empty()) return;
    sleep(kStopPoll);
  }
  // Scanned afresh after the last pause, so that a process which ended during it is not sent
  // SIGKILL.
  const auto still = processes_running_from(folder, spared, proc);
  for (const pid_t pid : running) {
    if (std::binary_search(still.begin(), still.end(), pid)) ::kill(pid, SIGKILL);
  }
}

}  // namespace quilmora::platform
