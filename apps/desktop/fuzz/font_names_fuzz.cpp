// Font files in the user's font folders are outside input: any bytes must give faces or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fonts/family_list.hpp"
#include "fonts/font_bytes.hpp"
#include "fonts/sfnt_names.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::fonts;
  const MemoryFontBytes font(std::span<const std::uint8_t>(data, size));
  std::vector<std::string> names;
  for (auto& families : read_font_families(font)) {
    if (families.empty()) __builtin_trap();
    names.push_back(families.front());
  }
  (void)family_list(names);
  return 0;
}
