#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "common/unique_fd.hpp"
#include "platform/environment.hpp"

namespace quilmora::platform {

// Keeps one running copy per data folder. The first start holds a lock file and listens on a Unix socket beside
// it, in a folder of the user's own (mode 0700, in XDG_RUNTIME_DIR or else the temporary folder); a later start
// finds the lock held, tells the first one through the socket and ends. Connections from other users are
// dropped unheard (their peer uid is checked).
class SingleInstance {
 public:
  enum class Role {
    First,      // this is the running copy; `on_second_start` runs on the listener's thread for every later start
    Second,     // another copy runs and has been told
    Unguarded,  // no private folder or lock could be had: this copy runs without the guard
  };

  // `key` names the guarded thing (a digest of the data folder), so copies with other data folders run side by
  // side.
  SingleInstance(std::string_view key, std::function<void()> on_second_start,
                 const EnvironmentLookup& environment = process_environment());
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  // Stops listening and removes the socket; the lock goes with the descriptor.
  ~SingleInstance();

  Role role() const { return role_; }

  // Waits, checking every 250 ms, until no copy holds the guard of `key`, for at most `limit`. True when it is
  // free (also when there is no private folder, where no copy can hold it).
  static bool wait_until_free(
      std::string_view key, std::chrono::milliseconds limit,
      const EnvironmentLookup& environment = process_environment(),
      const std::function<void(std::chrono::milliseconds)>& sleep = [](std::chrono::milliseconds pause) {
        std::this_thread::sleep_for(pause);
      });

  // The private folder that holds the lock and the socket; none when it cannot be made safely.
  static std::optional<std::filesystem::path> runtime_folder(const EnvironmentLookup& environment);

 private:
  void listen_for_starts(std::function<void()> on_second_start);

  Role role_ = Role::Unguarded;
  UniqueFd lock_;
  UniqueFd listener_;
  std::filesystem::path socket_path_;
  std::thread thread_;
};

}  // namespace quilmora::platform
