#include "platform/chromium_launcher.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "common/file_io.hpp"
#include "platform/environment.hpp"
#include "platform/x11_display.hpp"

namespace quilmora::platform {
namespace {

// A data address that the command line can carry as it is: everything but letters and digits percent-encoded.
std::string blank_document(std::string_view title) {
  const std::string html = "<!doctype html><title>" + std::string(title) + "</title>";
  std::string address = "data:text/html;charset=utf-8,";
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (const char c : html) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
      address.push_back(c);
    } else {
      address += {'%', kDigits[byte >> 4], kDigits[byte & 0xF]};
    }
  }
  return address;
}

// A descriptor at 5 or above, close-on-exec, so the child's dup2 onto 0 to 4 never overwrites its own source.
UniqueFd high_descriptor(UniqueFd fd) {
  if (!fd || fd.get() >= 5) return fd;
  return UniqueFd(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 5));
}

}  // namespace

std::vector<std::string> chromium_arguments(const ChromiumWindowOptions& options, const EnvironmentLookup& environment,
                                            bool running_as_root) {
  return chromium_arguments(options, environment, running_as_root,
                            [](const std::string& display_name) { return x_display_opens(display_name); });
}

std::vector<std::string> chromium_arguments(const ChromiumWindowOptions& options, const EnvironmentLookup& environment,
                                            bool running_as_root, const XDisplayProbe& x_display_opens) {
  std::vector<std::string> arguments = {
      "--remote-debugging-pipe",
      "--user-data-dir=" + options.profile_folder.native(),
      "--app=" + blank_document(options.title),
      "--window-size=" + std::to_string(options.width) + "," + std::to_string(options.height),
      "--no-first-run",
      "--no-default-browser-check",
      "--hide-crash-restore-bubble",
      // The window is one page that routes itself. A document kept in the back-forward cache after a full
      // navigation could hold the page database half-created, and the next document's open then waits forever.
      "--disable-back-forward-cache",
      // No desktop keyring prompt: the page keeps no passwords in the browser.
      "--password-store=basic",
  };
  // Inside a Wayland session the browser would open a Wayland window of its own accord, which the shell's X11
  // layer cannot reach (no minimum size, no icon); through Xwayland it is an X11 window like any other. A DISPLAY
  // whose server does not answer is left to the browser, which then opens its window on Wayland.
  const auto display = non_empty(environment, "DISPLAY");
  if (display && x_display_opens(*display)) arguments.emplace_back("--ozone-platform=x11");
  if (options.position) {
    arguments.push_back("--window-position=" + std::to_string(options.position->x) + "," +
                        std::to_string(options.position->y));
  }
  if (!options.window_class.empty()) arguments.push_back("--class=" + options.window_class);
  if (running_as_root) arguments.emplace_back("--no-sandbox");
  return arguments;
}

ChromiumProcess::ChromiumProcess(ChromiumProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), devtools_(std::move(other.devtools_)) {}

ChromiumProcess::~ChromiumProcess() {
  if (pid_ > 0 && !wait_for_exit(std::chrono::milliseconds(0))) {
    ::kill(pid_, SIGKILL);
    wait_for_exit(std::chrono::seconds(5));
  }
}

bool ChromiumProcess::wait_for_exit(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_ || (done < 0 && errno == ECHILD)) {
      pid_ = -1;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ChromiumProcess::terminate(std::chrono::milliseconds grace) {
  if (pid_ <= 0 || wait_for_exit(std::chrono::milliseconds(0))) return;
  ::kill(pid_, SIGTERM);
  if (wait_for_exit(grace)) return;
  ::kill(pid_, SIGKILL);
  wait_for_exit(std::chrono::seconds(5));
}

Result<ChromiumProcess> launch_chromium(const ChromiumWindowOptions& options) {
  if (!options.executable.is_absolute()) return make_error("spawn", "the browser's path is not absolute");
  create_folders(options.profile_folder, 0700);
  // A profile folder left by an older run with wider rights is narrowed: it holds the page's stored albums.
  ::chmod(options.profile_folder.c_str(), 0700);

  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    return make_error("spawn", std::strerror(errno));
  }
  UniqueFd ours(pair[0]);
  const UniqueFd theirs = high_descriptor(UniqueFd(pair[1]));
  const UniqueFd null_device = high_descriptor(UniqueFd(::open("/dev/null", O_RDWR | O_CLOEXEC)));
  if (!theirs || !null_device) return make_error("spawn", "no descriptor for the browser's pipe");

  // Everything the child needs is made before fork: between fork and exec only async-signal-safe calls run.
  const auto arguments = chromium_arguments(options, process_environment(), ::geteuid() == 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(options.executable.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  sigset_t empty;
  sigemptyset(&empty);
  const pid_t parent = ::getpid();

  const pid_t child = ::fork();
  if (child < 0) return make_error("spawn", std::strerror(errno));
  if (child == 0) {
    // The browser must not outlive the shell. The signal follows the death of the forking thread, so the caller
    // is the main thread; a parent that died before this line is caught by the check after it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    for (int number = 1; number < NSIG; ++number) {
      if (number != SIGKILL && number != SIGSTOP) ::signal(number, SIG_DFL);
    }
    ::sigprocmask(SIG_SETMASK, &empty, nullptr);
    // dup2 leaves the copies without close-on-exec; every other descriptor is closed.
    if (::dup2(null_device.get(), 0) < 0 || ::dup2(null_device.get(), 1) < 0 || ::dup2(null_device.get(), 2) < 0 ||
        ::dup2(theirs.get(), 3) < 0 || ::dup2(theirs.get(), 4) < 0) {
      ::_exit(127);
    }
    ::close_range(5, ~0U, 0);
    ::execve(options.executable.c_str(), argv.data(), environ);
    ::_exit(127);
  }
  return ChromiumProcess(child, std::move(ours));
}

}  // namespace quilmora::platform
