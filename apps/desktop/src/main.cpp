#include <sodium.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "lib/port_binding.hpp"
#include "lib/server_state.hpp"
#include "lib/session_key.hpp"
#include "server/gate.hpp"
#include "server/request_slots.hpp"
#include "web/embedded_files.hpp"

int main() {
  if (sodium_init() < 0) {
    std::cerr << "quilmora: the random source could not be set up\n";
    return 101;
  }
  auto listener = quilmora::bind_local_server(quilmora::PortPreference::Preferred);
  if (!listener) {
    std::cerr << "quilmora: the local server could not start: " << listener.error().detail << "\n";
    return 101;
  }
  const auto port = (*listener)->port();
  if (port != quilmora::kMainPort) {
    std::cerr << "quilmora: port " << quilmora::kMainPort << " is taken; serving on " << port << "\n";
  }
  auto state = std::make_shared<quilmora::ServerState>();
  state->desktop.port = port;
  state->lookup_asset = quilmora::web::lookup_asset;

  auto identity = quilmora::server::GateIdentity::make(port, quilmora::draw_session_key());
  // Without a window the address is the only way in; it is printed once and never logged.
  std::cout << "http://127.0.0.1:" << port << "/__k/" << identity.key << std::endl;

  quilmora::server::request_gate(**listener, identity, state, std::make_shared<quilmora::server::RequestSlots>());
  return 0;
}
