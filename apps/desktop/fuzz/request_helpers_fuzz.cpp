// Request targets and queries come straight from the client: the helpers must take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/utf8.hpp"
#include "server/request_helpers.hpp"
#include "server/router.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::server;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto [path, query] = split_target(input);
  if (path.size() > input.size() || query.size() > input.size()) __builtin_trap();
  const auto decoded = percent_decode(input, PlusAsSpace::Yes);
  if (!quilmora::is_valid_utf8(decoded)) __builtin_trap();  // always valid UTF-8
  if (const auto w = query_dimension(query, "w"); w && (*w < 1)) __builtin_trap();
  (void)query_param(query, "id");
  (void)is_site_path(path);
  (void)is_dev_api_path(path);
  const auto outcome = resolve_page_path(path);
  if (const auto* page = std::get_if<PagePath>(&outcome)) {
    // A resolved path never climbs out of the page's files.
    if (page->relative.find('\\') != std::string::npos) __builtin_trap();
    std::string_view rest = page->relative;
    for (;;) {
      const auto slash = rest.find('/');
      const auto segment = rest.substr(0, slash);
      if (segment.empty() || segment == "." || segment == "..") __builtin_trap();
      if (slash == std::string_view::npos) break;
      rest.remove_prefix(slash + 1);
    }
  }
  return 0;
}
