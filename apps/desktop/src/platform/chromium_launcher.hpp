#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "common/unique_fd.hpp"
#include "platform/environment.hpp"

namespace quilmora::platform {

struct WindowPosition {
  int x = 0;
  int y = 0;
};

// One browser window of the shell, as the browser is started for it.
struct ChromiumWindowOptions {
  std::filesystem::path executable;
  // The browser's private profile; made with mode 0700 when missing.
  std::filesystem::path profile_folder;
  // Shown until the page's own title arrives.
  std::string title;
  // The window's first outer size and place, until the shell sets them from its page.
  int width = 1440;
  int height = 900;
  std::optional<WindowPosition> position;
  // WM_CLASS of the window, which desktop entries match ("StartupWMClass").
  std::string window_class;
};

// The browser's arguments. The first document is an empty page: the session address reaches the browser only
// over the debugging pipe, never on a command line that every local user can read in /proc. No debugging port is
// opened. Under root the browser refuses to start with its sandbox, so it is started without it there. Whenever the
// X display that DISPLAY names opens (`x_display_opens`, asked with DISPLAY's value; the X server itself unless
// given) the window is an X11 one, also in a Wayland session; otherwise the browser chooses.
using XDisplayProbe = std::function<bool(const std::string& display_name)>;
std::vector<std::string> chromium_arguments(const ChromiumWindowOptions& options, const EnvironmentLookup& environment,
                                            bool running_as_root, const XDisplayProbe& x_display_opens);
std::vector<std::string> chromium_arguments(const ChromiumWindowOptions& options, const EnvironmentLookup& environment,
                                            bool running_as_root);

// A started browser: its process and the shell's end of the debugging pipe (the browser's descriptors 3 and 4).
class ChromiumProcess {
 public:
  ChromiumProcess(pid_t pid, UniqueFd devtools) : pid_(pid), devtools_(std::move(devtools)) {}
  ChromiumProcess(ChromiumProcess&& other) noexcept;
  ChromiumProcess& operator=(ChromiumProcess&&) = delete;
  ChromiumProcess(const ChromiumProcess&) = delete;
  // Ends a browser that is still running (SIGKILL) and reaps it.
  ~ChromiumProcess();

  pid_t pid() const { return pid_; }
  UniqueFd take_devtools() { return std::move(devtools_); }

  // Waits up to `limit` for the browser to end; true when it has ended and was reaped.
  bool wait_for_exit(std::chrono::milliseconds limit);
  // SIGTERM (lets the browser write its profile), then SIGKILL when it is still there after `grace`.
  void terminate(std::chrono::milliseconds grace);

 private:
  pid_t pid_ = -1;
  UniqueFd devtools_;
};

// Starts the browser with `chromium_arguments`. The child keeps only descriptors 0 to 4 (standard input, output
// and error on /dev/null, the pipe on 3 and 4), starts with an empty signal mask and default signal actions, and
// gets SIGTERM when the thread that started it ends: call this on the main thread, which lives as long as the
// program. Error "spawn" when the process cannot be made.
Result<ChromiumProcess> launch_chromium(const ChromiumWindowOptions& options);

}  // namespace quilmora::platform
