// The Cookie header and the gate's other checks see arbitrary client bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/gate.hpp"
#include "server/session_cookie.hpp"
#include "web/static_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::server;
  static const std::string key = "0123456789abcdef0123456789abcdef0123456789abcdef";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool admitted = cookie_admits(input, "qlx_47861", key);
  // Admission needs the whole key somewhere in the header.
  if (admitted && input.find(key) == std::string_view::npos) __builtin_trap();

  Request request;
  request.method = "GET";
  request.target = std::string(input);
  request.headers = {{"Host", "127.0.0.1:47861"}, {"Cookie", std::string(input)}};
  (void)check_request(GateIdentity::make(47861, key), request);
  (void)quilmora::web::if_none_match_matches(input, "\"0123\"");
  (void)quilmora::web::page_security_policy(input);
  return 0;
}
