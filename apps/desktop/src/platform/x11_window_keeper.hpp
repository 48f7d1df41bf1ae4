#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "common/unique_fd.hpp"
#include "platform/window_manager_hints.hpp"

namespace quilmora::platform {

// What the shell asks of its browser window, in the screen's pixels.
struct WindowLook {
  // _NET_WM_NAME and WM_NAME; empty leaves the browser's title.
  std::string title;
  // _NET_WM_ICON fields; empty leaves the browser's icon.
  PropertyFields icon;
  // The smallest size; zero for none of ours.
  PixelSize minimum;
  // The largest size; with it the window is of fixed size, neither resized nor maximized (Motif hints).
  std::optional<PixelSize> maximum;
};

// Keeps the look on the X11 window of a browser process, from a thread of its own with a connection of its own. It
// finds the window by the process id, sets the look, and sets it again whenever the browser writes over it: Chromium
// gives the window each page's title and favicon as it loads, and rewrites its size hints when it resizes. Gives up
// quietly without an X server, when no window of the process shows within `find_limit` (under Wayland the
// browser's window is no X window), and when something keeps writing over the look many times a second. Ends with
// the window or the object.
class X11WindowKeeper {
 public:
  X11WindowKeeper(pid_t browser, WindowLook look, std::chrono::milliseconds find_limit = std::chrono::seconds(10));
  X11WindowKeeper(const X11WindowKeeper&) = delete;
  X11WindowKeeper& operator=(const X11WindowKeeper&) = delete;
  // Stops the thread and waits for it.
  ~X11WindowKeeper();

 private:
  UniqueFd wake_;
  std::thread thread_;
};

}  // namespace quilmora::platform
