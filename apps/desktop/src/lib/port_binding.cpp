/*
 * Tries ports in turn through the given binder and returns the first listener that succeeds.
 */
#include "lib/port_binding.hpp"

namespace quilmora {

Result<std::unique_ptr<server::HttpListener>> bind_local_server(PortPreference preference, const ListenerBinder& bind,
                                                                const Pause& sleep) {
  if (preference == PortPreference::Preferred) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (attempt > 0) sleep(std::chrono::milliseconds(300));
      if (auto listener = bind(kMainPort)) return listener;
    }
    for (const std::uint16_t fallback : {47862, 47863, 47864}) {
      if (auto listener = bind(fallback)) return listener;
    }
  }
  // Port 0 leaves the choice to the system. Only this attempt's error reaches the caller; earlier
  // ones are dropped.
  return bind(0);
}

}  // namespace quilmora
