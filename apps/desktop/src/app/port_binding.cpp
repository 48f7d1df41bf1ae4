/*
 * Chooses the local server's port and carries that choice across a restart. `port_switch` writes
 * the argument that `requested_port` reads back in the next run, and `bind_local_server` works
 * through the resulting plan until a bind succeeds. Binding and sleeping are passed in as
 * functions, so the order of attempts depends on neither real sockets nor real time.
 */
#include "app/port_binding.hpp"

#include <algorithm>

namespace quilmora {
namespace {

constexpr std::string_view kPortSwitch = "--port=";
constexpr int kUsualAttempts = 5;
constexpr std::chrono::milliseconds kUsualPause{300};
constexpr std::uint16_t kFallbackCount = 3;

}  // namespace

std::optional<std::uint16_t> parse_port(std::string_view text) {
  // Five digits at most keep the sum below 100000, so it cannot overflow before the range check.
  if (text.empty() || text.size() > 5 || text.front() == '0') return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) value = value * 10 + static_cast<unsigned>(c - '0');
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::uint16_t usual_port(const platform::EnvironmentLookup& environment) {
  const auto named = platform::non_empty(environment, "QUILMORA_USUAL_PORT");
  if (!named) return kMainPort;
  const auto port = parse_port(*named);
  // Below 1024 a user may not listen; the fall-backs must stay port numbers.
  if (!port || *port < 1024 || *port > 65535 - kFallbackCount) return kMainPort;
  return *port;
}

std::string port_switch(std::uint16_t port) { return std::string(kPortSwitch) + std::to_string(port); }

std::optional<std::uint16_t> requested_port(std::span<const std::string> arguments) {
  // Searched from the end, and a bad last switch does not fall back to an earlier one:
  // "--port=5000 --port=x" gives none.
  const auto last = std::find_if(arguments.rbegin(), arguments.rend(),
                                 [](const std::string& argument) { return argument.starts_with(kPortSwitch); });
  if (last == arguments.rend()) return std::nullopt;
  return parse_port(std::string_view(*last).substr(kPortSwitch.size()));
}

std::vector<std::string> restart_arguments(std::span<const std::string> arguments, std::uint16_t port) {
  std::vector<std::string> again;
  for (const auto& argument : arguments) {
    // Old switches are dropped so that repeated restarts do not pile them up.
    if (!argument.starts_with(kPortSwitch)) again.push_back(argument);
  }
  again.push_back(port_switch(port));
  return again;
}

Result<std::unique_ptr<server::HttpListener>> bind_local_server(PortPreference preference, const PortPlan& plan,
                                                                const ListenerBinder& bind, const Pause& sleep) {
  if (preference == PortPreference::Preferred) {
    const auto patiently = [&](std::uint16_t port) -> Result<std::unique_ptr<server::HttpListener>> {
      for (int attempt = 0; attempt < kUsualAttempts; ++attempt) {
        // No pause before the first attempt, so a port that stays busy costs 4 x 300 = 1200 ms of
        // pauses.
        if (attempt > 0) sleep(kUsualPause);
        if (auto listener = bind(port)) return listener;
      }
      return make_error("in_use");
    };
    // When both ports are the same, trying it here too would only double the wait.
    if (plan.requested && *plan.requested != plan.usual) {
      if (auto listener = patiently(*plan.requested)) return listener;
    }
    if (auto listener = patiently(plan.usual)) return listener;
    for (std::uint16_t step = 1; step <= kFallbackCount; ++step) {
      if (auto listener = bind(static_cast<std::uint16_t>(plan.usual + step))) return listener;
    }
  }
  // Port 0 lets the system pick a free port; a failure here is the one the caller sees.
  return bind(0);
}

}  // namespace quilmora
