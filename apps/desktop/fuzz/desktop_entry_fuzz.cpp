// Desktop entries come from any file the user picks as an open-with program: the reader must take any bytes, and
// an entry it accepts must start its own program with the photo among the arguments.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "photos/desktop_entry.hpp"
#include "platform/file_manager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto entry = quilmora::photos::parse_desktop_entry(input);
  if (!entry) return 0;
  if (entry->name.empty() || entry->exec.empty()) __builtin_trap();
  const std::string file = "/p/a b%f.jpg";
  const auto uri = quilmora::platform::file_uri(file);
  const auto arguments = quilmora::photos::expand_desktop_exec(*entry, "/apps/e.desktop", file);
  if (arguments.empty() || arguments.front() != entry->exec.front()) __builtin_trap();
  bool has_file = false;
  for (const auto& argument : arguments) {
    has_file = has_file || argument.find(file) != std::string::npos || argument.find(uri) != std::string::npos;
  }
  if (!has_file) __builtin_trap();
  return 0;
}
