#include "lib/port_binding.hpp"

#include <gtest/gtest.h>

namespace quilmora {
namespace {

// Records each attempt in order, with "pause" for every wait in between, and lets `free_port` succeed.
std::vector<std::string> attempts(PortPreference preference, std::optional<std::uint16_t> free_port) {
  std::vector<std::string> log;
  const auto listener = bind_local_server(
      preference,
      [&](std::uint16_t port) -> Result<std::unique_ptr<server::HttpListener>> {
        log.push_back(std::to_string(port));
        if (free_port && port == *free_port) return server::HttpListener::bind_loopback(0);
        return make_error("in_use");
      },
      [&](std::chrono::milliseconds pause) { log.push_back("pause " + std::to_string(pause.count())); });
  EXPECT_EQ(listener.ok(), free_port.has_value());
  return log;
}

TEST(PortBinding, PreferredPortIsWorthAShortWait) {
  using V = std::vector<std::string>;
  EXPECT_EQ(attempts(PortPreference::Preferred, 47861), V({"47861"}));
  EXPECT_EQ(attempts(PortPreference::Preferred, 47862), V({"47861", "pause 300", "47861", "pause 300", "47861",
                                                           "pause 300", "47861", "pause 300", "47861", "47862"}));
  EXPECT_EQ(attempts(PortPreference::Preferred, 0), V({"47861", "pause 300", "47861", "pause 300", "47861", "pause 300",
                                                       "47861", "pause 300", "47861", "47862", "47863", "47864", "0"}));
  EXPECT_EQ(attempts(PortPreference::Preferred, std::nullopt).size(), 13u);
  EXPECT_EQ(attempts(PortPreference::AnyFree, 0), V({"0"}));
}

}  // namespace
}  // namespace quilmora
