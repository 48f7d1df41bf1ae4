#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace quilmora {

// Starts a program with an argument vector and does not wait for it; false when it could not be started.
using ProgramStarter =
    std::function<bool(const std::filesystem::path& program, std::span<const std::string> arguments)>;

// Opens a web or mail address with the system's handler ("xdg-open" from the search path), never waiting for it.
// Only "http", "https" and "mailto" addresses that parse and hold no control character (U+0000 to U+001F, U+007F
// to U+009F) are opened, and the handler receives the parsed address in its normalized form as one argument.
// False when the address is refused or the handler could not be started; nothing is logged.
bool open_external_url(std::string_view text);
bool open_external_url(std::string_view text, const ProgramStarter& start);

}  // namespace quilmora
