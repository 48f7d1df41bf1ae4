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

// 47861 five times 300 ms apart, then 47862, 47863 and 47864 once each, then any free port. The page's origin,
// and with it its stored albums, follows the port, so the preferred port is worth a short wait.
Result<std::unique_ptr<server::HttpListener>> bind_local_server(
    PortPreference preference, const std::function<void(std::chrono::milliseconds)>& sleep =
                                   [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });

}  // namespace quilmora
