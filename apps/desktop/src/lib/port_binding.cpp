#include "lib/port_binding.hpp"

namespace quilmora {

Result<std::unique_ptr<server::HttpListener>> bind_local_server(
    PortPreference preference, const std::function<void(std::chrono::milliseconds)>& sleep) {
  if (preference == PortPreference::Preferred) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (attempt > 0) sleep(std::chrono::milliseconds(300));
      if (auto listener = server::HttpListener::bind_loopback(kMainPort)) return listener;
    }
    for (const std::uint16_t fallback : {47862, 47863, 47864}) {
      if (auto listener = server::HttpListener::bind_loopback(fallback)) return listener;
    }
  }
  return server::HttpListener::bind_loopback(0);
}

}  // namespace quilmora
