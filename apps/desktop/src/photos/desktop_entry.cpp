#include "photos/desktop_entry.hpp"

#include "common/white_space.hpp"
#include "platform/file_manager.hpp"

namespace quilmora::photos {
namespace {

// The string escapes of a value: \s, \n, \t, \r and \\. Others stay as they are, for the Exec quoting to read.
std::string unescape_value(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    switch (value[i + 1]) {
      case 's':
        out.push_back(' ');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case '\\':
        out.push_back('\\');
        break;
      default:
        out.push_back('\\');
        out.push_back(value[i + 1]);
        break;
    }
    ++i;
  }
  return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Arguments split at blanks; a double-quoted argument keeps its blanks, and inside it a backslash makes the next
// '"', '`', '$' or '\' literal. None for an unclosed quote.
std::optional<std::vector<std::string>> split_exec(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size()) break;
    std::string argument;
    bool closed = true;
    while (i < line.size() && !is_blank(line[i])) {
      if (line[i] != '"') {
        argument.push_back(line[i++]);
        continue;
      }
      closed = false;
      for (++i; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
          closed = true;
          ++i;
          break;
        }
        if (c == '\\' && i + 1 < line.size() &&
            (line[i + 1] == '"' || line[i + 1] == '`' || line[i + 1] == '$' || line[i + 1] == '\\')) {
          argument.push_back(line[++i]);
          continue;
        }
        argument.push_back(c);
      }
      if (!closed) return std::nullopt;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

bool takes_file(char code) { return code == 'f' || code == 'F' || code == 'u' || code == 'U'; }
bool is_deprecated(char code) {
  return code == 'd' || code == 'D' || code == 'n' || code == 'N' || code == 'v' || code == 'm';
}

// Whether every field code of the arguments is known, and one of them takes the file.
bool field_codes_usable(const std::vector<std::string>& arguments) {
  bool file = false;
  for (const auto& argument : arguments) {
    for (std::size_t i = 0; i < argument.size(); ++i) {
      if (argument[i] != '%') continue;
      if (i + 1 == argument.size()) return false;
      const char code = argument[++i];
      if (takes_file(code)) {
        file = true;
      } else if (code != '%' && code != 'i' && code != 'c' && code != 'k' && !is_deprecated(code)) {
        return false;
      }
    }
  }
  return file;
}

}  // namespace

std::optional<DesktopEntry> parse_desktop_entry(std::string_view text) {
  std::optional<std::string> type;
  std::optional<std::string> name;
  std::optional<std::string> icon;
  std::optional<std::string> exec;
  bool in_entry = false;
  bool seen_group = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // The entry's group comes first; later groups (actions) are not the entry.
      in_entry = !seen_group && line == "[Desktop Entry]";
      seen_group = true;
      continue;
    }
    if (!in_entry) continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const auto key = trim_white_space(line.substr(0, equals));
    const auto value = unescape_value(trim_white_space(line.substr(equals + 1)));
    // The first of a repeated key holds; localized keys ("Name[vi]") are not the key.
    const auto keep = [&](std::optional<std::string>& slot) {
      if (!slot) slot = value;
    };
    if (key == "Type") keep(type);
    if (key == "Name") keep(name);
    if (key == "Icon") keep(icon);
    if (key == "Exec") keep(exec);
  }
  if (type != "Application" || !name || name->empty() || !exec) return std::nullopt;
  auto arguments = split_exec(*exec);
  if (!arguments || arguments->empty() || !field_codes_usable(*arguments)) return std::nullopt;
  // The program is started as written: a field code in its place would make the file, or nothing, the program.
  if (arguments->front().find('%') != std::string::npos) return std::nullopt;
  return DesktopEntry{std::move(*name), icon.value_or(""), std::move(*arguments)};
}

std::vector<std::string> expand_desktop_exec(const DesktopEntry& entry, std::string_view entry_path,
                                             std::string_view file) {
  std::vector<std::string> out;
  for (const auto& argument : entry.exec) {
    if (argument == "%i") {
      if (!entry.icon.empty()) out.insert(out.end(), {"--icon", entry.icon});
      continue;
    }
    std::string expanded;
    for (std::size_t i = 0; i < argument.size(); ++i) {
      if (argument[i] != '%' || i + 1 == argument.size()) {
        expanded.push_back(argument[i]);
        continue;
      }
      switch (argument[++i]) {
        case 'f':
        case 'F':
          expanded += file;
          break;
        case 'u':
        case 'U':
          expanded += platform::file_uri(std::string(file));
          break;
        case 'c':
          expanded += entry.name;
          break;
        case 'k':
          expanded += entry_path;
          break;
        case '%':
          expanded.push_back('%');
          break;
        default:  // the deprecated codes vanish
          break;
      }
    }
    // An argument that was only a vanished code is dropped, not passed on empty.
    if (expanded.empty() && argument.size() == 2 && argument[0] == '%' && is_deprecated(argument[1])) continue;
    out.push_back(std::move(expanded));
  }
  return out;
}

}  // namespace quilmora::photos
