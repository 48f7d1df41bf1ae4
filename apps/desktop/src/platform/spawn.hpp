#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "common/result.hpp"

namespace quilmora::platform {

struct SpawnOptions {
  std::optional<std::filesystem::path> working_folder;
  // A descriptor that becomes the child's standard output (a pipe to read a tool's answer from).
  std::optional<int> standard_output;
};

// Starts `program` (an absolute path; the search path is never used) with the arguments as its argument vector,
// never through a shell. The child gets the standard handles and nothing else of ours, the default signal
// dispositions and an empty signal mask, whatever this process blocks or ignores.
Result<pid_t> spawn_process(const std::filesystem::path& program, std::span<const std::string> arguments,
                            const SpawnOptions& options = {});

// Forks with every signal blocked in the child, so that no handler of this process runs there before the child has
// set its own signal state; the caller's mask is as it was. The child's id, 0 in the child, -1 when the fork failed.
pid_t fork_signals_blocked();

// Waits for the child; its exit code, or error "signal" when a signal ended it.
Result<int> wait_for_exit(pid_t child);

// Starts the program without waiting for it; a thread of its own reaps it when it ends.
bool spawn_detached(const std::filesystem::path& program, std::span<const std::string> arguments,
                    const SpawnOptions& options = {});

// Starts the executable open on `program_fd` (execveat of the descriptor itself, so the file that runs is the
// one the caller checked, whatever now lies at its path) with `name` as argument zero and the arguments after it,
// in this process's folder and environment, with the same clean signal state and descriptors as spawn_process.
// Does not wait for it; a thread of its own reaps it. False when it could not be started.
bool spawn_descriptor_detached(int program_fd, const std::string& name, std::span<const std::string> arguments);

// The full path of a system tool in the system's program folder ("/usr/bin/zenity").
std::filesystem::path system_tool_path(std::string_view name);

// True when the path names a regular file that this user may execute.
bool is_executable_file(const std::filesystem::path& path);

}  // namespace quilmora::platform
