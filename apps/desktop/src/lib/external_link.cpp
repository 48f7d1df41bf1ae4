#include "lib/external_link.hpp"

#include <vector>

#include "platform/program_path.hpp"
#include "platform/spawn.hpp"
#include "platform/whatwg_url.hpp"

namespace quilmora {
namespace {

// C0 controls, DEL and the C1 controls (UTF-8 "\xC2\x80" to "\xC2\x9F"). The parser would drop some of them
// silently; an address that carries one is refused instead of being opened as something else.
bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

}  // namespace

bool open_external_url(std::string_view text) {
  return open_external_url(text, [](const std::filesystem::path& program, std::span<const std::string> arguments) {
    return platform::spawn_detached(program, arguments);
  });
}

bool open_external_url(std::string_view text, const ProgramStarter& start) {
  const auto url = platform::parse_url(text);
  if (!url) return false;
  if (url->scheme != "http" && url->scheme != "https" && url->scheme != "mailto") return false;
  if (has_control_character(text)) return false;
  const std::vector<std::string> arguments = {url->href()};
  return start(platform::find_program("xdg-open"), arguments);
}

}  // namespace quilmora
