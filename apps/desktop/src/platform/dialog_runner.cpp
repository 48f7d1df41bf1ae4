/*
 * Asks the user for a folder or a file by running an external dialog tool and reading the path it
 * prints. `find` locates the tools, then each dialog function builds arguments in the chosen
 * tool's own syntax and hands them to `ask`, which blocks until the tool ends. The answer from
 * zenity is final: kdialog is tried only where zenity can't be run, so a cancel does not open a
 * second dialog.
 */
#include "platform/dialog_runner.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "common/unique_fd.hpp"
#include "platform/program_path.hpp"
#include "platform/spawn.hpp"

namespace quilmora::platform {
namespace {

// Runs the tool and returns the path it printed when it ended with 0: its output without the final line feed,
// which must be an absolute path.
std::optional<std::filesystem::path> ask(const std::filesystem::path& tool, const std::vector<std::string>& arguments) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd read_end(pipe_fds[0]);
  UniqueFd write_end(pipe_fds[1]);
  SpawnOptions options;
  options.standard_output = write_end.get();
  auto child = spawn_process(tool, arguments, options);
  // The parent's copy of the write end has to go before reading, or the loop below would not see
  // end of file after the tool exits.
  write_end.reset();
  if (!child) return std::nullopt;
  // Output past the cap is still read but dropped, so a talkative tool does not block on a full
  // pipe and the wait below can end.
  std::string output;
  char chunk[4096];
  for (;;) {
    const auto got = ::read(read_end.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // A path is short; more than this is not an answer to the dialog.
    if (output.size() < 64 * 1024) output.append(chunk, static_cast<std::size_t>(got));
  }
  const auto code = wait_for_exit(*child);
  if (!code || *code != 0) return std::nullopt;
  // Just one line feed goes: "/home/a\n" becomes "/home/a", while "/a\n/b\n" still holds one and
  // is refused.
  if (output.ends_with('\n')) output.pop_back();
  if (output.empty() || output.front() != '/' || output.find('\n') != std::string::npos) return std::nullopt;
  return std::filesystem::path(output);
}

bool is_folder(const std::optional<std::filesystem::path>& path) {
  // The error_code overload makes a failed lookup count as no folder instead of throwing.
  std::error_code error;
  return path && !path->empty() && std::filesystem::is_directory(*path, error);
}

}  // namespace

DialogTools DialogTools::find(const EnvironmentLookup& environment) {
  DialogTools tools;
  tools.zenity = find_program("zenity", environment);
  tools.kdialog = find_program("kdialog", environment);
  tools.has_display = non_empty(environment, "DISPLAY") || non_empty(environment, "WAYLAND_DISPLAY");
  return tools;
}

std::optional<std::filesystem::path> run_folder_dialog(const DialogTools& tools, std::string_view title,
                                                       const std::optional<std::filesystem::path>& start) {
  if (!tools.has_display) return std::nullopt;
  const bool usable_start = is_folder(start);
  if (is_executable_file(tools.zenity)) {
    std::vector<std::string> arguments = {"--file-selection", "--directory", "--modal",
                                          "--title=" + std::string(title)};
    // zenity opens a folder itself only when the name ends in "/".
    if (usable_start) arguments.push_back("--filename=" + (*start / "").native());
    return ask(tools.zenity, arguments);
  }
  if (is_executable_file(tools.kdialog)) {
    std::vector<std::string> arguments = {"--getexistingdirectory"};
    // kdialog takes the start folder as the value right after its option, so it goes in before
    // "--title".
    if (usable_start) arguments.push_back(start->native());
    arguments.insert(arguments.end(), {"--title", std::string(title)});
    return ask(tools.kdialog, arguments);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> run_file_dialog(const DialogTools& tools, std::string_view title,
                                                     std::string_view type_name,
                                                     const std::optional<std::filesystem::path>& start) {
  if (!tools.has_display) return std::nullopt;
  const bool usable_start = is_folder(start);
  // Programs on Linux carry no name ending: the type lists every file and the caller checks the execute bit.
  if (is_executable_file(tools.zenity)) {
    std::vector<std::string> arguments = {"--file-selection", "--modal", "--title=" + std::string(title),
                                          "--file-filter=" + std::string(type_name) + " | *"};
    // Joining with an empty name adds the slash: "/home/a" becomes "/home/a/".
    if (usable_start) arguments.push_back("--filename=" + (*start / "").native());
    return ask(tools.zenity, arguments);
  }
  if (is_executable_file(tools.kdialog)) {
    // The filter is the second positional value for kdialog, so "." fills the first place when
    // there is no usable folder. The filter's halves are swapped between the tools: type "Program"
    // gives "*|Program" here and "Program | *" for zenity.
    return ask(tools.kdialog, {"--getopenfilename", usable_start ? start->native() : ".", "*|" + std::string(type_name),
                               "--title", std::string(title)});
  }
  return std::nullopt;
}

}  // namespace quilmora::platform
