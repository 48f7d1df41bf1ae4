/*
 * Shows a path in the desktop's file manager, first by a D-Bus call made with gdbus and then, if
 * that does not end with 0, by handing a folder to xdg-open. `find` leaves gdbus empty when no
 * session bus is known, which skips the first attempt. The runner and the starter are parameters,
 * so a caller can replace how both tools are launched.
 */
#include "platform/file_manager.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "common/unique_fd.hpp"
#include "platform/program_path.hpp"
#include "platform/spawn.hpp"

namespace quilmora::platform {
namespace {

// Long enough for a file manager that D-Bus has to start first.
constexpr std::string_view kDbusTimeoutSeconds = "10";

// Fixed ASCII ranges keep the answer independent of the locale, and bytes from 0x80 up count as
// reserved.
bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

bool session_bus_known(const EnvironmentLookup& environment) {
  if (non_empty(environment, "DBUS_SESSION_BUS_ADDRESS")) return true;
  // Without an address, the bus counts as known only when "bus" in the runtime folder is a socket;
  // a plain file of that name does not do.
  const auto runtime = non_empty(environment, "XDG_RUNTIME_DIR");
  if (!runtime) return false;
  struct stat info {};
  return ::stat((std::filesystem::path(*runtime) / "bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool is_folder(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FileManagerTools FileManagerTools::find(const EnvironmentLookup& environment) {
  FileManagerTools tools;
  const auto gdbus = find_program("gdbus", environment);
  if (is_executable_file(gdbus) && session_bus_known(environment)) tools.gdbus = gdbus;
  tools.xdg_open = find_program("xdg-open", environment);
  return tools;
}

std::optional<int> run_tool_quietly(const std::filesystem::path& program, std::span<const std::string> arguments) {
  const UniqueFd sink(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  SpawnOptions options;
  // If /dev/null can't be opened, the tool still runs, with the spawn default for its output.
  if (sink) options.standard_output = sink.get();
  auto child = spawn_process(program, arguments, options);
  if (!child) return std::nullopt;
  auto code = wait_for_exit(*child);
  if (!code) return std::nullopt;
  return *code;
}

std::string file_uri(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path.native()) {
    // A plain char may be signed, and a negative value would index outside the digits. "é" in
    // UTF-8 is C3 A9 and becomes "%C3%A9"; a space becomes "%20".
    const auto byte = static_cast<unsigned char>(c);
    if (is_unreserved(byte)) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[byte >> 4]);
      uri.push_back(kHex[byte & 0x0F]);
    }
  }
  return uri;
}

bool reveal_in_file_manager(const std::filesystem::path& path, const FileManagerTools& tools, const ToolRunner& run,
                            const ToolStarter& start) {
  const bool folder = is_folder(path);
  if (!tools.gdbus.empty()) {
    // The URI holds no quote or backslash, so it goes into gdbus's value syntax as it is.
    const std::vector<std::string> arguments = {
        "call",
        "--session",
        "--timeout",
        std::string(kDbusTimeoutSeconds),
        "--dest",
        "org.freedesktop.FileManager1",
        "--object-path",
        "/org/freedesktop/FileManager1",
        "--method",
        folder ? "org.freedesktop.FileManager1.ShowFolders" : "org.freedesktop.FileManager1.ShowItems",
        "['" + file_uri(path) + "']",
        "''",
    };
    // None compares unequal to 0, so a tool that could not be started falls through just like a
    // nonzero exit.
    if (run(tools.gdbus, arguments) == 0) return true;
  }
  const auto shown = folder ? path : path.parent_path();
  // A bare "notes.txt" has an empty parent path, which leaves no folder to open.
  if (shown.empty()) return false;
  const std::vector<std::string> arguments = {shown.native()};
  if (start) return start(tools.xdg_open, arguments);
  return spawn_detached(tools.xdg_open, arguments);
}

}  // namespace quilmora::platform
