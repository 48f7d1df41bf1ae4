#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "common/result.hpp"
#include "server/http_listener.hpp"

namespace quilmora {

enum class PortPreference { Preferred, AnyFree };

inline constexpr std::uint16_t kMainPort = 47861;

using ListenerBinder = std::function<Result<std::unique_ptr<server::HttpListener>>(std::uint16_t port)>;
using Pause = std::function<void(std::chrono::milliseconds)>;

// Preferred: 47861 five times 300 ms apart, then 47862, 47863 and 47864 once each, then any free port. AnyFree:
// only the last. The page's origin, and with it its stored albums, follows the port, so the preferred port is
// worth a short wait. A failed attempt has released its socket before the next one starts.
Result<std::unique_ptr<server::HttpListener>> bind_local_server(
    PortPreference preference,
    const ListenerBinder& bind = [](std::uint16_t port) { return server::HttpListener::bind_loopback(port); },
    const Pause& sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });

}  // namespace quilmora
