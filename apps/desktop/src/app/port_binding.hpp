#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/result.hpp"
#include "platform/environment.hpp"
#include "server/http_listener.hpp"

namespace quilmora {

enum class PortPreference { Preferred, AnyFree };

inline constexpr std::uint16_t kMainPort = 47861;

// The ports a run tries. `usual` is 47861 unless a test names another; the three after it are the fall-backs.
// `requested` is the port a restart asked for, to reach the albums stored under that port's origin.
struct PortPlan {
  std::uint16_t usual = kMainPort;
  std::optional<std::uint16_t> requested;
};

// A port number written in decimal without sign or leading zero, 1 to 65535; none for anything else.
std::optional<std::uint16_t> parse_port(std::string_view text);

// The usual port: QUILMORA_USUAL_PORT when it names a port from 1024 to 65532 (tests run beside other programs
// that may hold 47861 and its fall-backs), else 47861.
std::uint16_t usual_port(const platform::EnvironmentLookup& environment = platform::process_environment());

// The switch a restart passes to reach one port, "--port=" and the number.
std::string port_switch(std::uint16_t port);

// The port of the last "--port=" switch among the arguments; none when there is none or it is not a port.
std::optional<std::uint16_t> requested_port(std::span<const std::string> arguments);

// The arguments of a restart on `port`: this run's, without any "--port=" switch, then the switch for `port`.
std::vector<std::string> restart_arguments(std::span<const std::string> arguments, std::uint16_t port);

using ListenerBinder = std::function<Result<std::unique_ptr<server::HttpListener>>(std::uint16_t port)>;
using Pause = std::function<void(std::chrono::milliseconds)>;

// Preferred: a requested port five times 300 ms apart (the run that asked for it may still be letting it go),
// then the usual port five times 300 ms apart, then the three after it once each, then any free port. AnyFree:
// only the last. The page's origin, and with it its stored albums, follows the port, so the preferred port is
// worth a short wait. A failed attempt has released its socket before the next one starts.
Result<std::unique_ptr<server::HttpListener>> bind_local_server(
    PortPreference preference, const PortPlan& plan = {},
    const ListenerBinder& bind = [](std::uint16_t port) { return server::HttpListener::bind_loopback(port); },
    const Pause& sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });

}  // namespace quilmora
