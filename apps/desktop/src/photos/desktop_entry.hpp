#pragma once

// Desktop entries (".desktop" files) as open-with applications: the launcher of a program that the desktop lists
// in its menus. Only what opening one photo with it needs is read: its name, icon and command line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::photos {

struct DesktopEntry {
  std::string name;
  std::string icon;
  // The command line split into arguments, quotes and escapes resolved, field codes still in place.
  std::vector<std::string> exec;
};

// The "[Desktop Entry]" group of the file's text. None unless it says Type=Application and has a Name and an Exec
// that splits cleanly, names its program without a field code, takes the file to open (%f, %F, %u or %U) and
// holds no unknown field code.
std::optional<DesktopEntry> parse_desktop_entry(std::string_view text);

// The argument vector that opens `file` with the entry, by the field codes: the path for %f and %F, its file URI
// for %u and %U, "--icon" and the icon for %i (nothing without one), the name for %c, `entry_path` for %k, "%"
// for %%; the deprecated codes vanish. The program is the first argument as written.
std::vector<std::string> expand_desktop_exec(const DesktopEntry& entry, std::string_view entry_path,
                                             std::string_view file);

}  // namespace quilmora::photos
