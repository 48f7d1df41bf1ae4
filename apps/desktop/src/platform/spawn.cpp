#include "platform/spawn.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "common/thread_name.hpp"
#include "common/unique_fd.hpp"

namespace quilmora::platform {
namespace {

class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  posix_spawn_file_actions_t* actions() { return &actions_; }
  posix_spawnattr_t* attributes() { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

}  // namespace

Result<pid_t> spawn_process(const std::filesystem::path& program, std::span<const std::string> arguments,
                            const SpawnOptions& options) {
  if (!program.is_absolute()) return make_error("path", program.native());
  SpawnSettings settings;
  if (options.standard_output) posix_spawn_file_actions_adddup2(settings.actions(), *options.standard_output, 1);
  // Descriptors of ours are close-on-exec already; this also covers any a library opened without the flag.
  posix_spawn_file_actions_addclosefrom_np(settings.actions(), 3);
  if (options.working_folder) {
    posix_spawn_file_actions_addchdir_np(settings.actions(), options.working_folder->c_str());
  }
  // The shell blocks its exit signals and ignores SIGPIPE; a child must not inherit either.
  sigset_t empty;
  sigemptyset(&empty);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, signal_number);
  posix_spawnattr_setsigmask(settings.attributes(), &empty);
  posix_spawnattr_setsigdefault(settings.attributes(), &defaults);
  posix_spawnattr_setflags(settings.attributes(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  const int failure =
      ::posix_spawn(&child, program.c_str(), settings.actions(), settings.attributes(), argv.data(), environ);
  if (failure != 0) return make_error("spawn", std::strerror(failure));
  return child;
}

Result<int> wait_for_exit(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return make_error("io", std::strerror(errno));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return make_error("signal");
}

bool spawn_detached(const std::filesystem::path& program, std::span<const std::string> arguments,
                    const SpawnOptions& options) {
  auto child = spawn_process(program, arguments, options);
  if (!child) return false;
  try {
    std::thread([pid = *child] {
      set_current_thread_name("qmr-reaper");
      (void)wait_for_exit(pid);
    }).detach();
  } catch (...) {
    // Without a reaper the child stays a zombie until this process ends; it ran all the same.
  }
  return true;
}

pid_t fork_signals_blocked() {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t child = ::fork();
  if (child != 0) pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return child;
}

bool spawn_descriptor_detached(int program_fd, const std::string& name, std::span<const std::string> arguments) {
  // Everything the child needs is made before the fork: between fork and exec only async-signal-safe calls.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(name.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  UniqueFd report_read(report[0]);
  UniqueFd report_write(report[1]);
  const pid_t child = fork_signals_blocked();
  if (child == 0) {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD}) {
      ::sigaction(signal_number, &defaults, nullptr);
    }
    sigset_t empty;
    sigemptyset(&empty);
    ::sigprocmask(SIG_SETMASK, &empty, nullptr);
    // Every descriptor but the standard three closes at exec; the program's own and the report pipe stay open
    // until then.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execveat(program_fd, "", argv.data(), environ, AT_EMPTY_PATH);
    const int failure = errno;
    [[maybe_unused]] const auto wrote = ::write(report[1], &failure, sizeof failure);
    ::_exit(127);
  }
  if (child < 0) return false;
  report_write.reset();
  // The pipe closes unread when the exec succeeded; otherwise it carries the exec's error.
  int failure = 0;
  ssize_t got = 0;
  do {
    got = ::read(report_read.get(), &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  if (got > 0) {
    (void)wait_for_exit(child);
    return false;
  }
  try {
    std::thread([child] {
      set_current_thread_name("qmr-reaper");
      (void)wait_for_exit(child);
    }).detach();
  } catch (...) {
    // Without a reaper the child stays a zombie until this process ends; it ran all the same.
  }
  return true;
}

std::filesystem::path system_tool_path(std::string_view name) { return std::filesystem::path("/usr/bin") / name; }

bool is_executable_file(const std::filesystem::path& path) {
  struct stat info {};
  return path.is_absolute() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace quilmora::platform
