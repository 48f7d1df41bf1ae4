#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "app/launch_mode.hpp"
#include "app/port_binding.hpp"
#include "app/server_state.hpp"
#include "common/result.hpp"
#include "platform/environment.hpp"
#include "server/request_slots.hpp"

namespace quilmora {

struct SetupInputs {
  LaunchMode mode = LaunchMode::Run;  // never ApplyUpdate
  std::optional<std::filesystem::path> install_folder;
  std::optional<std::filesystem::path> executable;
  platform::EnvironmentLookup environment = platform::process_environment();
  std::function<std::optional<std::string>(std::string_view)> lookup_asset;
  std::function<void()> request_exit;
  // The usual port and the one a restart asked for.
  PortPlan ports;
  // Binds the local server's listener; tests replace the fixed ports with free ones.
  std::function<Result<std::unique_ptr<server::HttpListener>>(PortPreference, const PortPlan&)> bind_listener =
      [](PortPreference preference, const PortPlan& plan) { return bind_local_server(preference, plan); };
  // Notes a restart on a port, for the run's end; unset: the program cannot start itself again.
  std::function<bool(std::uint16_t port)> restart_on;
  // The real paths of the page's files, for registering originals; unset: none can be found.
  photos::PathLookup lookup_paths;
  // Body of the update thread, started only while updating is enabled. Unset: no update thread.
  std::function<void(std::shared_ptr<Updater>)> update_loop;
  // The icons an installation writes (those carried in the executable).
  std::span<const platform::DesktopIcon> desktop_icons;
};

// The local server as set-up leaves it: the state, the listener and the gate thread that answers on it.
class RunningShell {
 public:
  RunningShell(std::shared_ptr<ServerState> state, std::unique_ptr<server::HttpListener> listener,
               std::string session_address);
  RunningShell(const RunningShell&) = delete;
  RunningShell& operator=(const RunningShell&) = delete;
  ~RunningShell();

  // Starts the gate thread; from then on the server answers requests. False when no thread could be made.
  bool start_gate(std::string session_key);

  // Stops accepting requests, waits for the gate thread and gives admitted requests a few seconds to finish their
  // replies on their own threads; then ends the read-ahead workers.
  void stop();

  const std::shared_ptr<ServerState>& state() const { return state_; }
  std::uint16_t port() const;
  // "http://127.0.0.1:<port>/__k/<key>": the one way in. Never logged.
  const std::string& session_address() const { return session_address_; }

 private:
  std::shared_ptr<ServerState> state_;
  std::unique_ptr<server::HttpListener> listener_;
  std::shared_ptr<server::RequestSlots> slots_;
  std::string session_address_;
  std::thread gate_;
  // Set when requests were still running at the end: their connections outlive this object.
  bool requests_outlived_ = false;
};

// Prepares everything the windows and the local server need, in a fixed order, and starts the gate thread last.
// The error's detail is the message the start ends with.
Result<std::unique_ptr<RunningShell>> setup(const SetupInputs& inputs);

}  // namespace quilmora
