/*
 * Hands a web or mail address to the desktop's own handler; the one-argument form supplies a
 * detached spawn as the starter, while the other does the checking.
 */
#include "window/external_link.hpp"

#include "common/utf8.hpp"

#include <vector>

#include "platform/program_path.hpp"
#include "platform/spawn.hpp"
#include "platform/whatwg_url.hpp"

namespace quilmora {
bool open_external_url(std::string_view text) {
  return open_external_url(text, [](const std::filesystem::path& program, std::span<const std::string> arguments) {
    return platform::spawn_detached(program, arguments);
  });
}

bool open_external_url(std::string_view text, const ProgramStarter& start) {
  const auto url = platform::parse_url(text);
  if (!url) return false;
  if (url->scheme != "http" && url->scheme != "https" && url->scheme != "mailto") return false;
  // Looks at the raw text because URL parsing strips tabs and newlines, so the parsed address
  // would no longer show them.
  if (has_control_character(text)) return false;
  const std::vector<std::string> arguments = {url->href()};
  return start(platform::find_program("xdg-open"), arguments);
}

}  // namespace quilmora
