#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quilmora::platform {

// Desktop Entry values as a key file holds them: backslash, tab, newline and carriage return written as
// "\\", "\t", "\n" and "\r", so any text reads back as it was.
std::string desktop_entry_string(std::string_view text);

// The "Exec" value that starts `program` with the arguments, as the Desktop Entry rules quote them: an argument
// holding a reserved character (space, quotes, '$', '\' and the like) goes inside double quotes with '"', '`',
// '$' and '\' escaped by a backslash, and '%' is doubled everywhere so no character of a path is taken for a field
// code. The result is already escaped as a key-file string.
std::string desktop_entry_exec(std::string_view program, std::span<const std::string_view> arguments = {});

}  // namespace quilmora::platform
