/*
 * Checks which ports the local server tries, in what order and with which waits, and how a port is
 * read from text, a setting or the run's arguments. The bind order is tested through injected bind
 * and pause functions that write a log, so no time is spent waiting and the expected sequence can
 * be compared entry by entry.
 */
#include "app/port_binding.hpp"

#include <gtest/gtest.h>

#include <map>

namespace quilmora {
namespace {

using V = std::vector<std::string>;

// Records each attempt in order, with "pause" for every wait in between, and lets `free_port` succeed.
V attempts(PortPreference preference, std::optional<std::uint16_t> free_port, const PortPlan& plan = {}) {
  V log;
  const auto listener = bind_local_server(
      preference, plan,
      [&](std::uint16_t port) -> Result<std::unique_ptr<server::HttpListener>> {
        log.push_back(std::to_string(port));
        // The success is a real listener, but on port 0, where the system picks a free port. The
        // tests thus do not depend on 47861 or its neighbours being free on the machine.
        if (free_port && port == *free_port) return server::HttpListener::bind_loopback(0);
        return make_error("in_use");
      },
      [&](std::chrono::milliseconds pause) { log.push_back("pause " + std::to_string(pause.count())); });
  EXPECT_EQ(listener.ok(), free_port.has_value());
  return log;
}

// Five tries of one port, 300 ms apart.
V patiently(const std::string& port) {
  return {port, "pause 300", port, "pause 300", port, "pause 300", port, "pause 300", port};
}

V then(V first, const V& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

TEST(PortBinding, PreferredPortIsWorthAShortWait) {
  EXPECT_EQ(attempts(PortPreference::Preferred, 47861), V({"47861"}));
  EXPECT_EQ(attempts(PortPreference::Preferred, 47862), then(patiently("47861"), {"47862"}));
  EXPECT_EQ(attempts(PortPreference::Preferred, 0), then(patiently("47861"), {"47862", "47863", "47864", "0"}));
  // Nine entries for the patient tries (five attempts, four pauses) and four for 47862, 47863,
  // 47864 and 0, which are tried once each.
  EXPECT_EQ(attempts(PortPreference::Preferred, std::nullopt).size(), 13u);
  EXPECT_EQ(attempts(PortPreference::AnyFree, 0), V({"0"}));
}

TEST(PortBinding, ARestartTriesItsPortFirstAndTheUsualOrderAfterIt) {
  const PortPlan to_fallback{.requested = 47862};
  EXPECT_EQ(attempts(PortPreference::Preferred, 47862, to_fallback), V({"47862"}));
  // Another program took it meanwhile: the run goes where a plain start would.
  EXPECT_EQ(attempts(PortPreference::Preferred, 47861, to_fallback), then(patiently("47862"), {"47861"}));
  // Back to the usual port is tried as the usual port, once.
  EXPECT_EQ(attempts(PortPreference::Preferred, 47862, {.requested = 47861}), then(patiently("47861"), {"47862"}));
  // AnyFree goes straight to port 0 and ignores the requested port.
  EXPECT_EQ(attempts(PortPreference::AnyFree, 0, to_fallback), V({"0"}));
}

TEST(PortBinding, ATestsUsualPortBringsItsOwnFallBacks) {
  EXPECT_EQ(attempts(PortPreference::Preferred, 0, {.usual = 20000}),
            then(patiently("20000"), {"20001", "20002", "20003", "0"}));
}

TEST(PortBinding, PortTextsAreDecimalNumbersFrom1To65535) {
  const std::map<std::string, std::optional<std::uint16_t>> cases = {
      {"47861", 47861},         {"1", 1},
      {"65535", 65535},         {"65536", std::nullopt},
      {"0", std::nullopt},      {"047861", std::nullopt},
      {"+47861", std::nullopt}, {"-1", std::nullopt},
      {"", std::nullopt},       {"4786 1", std::nullopt},
      {"999999", std::nullopt}, {"0x10", std::nullopt},
      {"/tmp", std::nullopt},   {"47861;rm", std::nullopt},
  };
  for (const auto& [text, port] : cases) EXPECT_EQ(parse_port(text), port) << text;
}

TEST(PortBinding, TheUsualPortIsNamedOnlyWithinItsRange) {
  const auto usual_with = [](std::optional<std::string> value) {
    return usual_port([value](std::string_view name) -> std::optional<std::string> {
      return name == "QUILMORA_USUAL_PORT" ? value : std::nullopt;
    });
  };
  EXPECT_EQ(usual_with(std::nullopt), 47861);
  EXPECT_EQ(usual_with("20000"), 20000);
  // The highest usual port allowed, since its three fallbacks must fit too: 65532 + 3 = 65535,
  // while 65533 + 3 would be 65536. A refused value gives the default, not an error.
  EXPECT_EQ(usual_with("65532"), 65532);
  for (const auto* refused : {"65533", "1023", "80", "", "abc", "0"}) EXPECT_EQ(usual_with(refused), 47861) << refused;
}

TEST(PortBinding, ARestartKeepsTheRunsArgumentsAndNamesOnePort) {
  EXPECT_EQ(requested_port(V{"--portable", "--port=47862"}), 47862);
  // With several port arguments the last one counts.
  EXPECT_EQ(requested_port(V{"--port=47862", "--port=50000"}), 50000);
  EXPECT_EQ(requested_port(V{"--port=x"}), std::nullopt);
  // The number has to be joined with an equals sign; a separate argument is not read as the port.
  EXPECT_EQ(requested_port(V{"--port", "47862"}), std::nullopt);
  EXPECT_EQ(requested_port(V{"--portable"}), std::nullopt);
  // The old port argument is replaced, so arguments do not pile up over repeated restarts.
  EXPECT_EQ(restart_arguments(V{"--portable", "--port=47862"}, 47861), V({"--portable", "--port=47861"}));
  EXPECT_EQ(restart_arguments(V{}, 47862), V({"--port=47862"}));
}

}  // namespace
}  // namespace quilmora
