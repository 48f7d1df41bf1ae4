/*
 * Builds desktop entry values in two layers. Each Exec argument is quoted for the command line
 * first, then the joined command is escaped as a string value; the order matters because a reader
 * undoes the string layer first.
 */
#include "platform/desktop_entry.hpp"

namespace quilmora::platform {
namespace {

// The characters that make an argument need quotes.
constexpr std::string_view kExecReserved = " \t\n\"'\\><~|&;$*?#()`";

std::string quoted_exec_argument(std::string_view argument) {
  // An empty argument takes the quoted path and becomes "", since it would otherwise vanish
  // between the spaces.
  if (!argument.empty() && argument.find_first_of(kExecReserved) == std::string_view::npos) {
    std::string plain;
    for (const char c : argument) {
      // A lone % would start a field code, so 50% becomes 50%%.
      if (c == '%') plain += '%';
      plain += c;
    }
    return plain;
  }
  std::string out = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string desktop_entry_string(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string desktop_entry_exec(std::string_view program, std::span<const std::string_view> arguments) {
  std::string command = quoted_exec_argument(program);
  for (const auto argument : arguments) {
    command += ' ';
    command += quoted_exec_argument(argument);
  }
  // An argument a\b arrives here quoted as "a\\b" and leaves as "a\\\\b".
  return desktop_entry_string(command);
}

}  // namespace quilmora::platform
