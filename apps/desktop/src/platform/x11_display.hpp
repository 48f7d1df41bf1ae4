#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_manager_hints.hpp"

// Xlib's display record; its header stays out of ours, since its macros (Status, None, Bool) clash with names here.
struct _XDisplay;

namespace quilmora::platform {

// True when the X server named as DISPLAY names it accepts a connection now. A Wayland session can keep a DISPLAY
// whose server is gone (Xwayland missing or crashed, no cookie). A server that has not answered by the deadline
// counts as not opening, as does one lost while the probe closes its connection; neither holds or ends the caller.
inline constexpr std::chrono::milliseconds kXDisplayProbeDeadline{2000};
bool x_display_opens(const std::string& display_name, std::chrono::milliseconds deadline = kXDisplayProbeDeadline);

// A rectangle of the root window, in the screen's pixels.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool operator==(const ScreenRect&) const = default;
};

// One connection to the X server named by DISPLAY, closed with the object. For one thread only: Xlib is not set up
// for threads. Protocol errors (a window that went away between two requests) are ignored instead of ending the
// program, as Xlib's own handler would; a lost connection marks the display broken instead of exiting.
class X11Display {
 public:
  using WindowId = unsigned long;
  using AtomId = unsigned long;

  struct Event {
    enum class Kind { PropertyChanged, Destroyed, Other };
    Kind kind = Kind::Other;
    WindowId window = 0;
    AtomId property = 0;
  };

  // None without DISPLAY or when the server cannot be reached.
  static std::optional<X11Display> open();

  X11Display(X11Display&&) noexcept;
  X11Display& operator=(X11Display&&) noexcept;
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;
  ~X11Display();

  // The connection's socket, to wait on for events.
  int descriptor() const;
  bool broken() const { return *broken_; }

  AtomId atom(const char* name);

  // The top-level window of a process by its _NET_WM_PID, such as Chromium's browser window: one that takes part
  // in the window manager's protocols, is no menu or tooltip, and is shown (Chromium keeps a never mapped group
  // leader window with the same marks). None while there is no such window yet.
  std::optional<WindowId> window_of_process(pid_t process);

  // A property of 32-bit fields, or of 8-bit text, as it is now; none when the window has no such property.
  std::optional<PropertyFields> fields(WindowId window, AtomId property);
  std::optional<std::string> text(WindowId window, AtomId property);
  void set_fields(WindowId window, AtomId property, AtomId type, std::span<const unsigned long> fields);
  void set_text(WindowId window, AtomId property, AtomId type, std::string_view text);

  // The monitors in use, as XRandR lists them. None when the server has no XRandR 1.5 or does not answer.
  std::optional<std::vector<ScreenRect>> monitors();

  // Property changes and the end of the window are reported from here on.
  void watch(WindowId window);
  // The next event already received, without waiting; none when there is none.
  std::optional<Event> next_event();
  void flush();

 private:
  struct Closer {
    void operator()(_XDisplay* display) const;
  };
  X11Display(_XDisplay* display, std::unique_ptr<bool> broken);

  std::unique_ptr<_XDisplay, Closer> display_;
  // Where Xlib's exit handler marks a lost connection: a place of its own that moves with the object unchanged.
  std::unique_ptr<bool> broken_;
};

}  // namespace quilmora::platform
