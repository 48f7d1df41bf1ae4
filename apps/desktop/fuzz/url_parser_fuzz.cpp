// The URL parser and the navigation policy over any text a page could hand the window: no crash, and a parsed
// URL's serialization parses again to the same serialization.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/whatwg_url.hpp"
#include "window/navigation_policy.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto url = quilmora::platform::parse_url(input)) {
    const auto href = url->href();
    const auto again = quilmora::platform::parse_url(href);
    if (!again || again->href() != href) std::abort();
  }
  (void)quilmora::navigation_policy(input, 47861);
  return 0;
}
